// zandolin --overview: a small stage drawn whole, scaled down, with the path
// of a replay, compared with the picture committed beside this test.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "zandolin/platform/PngFile.h"

namespace zandolin::checker {
namespace {

namespace fs = std::filesystem;

void Spit(const fs::path& p, const std::string& bytes) {
  std::ofstream out(p, std::ios::binary);
  out << bytes;
}

class OverviewRun : public ::testing::Test {
 protected:
  fs::path dir;
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "overview-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    fs::copy(fs::path(ZANDOLIN_DATA_DIR) / "pic", dir / "pic");
    // Steps, water, spikes, a brick, a walker and a goal on a short floor.
    std::string map = "Small\n40\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\nwalls\n";
    for (int x = 0; x < 20 * 32; x += 32) {
      map += std::to_string(x) + ",384,1\n";
    }
    map += "0,352,1\n0,320,1\n224,352,3\n320,352,6\n416,352,2\n416,320,2\n544,320,7\n";
    Spit(dir / "Map1.txt", map);
    Spit(dir / "Enemy1.txt", "e\n480,345,2\n");
    Spit(dir / "keys.replay", "1 down enter\n2 up enter\n3 down right\n40 down up\n60 up up\n");
  }
  void TearDown() override { fs::remove_all(dir); }

  int Overview(const std::string& extra) {
    const std::string command = std::string(ZANDOLIN_BINARY) + " --data " + dir.string() + " " + extra;
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
};

TEST_F(OverviewRun, MatchesTheCommittedPicture) {
  const fs::path out = dir / "out.png";
  ASSERT_EQ(Overview("--overview 1:" + out.string() + " --overview-width 240 --replay " +
                     (dir / "keys.replay").string()),
            0);
  std::vector<uint32_t> got;
  std::vector<uint32_t> expected;
  int w = 0, h = 0, ew = 0, eh = 0;
  std::string error;
  ASSERT_TRUE(platform::LoadPng(out.string(), got, w, h, error)) << error;
  ASSERT_TRUE(
      platform::LoadPng(std::string(ZANDOLIN_TEST_DATA) + "/small-overview.png", expected, ew, eh, error))
      << error;
  EXPECT_EQ(w, 240);
  ASSERT_EQ(w, ew);
  ASSERT_EQ(h, eh);
  EXPECT_TRUE(got == expected) << "compare " << out << " with tests/data/small-overview.png";
  if (got != expected) {
    fs::copy_file(out, fs::temp_directory_path() / "small-overview-got.png",
                  fs::copy_options::overwrite_existing);
  }
}

TEST_F(OverviewRun, NeverEnlargedAndRefusesWhatTheGameRefuses) {
  const fs::path out = dir / "whole.png";
  ASSERT_EQ(Overview("--overview 1:" + out.string()), 0);
  std::vector<uint32_t> got;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(platform::LoadPng(out.string(), got, w, h, error)) << error;
  // 20 tiles of floor and a margin of a tile on either side, at 1:1.
  EXPECT_EQ(w, 22 * 32);

  EXPECT_EQ(Overview("--overview 2:" + out.string() + " 2>/dev/null"), 1);
  EXPECT_EQ(Overview("--overview 0:" + out.string() + " 2>/dev/null"), 2);
  EXPECT_EQ(Overview("--overview 1:" + out.string() + " --overview-width 0 2>/dev/null"), 2);
  EXPECT_EQ(Overview("--overview 1:" + (dir / "no" / "such.png").string() + " 2>/dev/null"), 2);
}

// Checkpoints and hint signs are shown as the full game draws them, and a
// stage reaching out to one of them is pictured out to it.
TEST_F(OverviewRun, ShowsCheckpointsAndHintSigns) {
  const std::string floor = [] {
    std::string map = "Small\n40\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\nwalls\n";
    for (int x = 0; x < 20 * 32; x += 32) {
      map += std::to_string(x) + ",384,1\n";
    }
    return map;
  }();
  Spit(dir / "Enemy1.txt", "e\n");
  const auto picture = [&](const std::string& extra, int& w, int& h) {
    Spit(dir / "Map1.txt", floor + extra);
    const fs::path out = dir / "marks.png";
    EXPECT_EQ(Overview("--overview 1:" + out.string()), 0);
    std::vector<uint32_t> got;
    std::string error;
    EXPECT_TRUE(platform::LoadPng(out.string(), got, w, h, error)) << error;
    return got;
  };
  int w = 0, h = 0;
  (void)picture("800,352,12,1\n", w, h);
  EXPECT_EQ(w, 32 + 800 + 32 + 32) << "out to the sign and a tile's margin past it";

  // The same box either way, so the pictures line up pixel for pixel.
  int w2 = 0, h2 = 0;
  const std::vector<uint32_t> marked = picture("0,352,1\n704,352,11\n800,352,12,1\n864,384,1\n", w, h);
  const std::vector<uint32_t> bare = picture("0,352,1\n704,352,99\n800,352,99\n864,384,1\n", w2, h2);
  ASSERT_EQ(w, w2);
  ASSERT_EQ(h, h2);
  ASSERT_EQ(marked.size(), static_cast<size_t>(w) * static_cast<size_t>(h));
  // The picture starts a tile left of x 0 and a tile above y 352.
  const auto at = [&](const std::vector<uint32_t>& p, int x, int y) {
    return p[static_cast<size_t>(y - 352 + 32) * static_cast<size_t>(w) + static_cast<size_t>(x + 32)];
  };
  EXPECT_NE(at(marked, 704 + 16, 352 + 16), at(bare, 704 + 16, 352 + 16)) << "the post";
  EXPECT_NE(at(marked, 800 + 16, 352 + 8), at(bare, 800 + 16, 352 + 8)) << "the sign";
  EXPECT_EQ(at(marked, 100, 390), at(bare, 100, 390)) << "the floor";
}

struct LookCase {
  const char* Name;
  const char* Look;  // Look1.ini, or null for none
  uint32_t Corner;   // the top-left pixel, sky in the margin
};

class OverviewLook : public OverviewRun, public ::testing::WithParamInterface<LookCase> {};

// The stage is shown in its look, but never darkened: the darkness would
// hide all of it but the ball's start.
TEST_P(OverviewLook, ShowsTheStagesSkyWithoutItsDarkness) {
  if (GetParam().Look != nullptr) {
    Spit(dir / "Look1.ini", GetParam().Look);
  }
  const fs::path out = dir / "look.png";
  ASSERT_EQ(Overview("--overview 1:" + out.string()), 0);
  std::vector<uint32_t> got;
  int w = 0, h = 0;
  std::string error;
  ASSERT_TRUE(platform::LoadPng(out.string(), got, w, h, error)) << error;
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got[0] | 0xFF000000U, GetParam().Corner);
}

INSTANTIATE_TEST_SUITE_P(
    Looks, OverviewLook,
    ::testing::Values(LookCase{"None", nullptr, 0xFF40C0FFU}, LookCase{"Sky", "sky = #102030\n", 0xFF102030U},
                      LookCase{"DarkAroundTheBall", "sky = #102030\ndarkness = ball 90 50\n", 0xFF102030U},
                      LookCase{"Tinted", "sky = #102030\ndarkness = tint 90 #FF0000\n", 0xFF102030U}),
    [](const ::testing::TestParamInfo<LookCase>& p) { return std::string(p.param.Name); });

}  // namespace
}  // namespace zandolin::checker

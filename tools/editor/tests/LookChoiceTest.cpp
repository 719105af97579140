// Choosing a stage's look in the editor: which looks are offered, which one
// a stage wears, and putting one in place.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "LookChoice.h"
#include "zandolin/testing/MemoryFiles.h"

namespace zandolin::editor {
namespace {

namespace fs = std::filesystem;

// The leading comment line supplies this look's label; kCaves has none, so its label has to come
// from the tiles line.
const std::string kMeadow = "# Green Meadow\ntiles = meadow\nmusic = meadow.ogg\n";
const std::string kCaves = "tiles = caves\ndarkness = ball 70 220\n";

// Five stages give three choices: the game's own look at index 0, which also covers the empty file
// of stage 5, then meadow under stage 1, the first to wear it, then caves under stage 4.
TEST(LookChoices, TheGamesOwnThenEachDifferentLookOfTheStagesInOrder) {
  testing::MemoryFiles files;
  // The map files decide which stages count, so the look of stage 7 is ignored although its file
  // is there.
  for (int n = 1; n <= 5; ++n) files.Put("Map" + std::to_string(n) + ".txt", "map");
  files.Put("Look1.ini", kMeadow);
  files.Put("Look2.ini", kMeadow);          // the same look again is offered once
  files.Put("Look4.ini", kCaves);           // stage 3 has none
  files.Put("Look5.ini", "");               // an empty file is the game's own look
  files.Put("Look7.ini", "tiles = sky\n");  // no stage 7: not offered
  const std::vector<LookChoice> choices = LookChoices(files);
  ASSERT_EQ(choices.size(), 3U);
  EXPECT_EQ(choices[0].Text, "");
  EXPECT_EQ(choices[1].Label, "Green Meadow (stage 1)");
  EXPECT_EQ(choices[1].Text, kMeadow);
  EXPECT_EQ(choices[2].Label, "caves (stage 4)") << "without a comment the tile set names it";

  // A stage without a look file wears the game's own look, entry 0; a text matching no choice
  // yields no index instead of falling back to one.
  EXPECT_EQ(ChosenLook(choices, std::nullopt), 0U);
  EXPECT_EQ(ChosenLook(choices, kCaves), 2U);
  EXPECT_EQ(ChosenLook(choices, std::string("tiles = town\n")), std::nullopt);
}

// ApplyLook works on a real folder, so each test starts with an empty one and removes it
// afterwards.
class LookFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(::testing::TempDir()) / "editor_looks";
    // Files left by an interrupted run would otherwise act as an existing look or backup.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string Slurp(const fs::path& p) {
    // Binary mode keeps line endings as they are, so the comparisons are byte for byte.
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path dir;
};

// The steps build on each other: each call finds the file the one before it left.
TEST_F(LookFolder, AChoiceIsWrittenWithABackupAndTheGamesOwnPutsTheFileAside) {
  std::string error;
  ASSERT_TRUE(ApplyLook(dir, 3, {"own", ""}, error)) << "no file to put aside is no failure: " << error;
  EXPECT_FALSE(fs::exists(dir / "Look3.ini"));

  ASSERT_TRUE(ApplyLook(dir, 3, {"meadow", kMeadow}, error)) << error;
  EXPECT_EQ(Slurp(dir / "Look3.ini"), kMeadow);
  ASSERT_TRUE(ApplyLook(dir, 3, {"caves", kCaves}, error)) << error;
  EXPECT_EQ(Slurp(dir / "Look3.ini"), kCaves);
  EXPECT_EQ(Slurp(dir / "Look3.ini.bak"), kMeadow);

  // An empty text removes the look file instead of writing an empty one; its content replaces the
  // earlier backup, so caves now stands where meadow was.
  ASSERT_TRUE(ApplyLook(dir, 3, {"own", ""}, error)) << error;
  EXPECT_FALSE(fs::exists(dir / "Look3.ini"));
  EXPECT_EQ(Slurp(dir / "Look3.ini.bak"), kCaves);
}

TEST_F(LookFolder, AFolderInTheFilesPlaceIsRefusedNamingTheFile) {
  // A directory under the look file's name makes the call fail without depending on file
  // permissions.
  fs::create_directories(dir / "Look2.ini");
  std::string error;
  EXPECT_FALSE(ApplyLook(dir, 2, {"meadow", kMeadow}, error));
  EXPECT_NE(error.find("Look2.ini"), std::string::npos) << error;
}

}  // namespace
}  // namespace zandolin::editor

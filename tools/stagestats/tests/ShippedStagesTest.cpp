// The shipped stages as a set: numbered from 1 without a gap, each with a
// name and a replay, and their figures (measured by zandolin_stagestats)
// still those pinned in tests/stages/figures.tsv. A stage that changes on
// purpose changes its figures; the message says how to pin them again.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "PictureHeaders.h"
#include "StageStats.h"
#include "zandolin/formats/GameFiles.h"
#include "zandolin/formats/Progress.h"

namespace zandolin::stagestats {
namespace {

namespace fs = std::filesystem;

constexpr const char* kRegenerate =
    "If the stage changed on purpose, pin its figures again with\n"
    "  python3 scripts/stage-table.py --build build --beams\n"
    "and commit tests/stages/figures.tsv and README.md with the stage.";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The number N of a file named like prefixN.suffix in any letter case, or 0.
int NumberIn(const std::string& name, const std::string& prefix, const std::string& suffix) {
  const std::string lower = Lower(name);
  if (lower.size() <= prefix.size() + suffix.size() || lower.compare(0, prefix.size(), prefix) != 0 ||
      lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) != 0) {
    return 0;
  }
  const std::string digits = lower.substr(prefix.size(), lower.size() - prefix.size() - suffix.size());
  if (digits.empty() || digits.size() > 6 || digits[0] == '0' ||
      !std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
    return 0;
  }
  return std::stoi(digits);
}

std::set<int> Numbered(const fs::path& dir, const std::string& prefix, const std::string& suffix) {
  std::set<int> found;
  for (const fs::directory_entry& e : fs::directory_iterator(dir)) {
    if (const int n = NumberIn(e.path().filename().string(), prefix, suffix); n > 0 && e.is_regular_file()) {
      found.insert(n);
    }
  }
  return found;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Split(const std::string& line, char by) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream in(line);
  while (std::getline(in, field, by)) {
    fields.push_back(field);
  }
  return fields;
}

// Rows of a figures table by stage, the header line left out.
std::map<int, std::vector<std::string>> Rows(const std::string& text) {
  std::map<int, std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  bool header = true;
  while (std::getline(in, line)) {
    if (header || line.empty()) {
      header = false;
      continue;
    }
    std::vector<std::string> fields = Split(line, '\t');
    if (!fields.empty()) {
      rows[std::stoi(fields[0])] = fields;
    }
  }
  return rows;
}

const std::array<const char*, 9> kColumns = {
    "stage",         "name",           "play_frames",      "life_left",
    "hits",          "travel_screens", "random_reach_pct", "longest_stretch",
    "narrowest_beam"};

TEST(ShippedStages, AreNumberedWithoutAGapEachWithANameAndAReplay) {
  const fs::path data = ZANDOLIN_DATA_DIR;
  const std::set<int> maps = Numbered(data, "map", ".txt");
  ASSERT_FALSE(maps.empty());
  EXPECT_EQ(*maps.rbegin(), static_cast<int>(maps.size())) << "a stage number is missing below the highest";
  const std::set<int> enemies = Numbered(data, "enemy", ".txt");
  const std::set<int> replays = Numbered(data / "replays", "stage", ".replay");
  for (const int n : maps) {
    SCOPED_TRACE("stage " + std::to_string(n));
    EXPECT_EQ(enemies.count(n), 1U) << "no Enemy" << n << ".txt";
    EXPECT_EQ(replays.count(n), 1U) << "no replays/Stage" << n << ".replay";
    std::string mapText;
    for (const fs::directory_entry& e : fs::directory_iterator(data)) {
      if (NumberIn(e.path().filename().string(), "map", ".txt") == n) {
        mapText = ReadFile(e.path());
      }
    }
    EXPECT_NE(formats::StageName(mapText), "") << "the map file's first line names no stage";
  }
  EXPECT_EQ(*enemies.rbegin(), *maps.rbegin()) << "an enemy file without its map";
  EXPECT_EQ(*replays.rbegin(), *maps.rbegin()) << "a replay without its stage";
}

TEST(ShippedStages, FiguresAreThePinnedOnes) {
  const std::string pinnedText = ReadFile(ZANDOLIN_FIGURES_FILE);
  ASSERT_FALSE(pinnedText.empty()) << ZANDOLIN_FIGURES_FILE << " is missing.\n" << kRegenerate;
  const std::map<int, std::vector<std::string>> pinned = Rows(pinnedText);

  const std::string command =
      std::string(ZANDOLIN_STAGESTATS_BINARY) + " --data '" + ZANDOLIN_DATA_DIR + "' --tsv";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  ASSERT_TRUE(pipe);
  std::string measuredText;
  std::array<char, 4096> chunk{};
  while (const size_t n = std::fread(chunk.data(), 1, chunk.size(), pipe.get())) {
    measuredText.append(chunk.data(), n);
  }
  ASSERT_EQ(pclose(pipe.release()), 0) << "zandolin_stagestats could not measure every stage:\n"
                                       << measuredText;
  const std::map<int, std::vector<std::string>> measured = Rows(measuredText);

  for (const auto& [stage, fields] : measured) {
    SCOPED_TRACE("stage " + std::to_string(stage));
    const auto it = pinned.find(stage);
    if (it == pinned.end()) {
      ADD_FAILURE() << "stage " << stage << " has no pinned figures.\n" << kRegenerate;
      continue;
    }
    // The narrowest beam is checked by its own test.
    for (size_t c = 1; c + 1 < kColumns.size(); ++c) {
      const std::string got = c < fields.size() ? fields[c] : "";
      const std::string want = c < it->second.size() ? it->second[c] : "";
      EXPECT_EQ(got, want) << "stage " << stage << "'s " << kColumns[c] << " is " << got << ", pinned "
                           << want << ".\n"
                           << kRegenerate;
    }
  }
  for (const auto& [stage, fields] : pinned) {
    EXPECT_EQ(measured.count(stage), 1U)
        << "figures are pinned for stage " << stage << ", which the data no longer has.\n"
        << kRegenerate;
  }
}

TEST(ShippedStages, PinnedBeamStillClearsEachStage) {
#ifdef ZANDOLIN_SANITIZED
  GTEST_SKIP() << "the search runs many times slower under the sanitizers";
#endif
  const std::map<int, std::vector<std::string>> pinned = Rows(ReadFile(ZANDOLIN_FIGURES_FILE));
  ASSERT_FALSE(pinned.empty()) << kRegenerate;
  const fs::path back = fs::current_path();
  fs::current_path(ZANDOLIN_DATA_DIR);
  formats::GameFiles files;
  PictureSizes pictures;
  std::string error;
  ASSERT_TRUE(stageplay::ReadPictureSizes(files, pictures, error)) << error;
  solver::SearchSettings settings;
  // Twice what measuring gave each beam (processor seconds, so a busy
  // machine does not shorten it): the search is the same for the same stage
  // unless the budget cuts it short, and a stage that needs more than this
  // is too slow to search again in every run of the suite anyway.
  settings.BudgetSeconds = 120;
  for (const auto& [stage, fields] : pinned) {
    if (fields.size() < kColumns.size() || !std::isdigit(static_cast<unsigned char>(fields.back()[0]))) {
      continue;  // not measured, or no beam of the ladder cleared it
    }
    const int beam = std::stoi(fields.back());
    SCOPED_TRACE("stage " + std::to_string(stage) + ", beam " + std::to_string(beam));
    EXPECT_TRUE(BeamClears(files, pictures, stage, beam, settings, error))
        << "beam " << beam << " no longer clears stage " << stage << (error.empty() ? "" : ": ") << error
        << ".\n"
        << kRegenerate;
  }
  fs::current_path(back);
}

}  // namespace
}  // namespace zandolin::stagestats

// Every problem of a stage's level files at once, for stage makers: the same
// verdict and the same words as the game's loader, which stops at the first.

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "zandolin/world/LevelLoader.h"

namespace zandolin {
namespace {

// Holds a stage's files in memory. A name that was not put in reads as nullopt rather than as
// empty text, because the two lead to different messages: "file not found" and "enemy file is
// empty".
class TwoFiles : public FileSource {
 public:
  // std::less<> lets find take a string_view without building a std::string first.
  std::map<std::string, std::string, std::less<>> Files;
  std::optional<std::string> Read(std::string_view name) override {
    const auto it = Files.find(name);
    return it == Files.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  bool Exists(std::string_view name) override { return Files.find(name) != Files.end(); }
};

const char* const kGoodHead = "g\n40\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\nwalls\n";

struct Case {
  const char* Name;
  // nullopt leaves the file out altogether, while an empty string puts in a file with no lines.
  std::optional<std::string> Map;
  std::optional<std::string> Enemy;
  // In the order reported: the map's problems before the enemies', and by line within a file.
  std::vector<std::string> Expected;
};

TEST(LevelCheck, ReportsEveryProblemAndTheFirstIsTheGamesOwn) {
  const std::vector<Case> cases = {
      {"good stage", std::string(kGoodHead) + "0,0,1\n", "e\n3,4,2\n", {}},
      {"both files missing",
       std::nullopt,
       std::nullopt,
       {"Map2.txt: file not found", "Enemy2.txt: file not found"}},
      {"two bad parameters and two bad walls",
       "g\nforty\nj\n95\nd\n50 \na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\nwalls\n1,2\n0,0,1\n\n",
       "e\n",
       {"Map2.txt line 2: 'forty' is not an integer (LevelGravity * 100)",
        "Map2.txt line 6: '50 ' is not an integer (Damage)",
        "Map2.txt line 19: object line has only 2 fields (X, Y, Kind expected)",
        "Map2.txt line 21: object line is empty (X, Y, Kind expected)"}},
      {"short map: only the first missing line",
       "g\n40\nj\n95\n",
       "e\n",
       {"Map2.txt line 6: missing line (Damage); the file has only 4 lines"}},
      {"17 lines after good parameters",
       "g\n40\nj\n95\nd\n50\na\n40\ns\n20\nb\n98\n356\nf\n800\nl\n1\n",
       "e\n",
       {"Map2.txt: the file has 17 lines; it needs at least 18 (walls start on line 19)"}},
      {"map good, enemies bad on two lines and empty",
       std::string(kGoodHead),
       "e\n1,,2\n5,x,7\n",
       {"Enemy2.txt line 2: field 2 is empty", "Enemy2.txt line 3: field 2 'x' is not an integer"}},
      {"empty enemy file",
       std::string(kGoodHead),
       "",
       {"Enemy2.txt: enemy file is empty (line 1 is a heading, enemies start on line 2)"}},
      {"bad map and bad enemies: both files are reported",
       std::string(kGoodHead) + "a,1,1\n",
       "e\n1,2\n",
       {"Map2.txt line 19: field 1 'a' is not an integer",
        "Enemy2.txt line 2: object line has only 2 fields (X, Y, Kind expected)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TwoFiles files;
    if (c.Map) files.Files["Map2.txt"] = *c.Map;
    if (c.Enemy) files.Files["Enemy2.txt"] = *c.Enemy;

    std::vector<std::string> got;
    for (const LevelLoadError& e : CheckLevelFiles(2, files)) {
      got.push_back(DescribeLevelLoadError(e));
    }
    EXPECT_EQ(got, c.Expected);

    // The loader reads the same files in a new world, and its single error must match the first
    // one reported.
    World g;
    g.StageNo = 2;
    const LevelBuild build = BuildLevel(g, files);
    // Must be an ASSERT: with an error but an empty list, got.front() below would be undefined.
    ASSERT_EQ(build.Error.has_value(), !got.empty());
    if (build.Error) {
      EXPECT_EQ(DescribeLevelLoadError(*build.Error), got.front());
    }
  }
}

}  // namespace
}  // namespace zandolin

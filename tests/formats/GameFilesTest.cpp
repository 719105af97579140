/*
 * Checks how names as the game writes them, with backslashes and in any letter case, are matched
 * to files on a case-sensitive disk. The fixture moves the process into a fresh folder for each
 * test, because lookups start from the current directory. Tests fill that folder with Write, then
 * compare ResolvePath, Exists and Read, which must agree on what counts as a file. The later tests
 * run CountStages over the same lookup, once through GameFiles itself and once through a wrapper
 * that offers only single-name questions.
 */
#include <gtest/gtest.h>
#include <stdlib.h>  // mkdtemp
#include <unistd.h>  // chdir

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "zandolin/formats/GameFiles.h"
#include "zandolin/world/LevelLoader.h"

namespace zandolin::formats {
namespace {

namespace fs = std::filesystem;

// A fresh folder that is the current directory for the test's length.
class GameFilesTest : public ::testing::Test {
 protected:
  // The old directory is saved before anything can fail, since TearDown also runs after a failed
  // SetUp. mkdtemp writes the chosen letters over the XXXXXX in place, so it needs the string's
  // own buffer, and root_ is taken from it afterwards.
  void SetUp() override {
    previous_ = fs::current_path();
    std::string pattern = (fs::temp_directory_path() / "zandolin-files-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    fs::current_path(root_);
  }
  // Leaves the folder before deleting it, so the process does not stay in a directory that is
  // gone. The error_code overload keeps a failed clean-up from throwing.
  void TearDown() override {
    fs::current_path(previous_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  // Relative paths land in the directory current at the call. Binary mode keeps line ends as
  // given, and the stream closes on return, so the file is complete before a test looks for it.
  static void Write(const fs::path& path, const std::string& bytes) {
    if (path.has_parent_path()) {
      fs::create_directories(path.parent_path());
    }
    std::ofstream out(path, std::ios::binary);
    out << bytes;
  }

  fs::path root_;
  fs::path previous_;
  GameFiles files;
};

TEST_F(GameFilesTest, GameNamesFindFilesWhateverTheirCase) {
  Write("Pic/e1.BMP", "E1");
  Write("wave/S0.wav", "S0");
  Write("map3.txt", "M3");
  Write("Enemy2.TXT", "EN2");
  struct Case {
    const char* Name;
    const char* Path;  // nothing found when null
  };
  // Separators may be either slash or doubled, and a leading ".\" is dropped. "E1.bmp" alone finds
  // nothing, as subfolders are not searched, and "pic\E1.bmp\x" fails because a file cannot serve
  // as a folder.
  const Case cases[] = {
      {"pic\\E1.bmp", "Pic/e1.BMP"},    {"PIC\\e1.bmp", "Pic/e1.BMP"},
      {"pic/E1.bmp", "Pic/e1.BMP"},     {"pic\\\\E1.bmp", "Pic/e1.BMP"},
      {".\\pic\\E1.bmp", "Pic/e1.BMP"}, {"wave\\S0.wav", "wave/S0.wav"},
      {"Map3.txt", "map3.txt"},         {"enemy2.txt", "Enemy2.TXT"},
      {"pic\\E2.bmp", nullptr},         {"E1.bmp", nullptr},
      {"pic\\E1.bmp\\x", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const auto path = ResolvePath(c.Name);
    if (c.Path == nullptr) {
      EXPECT_FALSE(path);
      EXPECT_FALSE(files.Exists(c.Name));
      EXPECT_FALSE(files.Read(c.Name));
    } else {
      // The result carries the spelling on the disk with forward slashes, not the spelling asked
      // for.
      EXPECT_EQ(path, std::optional<std::string>(c.Path));
      EXPECT_TRUE(files.Exists(c.Name));
      EXPECT_TRUE(files.Read(c.Name));
    }
  }
}

// Needs a case-sensitive file system: elsewhere the three writes would hit one file. "mAp2.TXT"
// equals none of the three, so byte order decides, and 'A' (0x41) comes before 'a' (0x61).
TEST_F(GameFilesTest, ExactSpellingWinsThenTheFirstInByteOrder) {
  Write("map2.txt", "lower");
  Write("Map2.txt", "upper");
  Write("MAP2.txt", "caps");
  EXPECT_EQ(files.Read("map2.txt"), "lower");
  EXPECT_EQ(files.Read("Map2.txt"), "upper");
  EXPECT_EQ(files.Read("mAp2.TXT"), "caps");  // "MAP2.txt" sorts before "Map2.txt" and "map2.txt"
}

// "pic" matches the asked spelling exactly but is empty, so the lookup has to go on to the other
// spellings of the folder instead of stopping at the best match.
TEST_F(GameFilesTest, AFolderWithoutTheFileDoesNotHideOneBesideIt) {
  fs::create_directories("pic");
  Write("PIC/W1.bmp", "W1");
  // A directory named like the wanted file is no file either.
  fs::create_directories("Pic/W1.bmp");
  EXPECT_EQ(ResolvePath("pic\\W1.bmp"), std::optional<std::string>("PIC/W1.bmp"));
}

TEST_F(GameFilesTest, ADirectoryIsNoFile) {
  fs::create_directories("Map1.txt");
  fs::create_directories("pic");
  // Covers an exact and an inexact match of a directory, a trailing separator, and the current
  // directory itself.
  for (const char* name : {"Map1.txt", "map1.txt", "pic", "pic\\", "."}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(files.Exists(name));
    EXPECT_FALSE(files.Read(name));
    EXPECT_FALSE(ResolvePath(name));
  }
}

// A real Map1.txt lies one level up, so a name that got out would find a file and fail the test
// instead of passing because nothing was there.
TEST_F(GameFilesTest, NamesThatLeaveTheCurrentDirectoryAreRefused) {
  Write("inner/Map1.txt", "inner");
  Write("Map1.txt", "top");
  fs::current_path("inner");
  const std::string outside = (root_ / "Map1.txt").string();
  // The names climb with "..", start at a root or a drive, or are empty. The last is 10 bytes long
  // with a zero after "Map1.txt": a lookup that stopped at the zero would find the inner file.
  for (const std::string& name :
       {std::string("..\\Map1.txt"), std::string("../Map1.txt"), std::string("x\\..\\..\\Map1.txt"), outside,
        std::string("\\Map1.txt"), std::string("C:\\Map1.txt"), std::string("C:Map1.txt"), std::string(""),
        std::string("Map1.txt\0x", 10)}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(ResolvePath(name));
    EXPECT_FALSE(files.Exists(name));
    EXPECT_FALSE(files.Read(name));
  }
  EXPECT_EQ(files.Read("Map1.txt"), "inner");
}

// One GameFiles object serves all three directories, so it may not hold on to a listing or a path
// from an earlier call. The same name gives "first" in a, "second" in b and nothing in the root.
TEST_F(GameFilesTest, NamesResolveAgainstTheDirectoryOfTheMoment) {
  Write("a/Map1.txt", "first");
  Write("b/MAP1.TXT", "second");
  fs::current_path("a");
  EXPECT_EQ(files.Read("Map1.txt"), "first");
  fs::current_path(root_ / "b");
  EXPECT_EQ(files.Read("Map1.txt"), "second");
  fs::current_path(root_);
  EXPECT_FALSE(files.Exists("Map1.txt"));
}

TEST_F(GameFilesTest, ReadGivesTheBytesAsStored) {
  std::string bytes = "head\r\nline\rx\n";
  // Appending the literal "\0" would add nothing, as it reads as an empty C string, hence the
  // one-character string.
  bytes += std::string(1, '\0');
  bytes += "\x82\xA0\xFF";
  // Larger than one read chunk, and not a multiple of it.
  for (int i = 0; bytes.size() < 200'003; ++i) {
    // The pattern repeats after 251 bytes, a prime, so a block of a power-of-two size that is lost
    // or read twice shifts it and the comparison fails.
    bytes += static_cast<char>(i % 251);
  }
  bytes.resize(200'003);
  Write("Blob.bin", bytes);
  Write("Empty.txt", "");
  EXPECT_EQ(files.Read("blob.BIN"), bytes);
  // An empty file gives an optional that holds an empty string, which callers can tell from the
  // empty optional of a missing file.
  EXPECT_EQ(files.Read("Empty.txt"), std::optional<std::string>(""));
}

TEST_F(GameFilesTest, LinksToFilesAndFoldersAreFollowed) {
  Write("data/W1.bmp", "W1");
  fs::create_directory_symlink("data", "Pic");
  // Link targets are relative to the folder the link lies in, here the test's root.
  fs::create_symlink("data/W1.bmp", "Ball1.bmp");
  fs::create_symlink("missing.bmp", "Dangling.bmp");
  EXPECT_EQ(files.Read("pic\\w1.bmp"), "W1");
  EXPECT_EQ(files.Read("ball1.bmp"), "W1");
  EXPECT_FALSE(files.Exists("dangling.bmp"));
}

// Count is the number of the last stage in the run, with 1 as the least even when no file exists.
struct StageCountCase {
  const char* Name;
  std::vector<const char*> Files;
  int32_t Count;
};

TEST_F(GameFilesTest, StageCountScansTheUnbrokenRunFromMap2) {
  // With map2, map3 and map5 present, the scan stops at the missing map4 and gives 3. The last
  // case has no map1 and still gives 3, so map1 is not asked for.
  const StageCountCase cases[] = {
      {"only stage 1", {"map1.txt", "Enemy1.txt"}, 1},
      {"no files at all", {}, 1},
      {"map2 missing, map3 present", {"map1.txt", "map3.txt"}, 1},
      {"a gap at map4", {"map1.txt", "map2.txt", "map3.txt", "map5.txt"}, 3},
      {"Map2.txt counts as map2.txt", {"Map1.txt", "Map2.txt"}, 2},
      {"any case", {"MAP2.TXT", "mAp3.TxT"}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets a folder of its own, named after it, so files of one case cannot lengthen the
    // run of the next.
    const fs::path dir = root_ / c.Name;
    fs::create_directories(dir);
    for (const char* name : c.Files) {
      Write(dir / name, "x");
    }
    fs::current_path(dir);
    EXPECT_EQ(CountStages(files), c.Count);
    fs::current_path(root_);
  }
}

// map3.txt exists as a directory, which is no file, so the run ends at 2 although map4.txt is
// there.
TEST_F(GameFilesTest, StageCountStopsAtAFolderNamedLikeAMap) {
  Write("map2.txt", "x");
  fs::create_directories("map3.txt");
  Write("map4.txt", "x");
  EXPECT_EQ(CountStages(files), 2);
}

// The game's files asked one name at a time, as the count did before it
// listed the folder once.
class OneByOne final : public FileSource {
 public:
  // Only Read and Exists are passed on. Whatever else FileSource offers keeps its base version, so
  // CountStages gets no help from GameFiles beyond single names.
  std::optional<std::string> Read(std::string_view name) override { return files_.Read(name); }
  bool Exists(std::string_view name) override { return files_.Exists(name); }

 private:
  GameFiles files_;
};

// Both sources must give the same count. A change to the name lookup that is not matched in the
// listing, or the other way round, shows up here.
TEST_F(GameFilesTest, StageCountFromOneListingFollowsTheLookupRules) {
  struct Case {
    const char* Name;
    std::function<void()> Make;
    int32_t Count;
  };
  const Case cases[] = {
      {"a link to a map counts",
       [] {
         Write("Map2.txt", "x");
         fs::create_symlink("Map2.txt", "map3.txt");
       },
       3},
      {"a broken link does not", [] { fs::create_symlink("nowhere.txt", "map2.txt"); }, 1},
      {"a folder beside a file of the same name in another case",
       [] {
         fs::create_directories("map2.txt");
         Write("MAP2.TXT", "x");
       },
       2},
      {"leading zeros, signs and other endings are other names",
       [] {
         // "map02.txt" and "map+2.txt" would both read as 2 if the digits were simply parsed, yet
         // asking for "map2.txt" finds neither.
         Write("map02.txt", "x");
         Write("map+2.txt", "x");
         Write("map2.txt.bak", "x");
         Write("map2.text", "x");
       },
       1},
      {"a number past the 32-bit range", [] { Write("map99999999999.txt", "x"); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const fs::path dir = root_ / c.Name;
    fs::create_directories(dir);
    fs::current_path(dir);
    // Make writes relative names, so it has to run after the change into the case's folder.
    c.Make();
    OneByOne slow;
    EXPECT_EQ(CountStages(files), c.Count);
    EXPECT_EQ(CountStages(slow), c.Count);
    fs::current_path(root_);
  }
}

TEST_F(GameFilesTest, TenThousandStagesAreCounted) {
  for (int n = 1; n <= 10000; ++n) {
    // Every third name is in capitals, and in byte order "Map10.txt" comes before "Map2.txt", so
    // the run has to be followed by number and not by the order of the names.
    Write((n % 3 == 0 ? "MAP" : "Map") + std::to_string(n) + ".txt", "");
  }
  Write("map10002.txt", "");  // after a gap: not counted
  EXPECT_EQ(CountStages(files), 10000);
}

}  // namespace
}  // namespace zandolin::formats

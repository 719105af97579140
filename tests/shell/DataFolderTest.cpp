// Finding the game's files without --data: the order of the places, what
// counts as holding the files, and the message that names every place tried.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "zandolin/shell/DataFolder.h"

namespace zandolin::shell {
namespace {

namespace fs = std::filesystem;
using programrun::TempDir;
using programrun::WriteFile;

// Each test lays out folders under its own temporary root, runs FindDataFolder on the fixture's
// search record and checks the folder, warnings or error that come back. The fixture moves the
// whole process into "here", so a result of "." means that folder. The stub files hold a byte or
// two, so a place counts by its file names and not by readable contents; a null name leaves that
// file out to make an incomplete place.
void MakeGameFolder(const fs::path& folder, const char* menu = "Menu.bmp", const char* map = "Map1.txt") {
  fs::create_directories(folder);
  if (menu != nullptr) WriteFile(folder / menu, "BM");
  if (map != nullptr) WriteFile(folder / map, "0");
}

// Places under a temporary root: "here" is the current folder during the
// test, "opt/bin" the program's folder, "opt/share/zandolin" beside it and
// "usr/share/zandolin" the install path.
class DataFolderTest : public ::testing::Test {
 protected:
  TempDir temp;
  // Read while the fixture is constructed, before SetUp changes folder, so TearDown can leave the
  // temporary root before temp is destroyed.
  fs::path old = fs::current_path();
  fs::path here = temp.Path() / "here";
  DataSearch search;

  void SetUp() override {
    fs::create_directories(here);
    fs::current_path(here);
    search.ProgramFolder = temp.Path() / "opt" / "bin";
    // From opt/bin this leads to opt/share/zandolin. Paths compare by their text, so the tests
    // also expect the ".." to be resolved in the result.
    search.FromProgram = "../share/zandolin";
    search.Installed = temp.Path() / "usr" / "share" / "zandolin";
  }
  void TearDown() override { fs::current_path(old); }
};

TEST_F(DataFolderTest, VariableIsUsedAsItIsEvenWithoutTheFiles) {
  fs::create_directories(temp.Path() / "mine");
  // The current folder is complete and "mine" is empty, so getting "mine" back shows that the
  // variable wins without a check for the files.
  MakeGameFolder(here);
  const std::string mine = (temp.Path() / "mine").string();
  search.Variable = mine.c_str();
  const DataChoice c = FindDataFolder(search);
  EXPECT_EQ(c.Folder, fs::path(mine));
  EXPECT_TRUE(c.Warnings.empty());
}

TEST_F(DataFolderTest, MissingVariableFolderWarnsAndLooksOn) {
  MakeGameFolder(here);
  search.Variable = "/no/such/folder";
  const DataChoice c = FindDataFolder(search);
  EXPECT_EQ(c.Folder, fs::path("."));
  ASSERT_EQ(c.Warnings.size(), 1U);
  EXPECT_EQ(c.Warnings[0],
            "ZANDOLIN_DATA=/no/such/folder: cannot use the data folder: No such file or directory; "
            "looking elsewhere");
}

TEST_F(DataFolderTest, CurrentFolderComesBeforeTheInstall) {
  // Neither name has the usual case, so the match must ignore case.
  MakeGameFolder(here, "MENU.BMP", "map1.TXT");
  MakeGameFolder(temp.Path() / "opt" / "share" / "zandolin");
  EXPECT_EQ(FindDataFolder(search).Folder, fs::path("."));
}

TEST_F(DataFolderTest, BesideTheProgramComesBeforeTheInstallPath) {
  MakeGameFolder(here, "Menu.bmp", nullptr);  // half a game is not the game
  MakeGameFolder(temp.Path() / "opt" / "share" / "zandolin");
  MakeGameFolder(search.Installed);
  EXPECT_EQ(FindDataFolder(search).Folder, temp.Path() / "opt" / "share" / "zandolin");
}

TEST_F(DataFolderTest, InstallPathIsTheLastPlace) {
  MakeGameFolder(search.Installed);
  EXPECT_EQ(FindDataFolder(search).Folder, search.Installed);
}

TEST_F(DataFolderTest, NothingFoundNamesEveryPlaceTried) {
  MakeGameFolder(here, nullptr, "Map1.txt");
  const DataChoice c = FindDataFolder(search);
  EXPECT_TRUE(c.Folder.empty());
  // The current folder must appear by its full path; a bare "." would not match.
  for (const fs::path& place : {here, temp.Path() / "opt" / "share" / "zandolin", search.Installed}) {
    EXPECT_NE(c.Error.find(place.string()), std::string::npos) << place << " not in: " << c.Error;
  }
  EXPECT_NE(c.Error.find("ZANDOLIN_DATA is not set"), std::string::npos) << c.Error;
  EXPECT_NE(c.Error.find("--data DIR"), std::string::npos) << c.Error;
}

TEST_F(DataFolderTest, APlaceReachedBothWaysIsNamedOnce) {
  search.Installed = temp.Path() / "opt" / "share" / "zandolin";
  const DataChoice c = FindDataFolder(search);
  // The " (" ties the match to the place's own entry, and the second search starts one character
  // past the first hit.
  const std::string place = search.Installed.string() + " (";
  const size_t first = c.Error.find(place);
  ASSERT_NE(first, std::string::npos) << c.Error;
  EXPECT_EQ(c.Error.find(place, first + 1), std::string::npos) << c.Error;
}

}  // namespace
}  // namespace zandolin::shell

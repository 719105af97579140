#pragma once
// Where the game's files are, when no --data names them: the folder in
// ZANDOLIN_DATA, the current folder when it holds the game's files (so
// running the game beside its files works as it always has), the data
// folder beside the installed program (../share/zandolin from it, so a moved
// or unpacked install works), and the folder it was installed to.

#include <filesystem>
#include <string>
#include <vector>

namespace zandolin::shell {

inline constexpr const char* kDataVariable = "ZANDOLIN_DATA";

struct DataSearch {
  const char* Variable = nullptr;       // ZANDOLIN_DATA's value, nullptr when unset
  std::filesystem::path ProgramFolder;  // the running program's folder; empty when unknown
  std::filesystem::path FromProgram;    // the data folder relative to the program's folder
  std::filesystem::path Installed;      // the data folder of the install, absolute
};

// The search as this build was installed, for the running program.
[[nodiscard]] DataSearch InstalledDataSearch();

struct DataChoice {
  // The folder to change into; "." is the current one. Empty when none was
  // found, and then Error says where it looked.
  std::filesystem::path Folder;
  std::string Error;
  // Lines to tell the player while the search goes on (a ZANDOLIN_DATA
  // that cannot be used).
  std::vector<std::string> Warnings;
};

// True when the folder holds the title picture and stage 1 (names in any
// letter case): the two files without which no game can start.
[[nodiscard]] bool HoldsGameFiles(const std::filesystem::path& folder);

[[nodiscard]] DataChoice FindDataFolder(const DataSearch& search);

}  // namespace zandolin::shell

/*
 * Finds the folder that holds the game's files. InstalledDataSearch gathers the candidates from
 * the environment, the program's own place and two paths fixed at build time, and FindDataFolder
 * tries them in order and returns the first that serves. A folder named by the variable only has
 * to be one that can be entered, while the others must hold two marker files. Nothing is printed
 * here: warnings and the error go back to the caller in DataChoice.
 */
#include "zandolin/shell/DataFolder.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "zandolin/platform/VideoLog.h"

#ifndef ZANDOLIN_DATA_FROM_PROGRAM
// Joined to the program's own folder, so an install tree moved as a whole still finds its data. A
// build may define another path.
#define ZANDOLIN_DATA_FROM_PROGRAM "../share/zandolin"
#endif
#ifndef ZANDOLIN_INSTALLED_DATA
#define ZANDOLIN_INSTALLED_DATA "/usr/local/share/zandolin"
#endif

namespace zandolin::shell {

namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  // The lambda takes unsigned char because tolower is undefined for the negative values a plain
  // char may hold.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

// The reason a folder named on purpose cannot be changed into, or empty.
std::string WhyNotAFolder(const fs::path& folder) {
  std::error_code ec;
  // A folder that is simply missing leaves ec clear, so its reason is supplied by hand; ec is set
  // only when the lookup itself failed.
  if (!fs::exists(folder, ec)) {
    return ec ? ec.message() : std::strerror(ENOENT);
  }
  if (!fs::is_directory(folder, ec)) {
    return std::strerror(ENOTDIR);
  }
  // Read permission is needed to list the folder, execute permission to open what is in it.
  if (::access(folder.c_str(), R_OK | X_OK) != 0) {
    return std::strerror(errno);
  }
  return {};
}

}  // namespace

DataSearch InstalledDataSearch() {
  DataSearch s;
  s.Variable = std::getenv(kDataVariable);
  s.ProgramFolder = platform::ProgramFolder();
  s.FromProgram = ZANDOLIN_DATA_FROM_PROGRAM;
  s.Installed = ZANDOLIN_INSTALLED_DATA;
  return s;
}

// Names are compared in lower case, so MENU.BMP counts as well as Menu.bmp. A folder that is
// missing or cannot be listed sets ec, which ends the loop and gives false.
bool HoldsGameFiles(const fs::path& folder) {
  bool menu = false;
  bool map = false;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = Lower(it->path().filename().string());
    const bool file = it->is_regular_file(ec);
    menu = menu || (file && name == "menu.bmp");
    map = map || (file && name == "map1.txt");
  }
  return menu && map;
}

DataChoice FindDataFolder(const DataSearch& search) {
  DataChoice choice;
  std::vector<std::string> tried;

  if (search.Variable != nullptr && search.Variable[0] != '\0') {
    // Named on purpose, like --data: used as it is, so a broken copy there
    // reports its broken file instead of another copy quietly playing.
    const fs::path folder = search.Variable;
    const std::string why = WhyNotAFolder(folder);
    if (why.empty()) {
      choice.Folder = folder;
      return choice;
    }
    choice.Warnings.push_back(std::string(kDataVariable) + "=" + search.Variable +
                              ": cannot use the data folder: " + why + "; looking elsewhere");
    tried.push_back(folder.string() + " (" + kDataVariable + ")");
  }

  if (HoldsGameFiles(".")) {
    choice.Folder = ".";
    return choice;
  }
  std::error_code ec;
  const fs::path here = fs::current_path(ec);
  tried.push_back((ec ? std::string(".") : here.string()) + " (the current folder)");

  std::vector<std::pair<fs::path, std::string>> places;
  if (!search.ProgramFolder.empty() && !search.FromProgram.empty()) {
    // Normalised without touching the disk: /usr/local/bin with ../share/zandolin becomes
    // /usr/local/share/zandolin. Without this the comparison with the installed path below would
    // miss that both are the same folder.
    places.emplace_back((search.ProgramFolder / search.FromProgram).lexically_normal(), "beside the program");
  }
  if (!search.Installed.empty()) {
    places.emplace_back(search.Installed.lexically_normal(), "where it was installed");
  }
  for (size_t i = 0; i < places.size(); ++i) {
    const auto& [folder, what] = places[i];
    // An install where the program sits in its usual place finds the same
    // folder both ways; it is named once.
    if (i > 0 && folder == places[0].first) {
      continue;
    }
    if (HoldsGameFiles(folder)) {
      choice.Folder = folder;
      return choice;
    }
    tried.push_back(folder.string() + " (" + what + ")");
  }

  std::string list;
  for (const std::string& place : tried) {
    list += (list.empty() ? "" : ", ") + place;
  }
  // The hint about the variable is added only when it is unset or empty; otherwise its folder is
  // already in the list.
  choice.Error = "cannot find the game's files (Menu.bmp and Map1.txt); looked in " + list +
                 (search.Variable == nullptr || search.Variable[0] == '\0'
                      ? std::string("; ") + kDataVariable + " is not set"
                      : std::string()) +
                 "; name the folder with --data DIR";
  return choice;
}

}  // namespace zandolin::shell

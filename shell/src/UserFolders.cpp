#include "zandolin/shell/UserFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <system_error>

#include "zandolin/formats/SafeWrite.h"

namespace zandolin::shell {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGameFolder = "zandolin";

fs::path HomeFolder(const EnvLookup& env) {
  if (const char* home = env("HOME"); home != nullptr && home[0] == '/') {
    return home;
  }
  // Started without HOME (from a service, or env -i): the password database
  // still knows it.
  if (const passwd* pw = getpwuid(getuid()); pw != nullptr && pw->pw_dir != nullptr && pw->pw_dir[0] == '/') {
    return pw->pw_dir;
  }
  return {};
}

const char* DefaultUnderHome(UserFolderKind kind) {
  switch (kind) {
    case UserFolderKind::Config:
      return ".config";
    case UserFolderKind::Data:
      return ".local/share";
    case UserFolderKind::State:
      return ".local/state";
  }
  return ".local/share";
}

}  // namespace

std::string PrepareUserFolder(const fs::path& folder) {
  // mkdir each missing part on its own so the new ones get 0700, as the
  // base-directory rules ask, and so the failing part is the one named.
  fs::path sofar;
  for (const fs::path& part : folder) {
    const fs::path parent = sofar;
    sofar /= part;
    struct stat st {};
    if (::stat(sofar.c_str(), &st) == 0) {
      continue;
    }
    if (!parent.empty() && ::stat(parent.c_str(), &st) == 0 && !S_ISDIR(st.st_mode)) {
      return "cannot be made, " + parent.string() + " is a file, not a folder";
    }
    // Checked before mkdir, which would let root through.
    if (!parent.empty() && !FolderWritable(parent)) {
      return "cannot be made, " + parent.string() + " is not writable";
    }
    if (::mkdir(sofar.c_str(), 0700) != 0 && errno != EEXIST) {
      const std::string why = std::strerror(errno);
      return sofar == folder ? "cannot be made: " + why : "cannot be made, " + sofar.string() + ": " + why;
    }
  }
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    return std::strerror(errno);
  }
  if (!S_ISDIR(st.st_mode)) {
    return "is a file, not a folder";
  }
  if (!FolderWritable(folder)) {
    return "is not writable";
  }
  return {};
}

const char* ProcessEnv(const char* name) { return std::getenv(name); }

const char* UserFolderVariable(UserFolderKind kind) {
  switch (kind) {
    case UserFolderKind::Config:
      return "XDG_CONFIG_HOME";
    case UserFolderKind::Data:
      return "XDG_DATA_HOME";
    case UserFolderKind::State:
      return "XDG_STATE_HOME";
  }
  return "XDG_DATA_HOME";
}

fs::path UserBaseFolder(UserFolderKind kind, const EnvLookup& env) {
  // A relative path in the variable is to be ignored, the rules say: it
  // would depend on where the game happened to be started.
  if (const char* value = env(UserFolderVariable(kind)); value != nullptr && value[0] == '/') {
    return fs::path(value).lexically_normal();
  }
  const fs::path home = HomeFolder(env);
  if (home.empty()) {
    return {};
  }
  return (home / DefaultUnderHome(kind)).lexically_normal();
}

fs::path UserFolder(UserFolderKind kind, std::string_view sub, const EnvLookup& env) {
  const fs::path base = UserBaseFolder(kind, env);
  if (base.empty()) {
    return {};
  }
  fs::path folder = base / kGameFolder;
  if (!sub.empty()) {
    folder /= fs::path(sub);
  }
  return folder;
}

bool FolderWritable(const fs::path& folder) { return formats::FolderWritable(folder); }

bool MakeUserFolder(const fs::path& folder, std::string_view consequence) {
  std::string reason;
  if (folder.empty()) {
    reason = "no home folder (HOME is not set)";
  } else {
    reason = PrepareUserFolder(folder);
  }
  if (reason.empty()) {
    return true;
  }
  // One line per folder and run: a game that cannot keep its recordings
  // should say so, not repeat it at every try.
  static std::set<std::string> warned;
  const std::string name = folder.empty() ? std::string("the player's folder") : folder.string();
  if (warned.insert(name).second) {
    std::fprintf(stderr, "zandolin: %s: %s; %.*s\n", name.c_str(), reason.c_str(),
                 static_cast<int>(consequence.size()), consequence.data());
    std::fflush(stderr);
  }
  return false;
}

}  // namespace zandolin::shell

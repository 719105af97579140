#pragma once
// The player's own folders, named the way Linux desktops expect (the XDG base
// directories): settings under the config home, recordings under the data
// home, logs under the state home, each in a "zandolin" folder of its own.
// Whatever the game writes for the player goes to one of these, never into
// the folder it was installed in.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace zandolin::shell {

enum class UserFolderKind : uint8_t {
  Config,  // $XDG_CONFIG_HOME, else ~/.config
  Data,    // $XDG_DATA_HOME, else ~/.local/share
  State,   // $XDG_STATE_HOME, else ~/.local/state
};

// An environment variable's value, or nullptr when it is not set. Tests hand
// in their own; the game reads the process environment.
using EnvLookup = std::function<const char*(const char* name)>;
[[nodiscard]] const char* ProcessEnv(const char* name);

// The variable that names a kind's base folder ("XDG_DATA_HOME", ...).
[[nodiscard]] const char* UserFolderVariable(UserFolderKind kind);

// The base folder of a kind: its variable when that holds an absolute path,
// otherwise the usual place under $HOME (or the home in the password
// database). Empty when there is no home to be found.
[[nodiscard]] std::filesystem::path UserBaseFolder(UserFolderKind kind, const EnvLookup& env = ProcessEnv);

// <base>/zandolin, or <base>/zandolin/<sub>. Empty when the base is.
[[nodiscard]] std::filesystem::path UserFolder(UserFolderKind kind, std::string_view sub = {},
                                               const EnvLookup& env = ProcessEnv);

// True when the folder exists and files may be added to it. Its permission
// bits count even for root, so a tree someone made read-only stays
// untouched whoever runs the game (the player's files are written by the
// same rule: zandolin/formats/SafeWrite.h).
[[nodiscard]] bool FolderWritable(const std::filesystem::path& folder);

// Makes the folder and any missing parents (new ones 0700, for their owner
// alone) and checks that it can be written: the reason when it cannot, empty
// when it can. Says nothing.
[[nodiscard]] std::string PrepareUserFolder(const std::filesystem::path& folder);

// Makes the folder and any missing parents (new ones only for their owner)
// and checks that it can be written. When it cannot be, writes one warning
// line to standard error, "zandolin: <folder>: <reason>; <consequence>",
// only the first time this folder fails in the process, and returns false.
[[nodiscard]] bool MakeUserFolder(const std::filesystem::path& folder, std::string_view consequence);

}  // namespace zandolin::shell

#pragma once
// settings.ini on the disk: read once at start-up (at most 1 MB, at most 20
// warnings), written at once whenever a setting changes in the game, through
// the player's-file writer (zandolin/formats/SafeWrite.h): atomically, a
// linked file written through, its permissions kept.

#include <filesystem>
#include <string>
#include <vector>

#include "zandolin/shell/Settings.h"

namespace zandolin::shell {

// $XDG_CONFIG_HOME/zandolin, or ~/.config/zandolin; empty when neither
// variable says where (then nothing is read or written).
[[nodiscard]] std::filesystem::path ConfigFolder();

class SettingsStore {
 public:
  // A store that reads and writes nothing: the defaults.
  SettingsStore() = default;
  // Reads file; a missing file is the defaults. Every bad line gives one
  // message "FILE:LINE: reason" in messages, the first 20 of them, then
  // "N more problems in FILE".
  [[nodiscard]] static SettingsStore Load(const std::filesystem::path& file,
                                          std::vector<std::string>& messages);

  [[nodiscard]] const Settings& Values() const { return text_.Values(); }
  [[nodiscard]] const std::filesystem::path& File() const { return file_; }

  // Writes the file with changed. A file that was read with bad lines is
  // first kept as settings.ini.bak. False with the reason when it cannot be
  // written; the settings still apply for this run.
  [[nodiscard]] bool Save(const Settings& changed, std::string& error);

 private:
  std::filesystem::path file_;
  SettingsText text_ = SettingsText::Parse("");
  std::string original_;
  bool exists_ = false;
  bool readable_ = true;
  bool keepBackup_ = false;
};

}  // namespace zandolin::shell

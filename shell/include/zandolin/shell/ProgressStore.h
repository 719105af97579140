#pragma once
// progress.ini on the disk (zandolin/formats/Progress.h): read once at
// start-up, written whenever the full game records a clear. Nothing about it
// ever holds up play: a file that cannot be read or written costs a warning,
// and the game goes on with what it has.
//
//  - A broken file warns "FILE:LINE: reason" for each bad line (the first
//    20), keeps the rest, and is kept as progress.ini.bak when it is next
//    written. One too large or unreadable is taken as nothing, and kept as
//    the backup the same way.
//  - One written by a newer game is left as it is: this session's clears
//    count on the cards, but are not written.
//  - Two games at once: each write holds the folder locked
//    (zandolin/shell/FolderLock.h) and first joins in what the file holds
//    by then, so neither loses the other's records.

#include <filesystem>
#include <string>
#include <vector>

#include "zandolin/formats/Progress.h"

namespace zandolin::shell {

// $XDG_DATA_HOME/zandolin/progress.ini, or under ~/.local/share; empty when
// neither says where.
[[nodiscard]] std::filesystem::path ProgressFile();

class ProgressStore {
 public:
  // A store that reads and writes nothing.
  ProgressStore() = default;
  [[nodiscard]] static ProgressStore Load(const std::filesystem::path& file,
                                          std::vector<std::string>& messages);

  [[nodiscard]] const formats::Progress& Values() const { return values_; }
  [[nodiscard]] const std::filesystem::path& File() const { return file_; }

  // Takes the clear into the records and writes the file. False, with the
  // reason, when it was not written; the records hold for this run anyway.
  [[nodiscard]] bool RecordClear(const std::string& key, const formats::StageClear& clear,
                                 std::string& error);

 private:
  std::filesystem::path file_;
  formats::Progress values_;
  bool keepBackup_ = false;
  bool newer_ = false;
};

}  // namespace zandolin::shell

/*
 * Keeps the player's stage clears in a file that several running games may share. Load reads it
 * once and notes whether it must be backed up or left alone; RecordClear later acts on those two
 * notes. Each clear reads the file again under a folder lock, joins it with the values in memory
 * and replaces it.
 */
#include "zandolin/shell/ProgressStore.h"

#include <system_error>

#include "zandolin/formats/ReadLimits.h"
#include "zandolin/formats/SafeWrite.h"
#include "zandolin/shell/FolderLock.h"
#include "zandolin/shell/UserFolders.h"

namespace zandolin::shell {

namespace fs = std::filesystem;

namespace {

constexpr const char* kWhat = "a progress file";

struct Reading {
  formats::BoundedRead Outcome = formats::BoundedRead::Missing;
  std::string Reason;
  formats::ProgressText Text;
};

// Text is filled only when the outcome is Read; otherwise it stays empty and Reason may say why.
Reading Read(const fs::path& file) {
  Reading r;
  std::string bytes;
  r.Outcome = formats::ReadBoundedFile(file, formats::kMaxSmallFileBytes, kWhat, bytes, r.Reason);
  if (r.Outcome == formats::BoundedRead::Read) {
    r.Text = formats::ParseProgress(bytes);
  }
  return r;
}

}  // namespace

// An empty path means there is no data folder; Load and RecordClear both accept it.
fs::path ProgressFile() {
  const fs::path folder = UserFolder(UserFolderKind::Data);
  return folder.empty() ? fs::path() : folder / "progress.ini";
}

ProgressStore ProgressStore::Load(const fs::path& file, std::vector<std::string>& messages) {
  ProgressStore store;
  store.file_ = file;
  if (file.empty()) {
    return store;
  }
  std::error_code ec;
  if (!fs::is_directory(file.parent_path(), ec)) {
    // No folder yet (or a file in its place): nothing kept so far. A clear
    // says what stands in the way, when there is one to write.
    return store;
  }
  const std::string name = file.string();
  const std::string kept = "; it is kept as " + formats::BackupPathOf(file).string() + " at the next clear";
  Reading r = Read(file);
  switch (r.Outcome) {
    case formats::BoundedRead::Missing:
      return store;
    case formats::BoundedRead::TooLarge:
    case formats::BoundedRead::Unreadable:
      messages.push_back(name + ": cannot be read (" + r.Reason + "); the game starts with no progress" +
                         kept);
      // The next write would replace a file nobody could read, so it is kept as a backup first.
      store.keepBackup_ = true;
      return store;
    case formats::BoundedRead::Read:
      break;
  }
  // The caller's list may already hold messages; this marks where the ones of this file begin.
  const std::size_t first = messages.size();
  for (const formats::ProgressWarning& w : r.Text.Warnings) {
    messages.push_back(name + ":" + std::to_string(w.Line) + ": " + w.Reason);
  }
  formats::LimitWarnings(messages, first, name);
  if (r.Text.Newer) {
    messages.push_back(name + ": left as it is; this session's clears are not written");
    store.newer_ = true;
    return store;
  }
  if (!r.Text.Warnings.empty()) {
    messages.push_back(name + ": the lines named are skipped, the rest is kept" + kept);
    store.keepBackup_ = true;
  }
  store.values_ = std::move(r.Text.Values);
  return store;
}

// The clear is recorded in memory on every path, so it counts for this session even when false is
// returned. True means that the file was written.
bool ProgressStore::RecordClear(const std::string& key, const formats::StageClear& clear,
                                std::string& error) {
  if (file_.empty()) {
    (void)values_.Record(key, clear);
    error = "there is no folder for the progress (neither XDG_DATA_HOME nor HOME is set)";
    return false;
  }
  std::error_code ec;
  if (!newer_ && !fs::is_directory(file_.parent_path(), ec)) {
    if (const std::string why = PrepareUserFolder(file_.parent_path()); !why.empty()) {
      (void)values_.Record(key, clear);
      error = file_.parent_path().string() + ": " + why;
      return false;
    }
  }
  // Held from reading to replacing: another game's clear written in
  // between would otherwise be written over with what this one read.
  const FolderLock lock(file_.parent_path());
  if (!newer_) {
    // The file may have changed since Load, so the newer mark and the backup need are worked out
    // again before anything is written.
    Reading now = Read(file_);
    if (now.Outcome == formats::BoundedRead::Read) {
      newer_ = now.Text.Newer;
      keepBackup_ = keepBackup_ || !now.Text.Warnings.empty();
      values_.Join(now.Text.Values);
    }
  }
  (void)values_.Record(key, clear);
  if (newer_) {
    error = file_.string() + ": written by a newer version of the game, so it is not written";
    return false;
  }
  formats::WriteOptions options;
  options.KeepBackup = keepBackup_;
  if (!formats::WriteFileSafely(file_, formats::FormatProgress(values_), options, error)) {
    return false;
  }
  // Reset only after a successful write, so a failed one still asks for the backup next time.
  keepBackup_ = false;
  return true;
}

}  // namespace zandolin::shell

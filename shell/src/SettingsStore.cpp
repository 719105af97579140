#include "zandolin/shell/SettingsStore.h"

#include <string>
#include <system_error>

#include "zandolin/formats/ReadLimits.h"
#include "zandolin/formats/SafeWrite.h"
#include "zandolin/shell/FolderLock.h"
#include "zandolin/shell/UserFolders.h"

namespace zandolin::shell {

namespace fs = std::filesystem;

fs::path ConfigFolder() { return UserFolder(UserFolderKind::Config); }

SettingsStore SettingsStore::Load(const fs::path& file, std::vector<std::string>& messages) {
  SettingsStore store;
  store.file_ = file;
  std::string reason;
  switch (formats::ReadBoundedFile(file, formats::kMaxSmallFileBytes, "a settings file", store.original_,
                                   reason)) {
    case formats::BoundedRead::Missing:
      return store;
    case formats::BoundedRead::TooLarge:
    case formats::BoundedRead::Unreadable:
      // Written over, the player's file would be lost; leave it alone.
      messages.push_back(file.string() + ": cannot be read (" + reason +
                         "); the defaults are used and it is not written");
      store.exists_ = true;
      store.readable_ = false;
      return store;
    case formats::BoundedRead::Read:
      break;
  }
  store.exists_ = true;
  store.text_ = SettingsText::Parse(store.original_);
  const std::size_t first = messages.size();
  for (const SettingsWarning& w : store.text_.Warnings()) {
    messages.push_back(file.string() + ":" + std::to_string(w.Line) + ": " + w.Reason);
  }
  formats::LimitWarnings(messages, first, file.string());
  store.keepBackup_ = !store.text_.Warnings().empty();
  return store;
}

bool SettingsStore::Save(const Settings& changed, std::string& error) {
  if (file_.empty()) {
    error = "there is no folder for settings (neither XDG_CONFIG_HOME nor HOME is set)";
    return false;
  }
  if (!readable_) {
    error = file_.string() + ": was not readable, so it is not written";
    return false;
  }
  if (!exists_) {
    text_ = SettingsText::Template();
    std::error_code ec;
    if (!fs::is_directory(file_.parent_path(), ec)) {
      if (const std::string why = PrepareUserFolder(file_.parent_path()); !why.empty()) {
        error = file_.parent_path().string() + ": " + why;
        return false;
      }
    }
  }
  const FolderLock lock(file_.parent_path());
  // Another game may have written the file since it was read here: only
  // this game's own changes go into what is on the disk now.
  SettingsText updated = text_;
  std::string now;
  std::string reason;
  if (formats::ReadBoundedFile(file_, formats::kMaxSmallFileBytes, "a settings file", now, reason) ==
          formats::BoundedRead::Read &&
      (!exists_ || now != original_)) {
    updated = SettingsText::Parse(now);
    updated.Apply(text_.Values(), changed);
  } else {
    updated.Update(changed);
  }
  // A file read with bad lines is kept as settings.ini.bak at its first
  // rewrite: the player may want back what the warnings were about.
  formats::WriteOptions options;
  options.KeepBackup = keepBackup_;
  if (!formats::WriteFileSafely(file_, updated.Text(), options, error)) {
    return false;
  }
  keepBackup_ = false;
  original_ = updated.Text();
  text_ = std::move(updated);
  exists_ = true;
  return true;
}

}  // namespace zandolin::shell

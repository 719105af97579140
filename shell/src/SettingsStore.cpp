#include "zandolin/shell/SettingsStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "zandolin/shell/UserFolders.h"

namespace zandolin::shell {

namespace fs = std::filesystem;

fs::path ConfigFolder() { return UserFolder(UserFolderKind::Config); }

SettingsStore SettingsStore::Load(const fs::path& file, std::vector<std::string>& messages) {
  SettingsStore store;
  store.file_ = file;
  std::error_code ec;
  const auto status = fs::status(file, ec);
  if (!fs::exists(status)) {
    return store;
  }
  store.exists_ = true;
  std::ifstream in(file, std::ios::binary);
  if (!fs::is_regular_file(status) || !in) {
    // Written over, the player's file would be lost; leave it alone.
    messages.push_back(file.string() + ": cannot be read; the defaults are used and it is not written");
    store.readable_ = false;
    return store;
  }
  store.original_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  store.text_ = SettingsText::Parse(store.original_);
  for (const SettingsWarning& w : store.text_.Warnings()) {
    messages.push_back(file.string() + ":" + std::to_string(w.Line) + ": " + w.Reason);
  }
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
    fs::create_directories(file_.parent_path(), ec);
    if (ec) {
      error = file_.parent_path().string() + ": cannot make the folder: " + ec.message();
      return false;
    }
  }
  if (keepBackup_) {
    // The player may want back what the warnings were about.
    fs::path backup = file_;
    backup += ".bak";
    if (!WriteFileAtomically(backup, original_, error)) {
      return false;
    }
    keepBackup_ = false;
  }
  SettingsText updated = text_;
  updated.Update(changed);
  if (!WriteFileAtomically(file_, updated.Text(), error)) {
    return false;
  }
  text_ = std::move(updated);
  exists_ = true;
  return true;
}

bool WriteFileAtomically(const fs::path& path, const std::string& bytes, std::string& error) {
  std::string temporary = path.string() + ".XXXXXX";
  const int fd = mkstemp(temporary.data());
  if (fd < 0) {
    error = path.string() + ": cannot write: " + std::strerror(errno);
    return false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n <= 0) {
      break;
    }
    done += static_cast<size_t>(n);
  }
  // mkstemp makes the file for its owner alone; a settings file is as
  // readable as any other the player makes.
  const mode_t mask = umask(0);
  umask(mask);
  const bool written = done == bytes.size() && fchmod(fd, 0666 & ~mask) == 0 && fsync(fd) == 0;
  const int saved = errno;
  const bool closed = close(fd) == 0;
  if (!written || !closed || rename(temporary.c_str(), path.c_str()) != 0) {
    error = path.string() + ": cannot write: " + std::strerror(written && closed ? errno : saved);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

}  // namespace zandolin::shell

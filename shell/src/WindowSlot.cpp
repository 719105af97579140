#include "zandolin/shell/WindowSlot.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <utility>

#include "zandolin/shell/UserFolders.h"

namespace zandolin::shell {

namespace fs = std::filesystem;

namespace {

// More games than this at once share the last slot's place.
constexpr int32_t kSlots = 16;

}  // namespace

fs::path WindowSlot::Folder() {
  // The runtime folder is the player's alone and emptied at logout, so the
  // slot files never pile up in a folder the player keeps.
  if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && runtime[0] == '/') {
    return fs::path(runtime) / "zandolin";
  }
  return UserFolder(UserFolderKind::State);
}

std::string WindowSlot::Screen() {
  for (const char* name : {"WAYLAND_DISPLAY", "DISPLAY"}) {
    if (const char* value = std::getenv(name); value != nullptr && value[0] != '\0') {
      return value;
    }
  }
  return {};
}

WindowSlot WindowSlot::Take(const fs::path& folder, std::string_view screen) {
  // The screen's name goes into a file name: only its plain characters.
  std::string tag;
  for (const char c : screen.substr(0, 64)) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '.' || c == '-' || c == '_';
    tag += plain ? c : '_';
  }
  WindowSlot slot;
  std::error_code ec;
  if (folder.empty() || (!fs::is_directory(folder, ec) && !PrepareUserFolder(folder).empty())) {
    return slot;
  }
  for (int32_t n = 0; n < kSlots; ++n) {
    const fs::path file = folder / ("window" + tag + "-" + std::to_string(n) + ".lock");
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
      return slot;
    }
    // The lock goes with the process: a game that crashed frees its slot.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      slot.fd_ = fd;
      slot.number_ = n;
      return slot;
    }
    ::close(fd);
  }
  slot.number_ = kSlots - 1;
  return slot;
}

WindowSlot::WindowSlot(WindowSlot&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), number_(std::exchange(other.number_, 0)) {}

WindowSlot& WindowSlot::operator=(WindowSlot&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) {
      ::close(fd_);
    }
    fd_ = std::exchange(other.fd_, -1);
    number_ = std::exchange(other.number_, 0);
  }
  return *this;
}

WindowSlot::~WindowSlot() {
  if (fd_ >= 0) {
    ::close(fd_);
  }
}

}  // namespace zandolin::shell

#pragma once
// Two games started together share the player's files: a game holds the
// file's folder locked from reading the file to replacing it, so neither
// writes over the other's change. The folder, not a lock file beside the
// player's files, so the folder gains nothing; where it cannot be locked the
// game writes as before rather than not at all.

#include <filesystem>

namespace zandolin::shell {

class FolderLock {
 public:
  // Waits until no other holder of folder's lock is left.
  explicit FolderLock(const std::filesystem::path& folder);
  ~FolderLock();
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  // False when the folder could not be locked (it is missing, or the file
  // system takes no locks): the writer goes on unguarded.
  [[nodiscard]] bool Held() const { return fd_ >= 0; }

 private:
  int fd_;
};

}  // namespace zandolin::shell

/*
 * Writes a set of files in three passes: every new content goes to NAME.tmp, then each file
 * already there is copied to NAME.bak through a temporary of its own, and then the new ones are
 * renamed into place. One Budget is shared by all the writes, so a pretended full disk can strike
 * in either of the first two passes. Failures end in giveUp, which removes the temporaries still
 * listed.
 */
#include "AtomicFiles.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

namespace zandolin::editor {
namespace {

// Counts bytes over all files of one ReplaceFiles call; without a fault it grants every request in
// full.
class Budget {
 public:
  explicit Budget(const std::optional<WriteFault>& fault) : fault_(fault) {}
  // How much of n bytes fits before the pretended disk is full.
  std::size_t Take(std::size_t n) {
    if (!fault_) {
      return n;
    }
    // The comparison comes first because the sizes are unsigned. With a limit of 10 and 8 used, a
    // request for 5 gets 2, and the next gets 0.
    const std::size_t room = fault_->BytesBeforeFull > used_ ? fault_->BytesBeforeFull - used_ : 0;
    const std::size_t taken = n < room ? n : room;
    used_ += taken;
    return taken;
  }

 private:
  std::optional<WriteFault> fault_;
  std::size_t used_ = 0;
};

// Closes the descriptor on every early return; -1 means there is nothing to close.
struct Descriptor {
  int Fd = -1;
  ~Descriptor() {
    if (Fd >= 0) {
      (void)::close(Fd);
    }
  }
};

// Returns true only once the bytes are written, synced and closed. On failure the partial file
// stays, for the caller to remove.
bool WriteWhole(const std::filesystem::path& path, const std::string& bytes, Budget& budget,
                std::string& error) {
  Descriptor d;
  d.Fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (d.Fd < 0) {
    error = path.string() + ": cannot write: " + std::strerror(errno);
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const std::size_t allowed = budget.Take(bytes.size() - done);
    if (allowed == 0) {
      error = path.string() + ": cannot write: " + std::strerror(ENOSPC);
      return false;
    }
    const ssize_t n = ::write(d.Fd, bytes.data() + done, allowed);
    if (n < 0) {
      // A signal interrupted the call before it wrote anything, so the same piece is tried again.
      if (errno == EINTR) {
        continue;
      }
      error = path.string() + ": cannot write: " + std::strerror(errno);
      return false;
    }
    // write may take less than it was offered; the loop goes on from there.
    done += static_cast<std::size_t>(n);
  }
  // On the disk before the rename makes it the file, or a crash could leave
  // an empty file under the real name.
  if (::fsync(d.Fd) != 0) {
    error = path.string() + ": cannot write: " + std::strerror(errno);
    return false;
  }
  // Given up by the guard first, so the descriptor is closed once and the result of close can be
  // checked.
  const int fd = d.Fd;
  d.Fd = -1;
  if (::close(fd) != 0) {
    error = path.string() + ": cannot write: " + std::strerror(errno);
    return false;
  }
  return true;
}

// Appends to the whole name, so Map1.txt gives Map1.txt.tmp in the same folder, where a rename
// needs no copying between file systems.
std::filesystem::path TemporaryPathOf(const std::filesystem::path& path) {
  std::filesystem::path temp = path;
  temp += ".tmp";
  return temp;
}

// A rename is recorded in the folder, so the folder is synced too. Failure is ignored, as the
// files are already in place.
void SyncFolder(const std::filesystem::path& path) {
  const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
  Descriptor d;
  d.Fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (d.Fd >= 0) {
    (void)::fsync(d.Fd);
  }
}

}  // namespace

std::filesystem::path BackupPathOf(const std::filesystem::path& path) {
  std::filesystem::path backup = path;
  backup += ".bak";
  return backup;
}

bool ReplaceFiles(const std::vector<FileWrite>& files, std::string& error,
                  const std::optional<WriteFault>& fault) {
  Budget budget(fault);
  std::vector<std::filesystem::path> temporaries;
  const auto giveUp = [&] {
    std::error_code ignored;
    for (const auto& t : temporaries) {
      std::filesystem::remove(t, ignored);
    }
    return false;
  };

  for (const FileWrite& f : files) {
    // Listed before the write, so a half-written temporary is removed as well.
    temporaries.push_back(TemporaryPathOf(f.Path));
    if (!WriteWhole(temporaries.back(), f.Bytes, budget, error)) {
      return giveUp();
    }
  }
  // The previous files are kept before anything replaces them.
  for (const FileWrite& f : files) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(f.Path, ec)) {
      continue;
    }
    std::ifstream in(f.Path, std::ios::binary);
    const std::string old((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Catches a file that could not be opened; without it an empty backup would replace a good
    // one.
    if (!in.good() && !in.eof()) {
      error = f.Path.string() + ": cannot read it to keep a backup";
      return giveUp();
    }
    const std::filesystem::path backup = BackupPathOf(f.Path);
    const std::filesystem::path backupTemp = TemporaryPathOf(backup);
    temporaries.push_back(backupTemp);
    if (!WriteWhole(backupTemp, old, budget, error)) {
      return giveUp();
    }
    std::filesystem::rename(backupTemp, backup, ec);
    if (ec) {
      error = backup.string() + ": cannot keep the backup: " + ec.message();
      return giveUp();
    }
    // The temporary now bears the backup's name, so it leaves the clean-up list.
    temporaries.pop_back();
  }
  for (const FileWrite& f : files) {
    std::error_code ec;
    std::filesystem::rename(TemporaryPathOf(f.Path), f.Path, ec);
    if (ec) {
      error = f.Path.string() + ": cannot replace it: " + ec.message();
      return giveUp();
    }
  }
  SyncFolder(files.empty() ? std::filesystem::path(".") : files.front().Path);
  return true;
}

}  // namespace zandolin::editor

#include "zandolin/formats/SafeWrite.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <system_error>

// Linux's file flags; where there are none (the WebAssembly build) no file is
// marked unchangeable.
#if __has_include(<linux/fs.h>)
#include <linux/fs.h>
#endif

namespace zandolin::formats {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxLinkHops = 40;
constexpr std::string_view kNewKind = ".new-";
constexpr std::string_view kOldKind = ".old-";
constexpr std::size_t kRandomLetters = 6;

class Descriptor {
 public:
  explicit Descriptor(int fd = -1) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) {
      (void)::close(fd_);
    }
  }
  [[nodiscard]] int Get() const { return fd_; }
  // Closes now, for the close's own error (a full disk can show there).
  [[nodiscard]] int Close() {
    const int fd = fd_;
    fd_ = -1;
    return ::close(fd);
  }

 private:
  int fd_;
};

std::string Reason(int error) { return std::strerror(error); }

// One file of a save, from the name asked for to the temporaries made.
struct Target {
  fs::path Asked;
  const std::string* Bytes = nullptr;
  fs::path Real;  // links followed
  fs::path Folder;
  std::string Name;
  bool Exists = false;
  struct stat Old {};
  fs::path NewTemporary;
  fs::path OldHeld;
  bool Replaced = false;
};

// The file a link chain ends at, or nothing when the chain is broken off by
// an error (not by a missing last file: that one is made).
bool FollowLinks(Target& t, std::string& error) {
  fs::path p = t.Asked;
  for (int hop = 0;; ++hop) {
    struct stat st {};
    if (::lstat(p.c_str(), &st) != 0) {
      if (errno != ENOENT) {
        error = t.Asked.string() + ": cannot write: " + Reason(errno);
        return false;
      }
      t.Exists = false;
      break;
    }
    if (S_ISLNK(st.st_mode)) {
      std::error_code ec;
      const fs::path to = fs::read_symlink(p, ec);
      if (ec || hop == kMaxLinkHops) {
        error = t.Asked.string() + ": cannot write: " + (ec ? ec.message() : Reason(ELOOP));
        return false;
      }
      p = to.is_absolute() ? to : p.parent_path() / to;
      continue;
    }
    if (S_ISDIR(st.st_mode)) {
      error = t.Asked.string() + ": cannot write: a folder stands in its place";
      return false;
    }
    if (!S_ISREG(st.st_mode)) {
      error = t.Asked.string() + ": cannot write: it is not a regular file";
      return false;
    }
    t.Exists = true;
    t.Old = st;
    break;
  }
  t.Real = p;
  t.Folder = p.has_parent_path() ? p.parent_path() : fs::path(".");
  t.Name = p.filename().string();
  return true;
}

// chattr's immutable and append-only flags make the rename fail only once
// earlier files were renamed already; asked here, before anything changes.
bool MarkedUnchangeable(const fs::path& path) {
  const Descriptor d(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC));
  if (d.Get() < 0) {
    return false;
  }
#ifdef FS_IOC_GETFLAGS
  int flags = 0;
  if (::ioctl(d.Get(), FS_IOC_GETFLAGS, &flags) != 0) {
    return false;  // a file system without such flags
  }
  return (static_cast<unsigned>(flags) & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
#else
  return false;
#endif
}

// Whether path may be renamed over: missing, or a file (or link) that is not
// marked unchangeable. The reason otherwise.
std::string WhyNotReplaceable(const fs::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) {
    return {};
  }
  if (S_ISDIR(st.st_mode)) {
    return "a folder stands in its place";
  }
  if (S_ISREG(st.st_mode) && MarkedUnchangeable(path)) {
    return "the file is marked immutable or append-only (chattr)";
  }
  return {};
}

bool Check(Target& t, bool keepBackup, std::string& error) {
  if (!FollowLinks(t, error)) {
    return false;
  }
  struct stat folder {};
  if (::stat(t.Folder.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
    error = t.Asked.string() + ": cannot write: the folder " + t.Folder.string() + " is not there";
    return false;
  }
  if (!FolderWritable(t.Folder)) {
    error = t.Asked.string() + ": cannot write: " + Reason(EACCES);
    return false;
  }
  if (t.Exists) {
    if (const std::string why = WhyNotReplaceable(t.Real); !why.empty()) {
      error = t.Asked.string() + ": cannot replace it: " + why;
      return false;
    }
  }
  if (keepBackup && t.Exists) {
    const fs::path backup = BackupPathOf(t.Real);
    if (const std::string why = WhyNotReplaceable(backup); !why.empty()) {
      error = backup.string() + ": cannot keep the backup: " + why;
      return false;
    }
  }
  return true;
}

bool IsOurTemporaryOf(std::string_view entry, const std::string& name) {
  if (entry.size() != 1 + name.size() + kNewKind.size() + kRandomLetters || entry[0] != '.' ||
      entry.substr(1, name.size()) != name) {
    return false;
  }
  const std::string_view kind = entry.substr(1 + name.size(), kNewKind.size());
  return kind == kNewKind || kind == kOldKind;
}

// What a killed save of this file left behind. Only regular files of our
// pattern: a link or a folder of such a name is not ours to remove.
void RemoveStaleTemporaries(const Target& t) {
  DIR* dir = ::opendir(t.Folder.c_str());
  if (dir == nullptr) {
    return;
  }
  std::vector<fs::path> stale;
  while (const dirent* e = ::readdir(dir)) {
    if (!IsOurTemporaryOf(e->d_name, t.Name)) {
      continue;
    }
    const fs::path path = t.Folder / e->d_name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      stale.push_back(path);
    }
  }
  (void)::closedir(dir);
  for (const fs::path& path : stale) {
    (void)::unlink(path.c_str());
  }
}

mode_t NewFileMode() {
  // The umask can only be read by setting it; the program runs its saves on
  // one thread.
  const mode_t mask = ::umask(0);
  (void)::umask(mask);
  return 0666 & ~mask;
}

int Injected(const WriteOptions& options, WriteStep step, const Target& t) {
  return options.Fault ? options.Fault(step, t.Asked) : 0;
}

bool WriteAll(int fd, std::string_view bytes, int injected) {
  if (injected != 0) {
    // A disk that fills part way: half of it written, then the error.
    (void)::write(fd, bytes.data(), bytes.size() / 2);
    errno = injected;
    return false;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

bool WriteNew(Target& t, const WriteOptions& options, std::string& error) {
  const auto fail = [&](int e) {
    error = t.Asked.string() + ": cannot write: " + Reason(e);
    return false;
  };
  if (const int e = Injected(options, WriteStep::MakeTemporary, t)) {
    return fail(e);
  }
  std::string pattern = (t.Folder / ("." + t.Name + std::string(kNewKind) + "XXXXXX")).string();
  // mkostemp opens with O_CREAT | O_EXCL: a name that is taken, by a link
  // or anything else, is passed over for another.
  Descriptor d(::mkostemp(pattern.data(), O_CLOEXEC));
  if (d.Get() < 0) {
    return fail(errno);
  }
  t.NewTemporary = pattern;
  if (t.Exists) {
    if (::geteuid() == 0 && (t.Old.st_uid != 0 || t.Old.st_gid != 0)) {
      // Root saving a player's file leaves it the player's.
      (void)::fchown(d.Get(), t.Old.st_uid, t.Old.st_gid);
    }
    (void)::fchmod(d.Get(), t.Old.st_mode & 07777);
  } else {
    // mkostemp makes the file for its owner alone.
    (void)::fchmod(d.Get(), NewFileMode());
  }
  if (!WriteAll(d.Get(), *t.Bytes, Injected(options, WriteStep::Write, t))) {
    return fail(errno);
  }
  // On the disk before the rename makes it the file, or a crash could leave
  // an empty file under the real name.
  if (const int e = Injected(options, WriteStep::Sync, t)) {
    return fail(e);
  }
  if (::fsync(d.Get()) != 0 || d.Close() != 0) {
    return fail(errno);
  }
  return true;
}

std::string RandomLetters() {
  static constexpr std::string_view kLetters =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::random_device device;
  std::uniform_int_distribution<std::size_t> pick(0, kLetters.size() - 1);
  std::string s;
  for (std::size_t i = 0; i < kRandomLetters; ++i) {
    s += kLetters[pick(device)];
  }
  return s;
}

bool CopyInto(const fs::path& from, int to) {
  const Descriptor in(::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (in.Get() < 0) {
    return false;
  }
  std::array<char, 65536> chunk{};
  for (;;) {
    const ssize_t n = ::read(in.Get(), chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return false;
    }
    if (n == 0) {
      return true;
    }
    if (!WriteAll(to, std::string_view(chunk.data(), static_cast<std::size_t>(n)), 0)) {
      return false;
    }
  }
}

// The old file under a temporary name, so it can be put back or become the
// backup once the new one is in place. A second name for the same file where
// the file system has them; a copy where it does not.
bool HoldOld(Target& t, const WriteOptions& options, std::string& error) {
  const auto fail = [&](int e) {
    error = t.Asked.string() + ": cannot keep the old file while replacing it: " + Reason(e);
    return false;
  };
  if (const int e = Injected(options, WriteStep::HoldOld, t)) {
    return fail(e);
  }
  for (int attempt = 0; attempt < 100; ++attempt) {
    const fs::path held = t.Folder / ("." + t.Name + std::string(kOldKind) + RandomLetters());
    if (::link(t.Real.c_str(), held.c_str()) == 0) {
      t.OldHeld = held;
      return true;
    }
    if (errno != EEXIST) {
      break;
    }
  }
  std::string pattern = (t.Folder / ("." + t.Name + std::string(kOldKind) + "XXXXXX")).string();
  Descriptor d(::mkostemp(pattern.data(), O_CLOEXEC));
  if (d.Get() < 0) {
    return fail(errno);
  }
  t.OldHeld = pattern;
  (void)::fchmod(d.Get(), t.Old.st_mode & 07777);
  if (!CopyInto(t.Real, d.Get()) || ::fsync(d.Get()) != 0 || d.Close() != 0) {
    return fail(errno);
  }
  return true;
}

void SyncFolder(const fs::path& folder) {
  const Descriptor d(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (d.Get() >= 0) {
    (void)::fsync(d.Get());
  }
}

void RemoveTemporaries(const std::vector<Target>& targets) {
  for (const Target& t : targets) {
    for (const fs::path* p : {&t.NewTemporary, &t.OldHeld}) {
      if (!p->empty()) {
        (void)::unlink(p->c_str());
      }
    }
  }
}

}  // namespace

fs::path BackupPathOf(const fs::path& path) {
  fs::path backup = path;
  backup += ".bak";
  return backup;
}

bool WriteFileSafely(const fs::path& path, std::string_view bytes, const WriteOptions& options,
                     std::string& error) {
  return WriteFilesTogether({{path, std::string(bytes)}}, options, error);
}

bool WriteFilesTogether(const std::vector<FileWrite>& files, const WriteOptions& options,
                        std::string& error) {
  std::vector<Target> targets(files.size());
  std::set<fs::path> reals;
  for (std::size_t i = 0; i < files.size(); ++i) {
    targets[i].Asked = files[i].Path;
    targets[i].Bytes = &files[i].Bytes;
    if (!Check(targets[i], options.KeepBackup, error)) {
      return false;
    }
    if (!reals.insert(targets[i].Real.lexically_normal()).second) {
      error = files[i].Path.string() + ": cannot write: the same file is named twice in one save";
      return false;
    }
  }
  for (const Target& t : targets) {
    RemoveStaleTemporaries(t);
  }
  // Only a save of several files needs the old ones to put back.
  const bool holdOld = options.KeepBackup || targets.size() > 1;
  for (Target& t : targets) {
    if (!WriteNew(t, options, error) || (holdOld && t.Exists && !HoldOld(t, options, error))) {
      RemoveTemporaries(targets);
      return false;
    }
  }

  for (std::size_t i = 0; i < targets.size(); ++i) {
    Target& t = targets[i];
    int e = Injected(options, WriteStep::Rename, t);
    if (e == 0 && ::rename(t.NewTemporary.c_str(), t.Real.c_str()) != 0) {
      e = errno;
    }
    if (e == 0) {
      t.Replaced = true;
      t.NewTemporary.clear();
      continue;
    }
    error = t.Asked.string() + ": cannot replace it: " + Reason(e);
    // Put back those already replaced, newest first.
    for (std::size_t j = i; j-- > 0;) {
      Target& done = targets[j];
      const int back =
          done.Exists ? ::rename(done.OldHeld.c_str(), done.Real.c_str()) : ::unlink(done.Real.c_str());
      if (back == 0) {
        done.OldHeld.clear();
      } else {
        error +=
            "; " + done.Asked.string() + " was replaced already and cannot be put back: " + Reason(errno);
      }
    }
    RemoveTemporaries(targets);
    for (const Target& other : targets) {
      SyncFolder(other.Folder);
    }
    return false;
  }

  // Only now is the old file's place as the backup earned.
  for (Target& t : targets) {
    if (options.KeepBackup && !t.OldHeld.empty() &&
        ::rename(t.OldHeld.c_str(), BackupPathOf(t.Real).c_str()) == 0) {
      t.OldHeld.clear();
    }
  }
  RemoveTemporaries(targets);
  std::set<fs::path> folders;
  for (const Target& t : targets) {
    if (folders.insert(t.Folder).second) {
      SyncFolder(t.Folder);
    }
  }
  return true;
}

int CreateNewFile(const fs::path& path, std::string& error) {
  const fs::path folder = path.has_parent_path() ? path.parent_path() : fs::path(".");
  if (!FolderWritable(folder)) {
    error = path.string() + ": " + Reason(EACCES);
    errno = EACCES;
    return -1;
  }
  // O_EXCL with O_CREAT never follows a link at the name, and O_NOFOLLOW says
  // so twice.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (fd < 0) {
    const int e = errno;
    error = path.string() + ": " + Reason(e);
    errno = e;  // a caller tries another name on EEXIST
  }
  return fd;
}

bool FolderWritable(const fs::path& folder) {
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    return false;
  }
  // access() answers yes to root for any folder on a writable file system;
  // the bits say what the folder's owner meant.
  mode_t bit = S_IWOTH;
  if (st.st_uid == ::geteuid()) {
    bit = S_IWUSR;
  } else if (st.st_gid == ::getegid()) {
    bit = S_IWGRP;
  }
  return (st.st_mode & bit) != 0 && ::access(folder.c_str(), W_OK | X_OK) == 0;
}

}  // namespace zandolin::formats

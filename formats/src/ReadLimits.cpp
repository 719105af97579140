/*
 * Reads a whole file into memory under a size cap, and cuts a list of warnings down to a fixed
 * count per file. The reader opens first and then checks the descriptor it holds, so type, size
 * and bytes come from one file even if the path is swapped meanwhile. A reason is filled in for
 * Unreadable and TooLarge; Missing leaves it alone.
 */
#include "zandolin/formats/ReadLimits.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace zandolin::formats {

std::string TooLargeReason(std::uint64_t size, std::size_t limit, const char* what) {
  // The shift rounds down: a limit of 1572864 bytes is shown as 1 MB.
  const std::string megabytes = std::to_string(limit >> 20) + " MB";
  return std::to_string(size) + " bytes, more than the " + megabytes + " " + what + " may have";
}

BoundedRead ReadBoundedFile(const std::filesystem::path& path, std::size_t limit, const char* what,
                            std::string& bytes, std::string& reason) {
  bytes.clear();
  // O_NONBLOCK: a pipe put in the file's place must not hold the program up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) {
      return BoundedRead::Missing;
    }
    reason = std::strerror(errno);
    return BoundedRead::Unreadable;
  }
  struct stat st {};
  const auto done = [fd](BoundedRead r) {
    (void)::close(fd);
    return r;
  };
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    reason = S_ISDIR(st.st_mode) ? "it is a folder" : "it is not a regular file";
    return done(BoundedRead::Unreadable);
  }
  if (static_cast<std::uint64_t>(st.st_size) > limit) {
    reason = TooLargeReason(static_cast<std::uint64_t>(st.st_size), limit, what);
    return done(BoundedRead::TooLarge);
  }
  // The size can change under us; never more than the limit is read.
  bytes.resize(limit + 1);
  // The buffer is one byte longer than the limit: with a limit of 10, an eleventh byte proves the
  // file too large without reading the rest.
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      reason = std::strerror(errno);
      bytes.clear();
      return done(BoundedRead::Unreadable);
    }
    if (n == 0) {
      break;
    }
    got += static_cast<std::size_t>(n);
  }
  if (got > limit) {
    reason = TooLargeReason(got, limit, what);
    bytes.clear();
    return done(BoundedRead::TooLarge);
  }
  bytes.resize(got);
  return done(BoundedRead::Read);
}

// Messages before index from belong to earlier work and stay. With 3 over the cap, the last 3 give
// way to one line, "3 more problems in ...".
void LimitWarnings(std::vector<std::string>& messages, std::size_t from, const std::string& file) {
  if (messages.size() <= from + kMaxWarningsPerFile) {
    return;
  }
  const std::size_t more = messages.size() - from - kMaxWarningsPerFile;
  messages.resize(from + kMaxWarningsPerFile);
  messages.push_back(std::to_string(more) + " more problems in " + file);
}

}  // namespace zandolin::formats

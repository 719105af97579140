/*
 * Finds the folder of the running program through Linux's /proc/self/exe, giving an empty string
 * on failure.
 */
#include <unistd.h>

#include <array>
#include <string>

#include "zandolin/platform/VideoLog.h"

namespace zandolin::platform {

std::string ProgramFolder() {
  std::array<char, 4096> buffer{};
  const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) {
    return {};
  }
  std::string path(buffer.data(), static_cast<size_t>(n));
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {};
  }
  // The slash is kept: /opt/x/run gives /opt/x/.
  return path.substr(0, slash + 1);
}

}  // namespace zandolin::platform

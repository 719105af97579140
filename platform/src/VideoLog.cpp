#include "zandolin/platform/VideoLog.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <optional>
#include <utility>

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
  return path.substr(0, slash + 1);
}

namespace {
std::optional<std::string>& ChosenLogFolder() {
  static std::optional<std::string> folder;
  return folder;
}
}  // namespace

void SetDeviceLogFolder(std::string folder) { ChosenLogFolder() = std::move(folder); }

DeviceLog::DeviceLog() {
  const std::string folder = ChosenLogFolder().value_or(ProgramFolder());
  if (!folder.empty()) {
    path_ = folder + kDeviceLogName;
  }
}
DeviceLog::DeviceLog(std::string path) : path_(std::move(path)) {}

void DeviceLog::Write(std::string_view line) {
  if (path_.empty()) {
    return;
  }
  // The first line of a run replaces whatever an earlier run left.
  std::FILE* f = std::fopen(path_.c_str(), started_ ? "ab" : "wb");
  started_ = true;
  if (f == nullptr) {
    return;
  }
  std::fwrite(line.data(), 1, line.size(), f);
  std::fputc('\n', f);
  std::fclose(f);
}

}  // namespace zandolin::platform

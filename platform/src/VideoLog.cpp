/*
 * Writes the device log line by line, closing the file after each so that nothing waits in a
 * buffer; the folder must be chosen before a DeviceLog is default-constructed, which fixes its
 * path.
 */
#include "zandolin/platform/VideoLog.h"

#include <cstdio>
#include <optional>
#include <utility>

namespace zandolin::platform {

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
    // Folder and name are joined as they stand, with no separator added.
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

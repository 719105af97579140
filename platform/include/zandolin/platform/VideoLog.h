#pragma once
// The device's debug log "DGCarad_DebugLog.txt", in the program's folder
// unless the program has chosen another (SetDeviceLogFolder): the device's
// progress and failures, one line each. The first line written starts the
// file afresh, so each run leaves only its own log. A log that cannot be
// written is silently skipped; it is never a reason to fail.

#include <string>
#include <string_view>

namespace zandolin::platform {

inline constexpr const char* kDeviceLogName = "DGCarad_DebugLog.txt";

class DeviceLog {
 public:
  // The log in the folder chosen for it, by default beside the running
  // program. No folder at all: nothing is written.
  DeviceLog();
  explicit DeviceLog(std::string path);

  void Write(std::string_view line);
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::string path_;
  bool started_ = false;
};

// Where logs made from now on go: a folder with a trailing slash, or empty
// for no log at all. Set once at start-up, before the device is made.
void SetDeviceLogFolder(std::string folder);

// The folder of the running program (from /proc/self/exe), with a trailing
// slash; empty when it cannot be found.
[[nodiscard]] std::string ProgramFolder();

}  // namespace zandolin::platform

/*
 * Writes a session's key events to a replay file as they happen, and limits how many such files a
 * folder holds. A recorder comes from Create or CreateInFolder, and its writing methods all go
 * through WriteLine. RecordingName, IsRecordingName and PruneRecordings depend on one name format
 * and must change together.
 */
#include "zandolin/shell/Recording.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <regex>
#include <system_error>
#include <vector>

#include "zandolin/formats/SafeWrite.h"

namespace zandolin::shell {

namespace fs = std::filesystem;

namespace {

void Warn(const std::string& text) {
  std::fprintf(stderr, "zandolin: %s\n", text.c_str());
  std::fflush(stderr);
}

}  // namespace

// Opening with "wb" empties a file already at this path, unlike CreateInFolder, which passes over
// it.
std::optional<ReplayRecorder> ReplayRecorder::Create(const std::string& path, std::string& error) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  return ReplayRecorder(f, path);
}

std::optional<ReplayRecorder> ReplayRecorder::CreateInFolder(const fs::path& folder, std::time_t when,
                                                             std::string& error) {
  // Stops at 999 because IsRecordingName accepts at most three digits after the stamp.
  for (int sequence = 1; sequence < 1000; ++sequence) {
    const fs::path path = folder / RecordingName(when, sequence);
    // Made exclusively: a file already there, ours or not, or a link, is
    // never written over or through.
    const int fd = formats::CreateNewFile(path, error);
    if (fd < 0) {
      // Depends on errno still being the one from the failed creation, so no call may come
      // between.
      if (errno == EEXIST) {
        continue;
      }
      return std::nullopt;
    }
    std::FILE* f = ::fdopen(fd, "wb");
    if (f == nullptr) {
      error = path.string() + ": " + std::strerror(errno);
      ::close(fd);
      return std::nullopt;
    }
    return ReplayRecorder(f, path.string());
  }
  error = (folder / RecordingName(when)).string() + ": too many recordings of the same second";
  return std::nullopt;
}

void ReplayRecorder::WriteLine(const std::string& line) {
  if (failed_) {
    return;
  }
  // Flushed line by line, so that a crash loses at most the line being written.
  if (std::fputs(line.c_str(), file_.get()) < 0 || std::fflush(file_.get()) != 0) {
    // After the first failure nothing more is written, and the warning appears once.
    failed_ = true;
    Warn(path_ + ": cannot write the recording: " + std::strerror(errno) +
         "; the game plays on without recording");
  }
}

void ReplayRecorder::WriteMode(formats::ReplayMode mode) {
  // Write formats events by this mode, so the mode has to be written before them.
  mode_ = mode;
  WriteLine(formats::FormatReplayMode(mode) + "\n");
}

void ReplayRecorder::Write(const formats::ReplayEvent& event) {
  WriteLine(formats::FormatReplayEvent(event, mode_) + "\n");
}

void ReplayRecorder::Comment(const std::string& text) { WriteLine("# " + text + "\n"); }

std::string RecordingName(std::time_t when, int sequence) {
  std::tm local{};
  (void)::localtime_r(&when, &local);
  char stamp[32];
  (void)std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  std::string name = std::string("zandolin-") + stamp;
  if (sequence > 1) {
    name += "-" + std::to_string(sequence);
  }
  return name + ".replay";
}

bool IsRecordingName(const std::string& name) {
  static const std::regex pattern(R"(zandolin-\d{4}-\d{2}-\d{2}-\d{6}(-[1-9]\d{0,2})?\.replay)");
  return std::regex_match(name, pattern);
}

// Removes the oldest recordings beyond keep. Spared names are neither removed nor counted.
void PruneRecordings(const fs::path& folder, size_t keep, const std::set<std::string>& spared) {
  struct Recording {
    std::string Stamp;
    int Sequence;
    fs::path Path;
    bool operator<(const Recording& o) const {
      // Compared as numbers: as text, "-10" would come before "-9".
      return Stamp != o.Stamp ? Stamp < o.Stamp : Sequence < o.Sequence;
    }
  };
  std::vector<Recording> ours;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // The entry itself, not what a link points to: a link or a folder of our
    // name is not a recording, takes no place and is never removed.
    std::error_code typeError;
    if (IsRecordingName(name) && spared.count(name) == 0 &&
        fs::is_regular_file(it->symlink_status(typeError))) {
      // The stamp is the first 26 characters; "-N" after it counts the
      // sessions begun in that second.
      const size_t dot = name.rfind('.');
      // Without a suffix the dot is at 26 and the sequence is 1. With "-12" the dot is at 29, and
      // substr(27, 2) gives "12".
      const int sequence = dot > 26 ? std::stoi(name.substr(27, dot - 27)) : 1;
      ours.push_back({name.substr(0, 26), sequence, it->path()});
    }
  }
  if (ours.size() <= keep) {
    return;
  }
  std::sort(ours.begin(), ours.end());
  // With five files and keep at 3, this removes indices 0 and 1, the oldest.
  for (size_t i = 0; i + keep < ours.size(); ++i) {
    std::error_code removeError;
    fs::remove(ours[i].Path, removeError);
  }
}

}  // namespace zandolin::shell

#pragma once
// Writing a session's keys as a replay while it is played: each line is
// flushed as it is written, so a crash or a power cut leaves every event up
// to the last one written (at worst a torn last line, which the replay
// reader skips). A write that fails, a full disk, costs one warning and ends
// the recording; the game plays on.
//
// Windowed sessions are recorded on their own into the player's data folder
// (<data home>/zandolin/replays) under the date and time they started; the
// newest kKeptRecordings of those are kept, and besides them every
// recording the player's progress keeps as a best clear. A session that
// never played a frame is not kept and pushes out nothing. Other files in
// that folder are never touched.

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "zandolin/formats/Replay.h"

namespace zandolin::shell {

inline constexpr size_t kKeptRecordings = 50;

class ReplayRecorder {
 public:
  // Writes to path, made or emptied now. Nothing, with error set, when it
  // cannot be opened for writing.
  [[nodiscard]] static std::optional<ReplayRecorder> Create(const std::string& path, std::string& error);
  // A new recording in folder named for when, never replacing a file. It
  // pushes out no older one: that is PruneRecordings', once the session has
  // played.
  [[nodiscard]] static std::optional<ReplayRecorder> CreateInFolder(const std::filesystem::path& folder,
                                                                    std::time_t when, std::string& error);

  // The line naming the game played; written first, before any event.
  void WriteMode(formats::ReplayMode mode);
  void Write(const formats::ReplayEvent& event);
  // A comment line ("# text").
  void Comment(const std::string& text);
  [[nodiscard]] const std::string& Path() const { return path_; }
  // True once a write has failed; nothing more is written.
  [[nodiscard]] bool Failed() const { return failed_; }

 private:
  struct Closer {
    void operator()(std::FILE* f) const { (void)std::fclose(f); }
  };
  ReplayRecorder(std::FILE* file, std::string path) : file_(file), path_(std::move(path)) {}
  void WriteLine(const std::string& line);

  std::unique_ptr<std::FILE, Closer> file_;
  std::string path_;
  formats::ReplayMode mode_ = formats::ReplayMode::Unnamed;
  bool failed_ = false;
};

// "zandolin-2026-12-15-103105.replay" for a session started then (local
// time); names of one second get "-2", "-3", ... before the extension.
[[nodiscard]] std::string RecordingName(std::time_t when, int sequence = 1);
// True for the names RecordingName makes, and only those.
[[nodiscard]] bool IsRecordingName(const std::string& name);
// Removes our recordings in folder beyond the newest keep (by name, which
// sorts by time). Only regular files of our name count and are removed:
// other files, links and folders stay and take no place, and so do the
// names in spared (the best clears' recordings).
void PruneRecordings(const std::filesystem::path& folder, size_t keep,
                     const std::set<std::string>& spared = {});

}  // namespace zandolin::shell

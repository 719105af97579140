#pragma once
// "Prove it can be cleared": zandolin_solve run on the stage as it stands in
// the editor, in a process of its own so the editor stays responsive and the
// search can be stopped at any moment.

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace zandolin::editor {

class Proof {
 public:
  enum class Status : uint8_t { Idle, Running, Found, NotFound, Failed, Cancelled };

  Proof() = default;
  ~Proof();
  Proof(const Proof&) = delete;
  Proof& operator=(const Proof&) = delete;

  // Starts the search on a copy of dataDir in which stage `stage` has the
  // given texts. solver is the zandolin_solve program. When the last search
  // of the same stage found a way, the new one starts from that way, up to
  // shortly before the first frame the edit since then changes.
  [[nodiscard]] bool Start(const std::filesystem::path& solver, const std::filesystem::path& dataDir,
                           int32_t stage, const std::string& mapText, const std::string& enemyText,
                           std::string& error);

  // Reads what the search said since the last call; call once a frame.
  void Poll();
  void Cancel();

  [[nodiscard]] Status State() const { return status_; }
  // The latest progress line, or the result line once finished.
  [[nodiscard]] const std::string& Message() const { return message_; }
  // When found: the replay, from program start.
  [[nodiscard]] const std::string& Replay() const { return replay_; }
  // The copy of the data folder the search ran on (the replay plays there).
  [[nodiscard]] const std::filesystem::path& Folder() const { return folder_; }
  [[nodiscard]] int32_t Stage() const { return stage_; }

  // zandolin_solve beside the editor program, or beside it in the build tree.
  [[nodiscard]] static std::filesystem::path FindSolver();

 private:
  void Finish(int exitStatus);
  void Clean();
  void CleanEarlier();

  Status status_ = Status::Idle;
  pid_t child_ = -1;
  int output_ = -1;  // the child's standard output and error
  std::string pending_;
  std::string lastLine_;
  std::string message_;
  std::string replay_;
  std::filesystem::path folder_;
  int32_t stage_ = 0;
  // The folder of the last search of stage earlierStage_ that found a way,
  // with its replay: kept for the next search of that stage to start from.
  std::filesystem::path earlier_;
  int32_t earlierStage_ = 0;
};

}  // namespace zandolin::editor

/*
 * Runs the solver as a child process on a temporary copy of the data folder and follows it without
 * blocking the editor. Start builds the folder from links plus the two edited stage files, spawns
 * the child and connects its output to a pipe; Poll then reads that pipe, turns lines into
 * messages and, once the child has ended, lets Finish load the replay and set the result. The
 * folder of a successful search can be kept as the starting point for the next one on the same
 * stage. Cancel has to come before a folder is removed, since the child may still be working in
 * it.
 */
#include "Proof.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

// POSIX leaves this declaration to the program; passing it on gives the child the editor's own
// environment.
extern char** environ;

namespace zandolin::editor {
namespace {

namespace fs = std::filesystem;

// Changes just A to Z, so the comparison of names doesn't depend on the locale.
std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return s;
}

bool Write(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  return static_cast<bool>(out);
}

}  // namespace

// The child is stopped and waited for first, so that it can't go on writing into folders being
// removed.
Proof::~Proof() {
  Cancel();
  Clean();
  CleanEarlier();
}

// Looks beside the editor first, then in a sibling folder: for an editor at /b/editor/x that is
// /b/solver/zandolin_solve. Failing both, the bare name is returned, which posix_spawnp looks up
// in PATH.
fs::path Proof::FindSolver() {
  std::error_code ec;
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    for (const fs::path& candidate : {self.parent_path() / "zandolin_solve",
                                      self.parent_path().parent_path() / "solver" / "zandolin_solve"}) {
      if (fs::is_regular_file(candidate, ec)) {
        return candidate;
      }
    }
  }
  return "zandolin_solve";  // from PATH
}

bool Proof::Start(const fs::path& solver, const fs::path& dataDir, int32_t stage, const std::string& mapText,
                  const std::string& enemyText, std::string& error) {
  Cancel();
  // The last way found becomes the earlier one, and its folder is kept because the new search
  // reads the replay and the stage files in it. After a search that was stopped or found nothing,
  // just that search's folder goes, and an earlier way for the same stage stays usable.
  if (status_ == Status::Found && stage_ == stage && !folder_.empty()) {
    CleanEarlier();
    earlier_ = folder_;
    earlierStage_ = stage_;
    folder_.clear();
  } else {
    Clean();
  }
  if (earlierStage_ != stage) {
    CleanEarlier();
  }
  stage_ = stage;
  message_.clear();
  replay_.clear();
  // mkdtemp replaces the six X in place, so the string must be writable and afterwards holds the
  // real path.
  std::string pattern = (fs::temp_directory_path() / "zandolin-proof-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) {
    error = std::string("cannot make a folder for the search: ") + std::strerror(errno);
    return false;
  }
  folder_ = pattern;
  // Every file of the data folder but this stage's two, which are the
  // editor's: the search starts at the title like the game, so the stages
  // before it must be there.
  const std::string mapName = Lower("Map" + std::to_string(stage) + ".txt");
  const std::string enemyName = Lower("Enemy" + std::to_string(stage) + ".txt");
  std::error_code ec;
  // A relative link target would be looked up from the temporary folder, so the path is made
  // absolute before linking.
  const fs::path source = fs::absolute(dataDir, ec);
  for (fs::directory_iterator it(source, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // This stage's files are skipped in any letter case. Were they linked, the writes below could
    // go through the link and overwrite the stage in the data folder.
    if (Lower(name) == mapName || Lower(name) == enemyName || name == "replays") {
      continue;
    }
    // A separate error code, as one entry that can't be linked must not end the walk over the
    // others.
    std::error_code linkError;
    fs::create_symlink(it->path(), folder_ / name, linkError);
  }
  if (!Write(folder_ / ("Map" + std::to_string(stage) + ".txt"), mapText) ||
      !Write(folder_ / ("Enemy" + std::to_string(stage) + ".txt"), enemyText)) {
    error = "cannot write the stage for the search into " + folder_.string();
    return false;
  }

  int pipeFds[2];
  if (pipe(pipeFds) != 0) {
    error = std::string("cannot start the search: ") + std::strerror(errno);
    return false;
  }
  // In the child, both standard output and standard error go into the pipe's writing end; its
  // reading end is closed there, as it belongs to the editor.
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
  std::vector<std::string> args{solver.string(),
                                "--data",
                                folder_.string(),
                                "--stage",
                                std::to_string(stage),
                                "--out",
                                (folder_ / "found.replay").string(),
                                "--verbose"};
  if (!earlier_.empty()) {
    args.insert(args.end(), {"--earlier-replay", (earlier_ / "found.replay").string(), "--earlier-data",
                             earlier_.string()});
  }
  // The pointers lead into the strings of args, so args must be complete by now and stay untouched
  // until the spawn. The list has to end with a null pointer.
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  // posix_spawnp returns the error number and needn't set errno, which is why the message below is
  // made from rc.
  const int rc = posix_spawnp(&child_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // The editor gives up its copy of the writing end; while it was open, the pipe would never
  // report its end.
  close(pipeFds[1]);
  if (rc != 0) {
    close(pipeFds[0]);
    // After a failed spawn the value is unspecified, and Cancel would send a signal to whatever it
    // names.
    child_ = -1;
    error = "cannot start " + solver.string() + ": " + std::strerror(rc);
    return false;
  }
  // Switched to non-blocking next, so that Poll can empty the pipe and return at once when nothing
  // is there.
  output_ = pipeFds[0];
  (void)fcntl(output_, F_SETFL, fcntl(output_, F_GETFL) | O_NONBLOCK);
  status_ = Status::Running;
  message_ = "searching...";
  return true;
}

void Proof::Poll() {
  if (status_ != Status::Running) {
    return;
  }
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(output_, buffer, sizeof buffer);
    // Zero is the end of the pipe, and a negative count mostly means that nothing is waiting;
    // either way this round of reading is over.
    if (n <= 0) {
      break;
    }
    pending_.append(buffer, static_cast<size_t>(n));
  }
  // Takes out whole lines and leaves an unfinished one for the next call: from "a\nsta" the
  // message becomes "a", and "sta" waits for its rest.
  for (size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
    const std::string line = pending_.substr(0, end);
    // The solver's verdict is the line naming the stage; the rest is progress.
    if (line.rfind("stage ", 0) == 0) {
      lastLine_ = line;
    }
    if (!line.empty()) {
      message_ = line;
    }
    pending_.erase(0, end + 1);
  }
  int status = 0;
  // With WNOHANG the call returns 0 while the child still runs. A child ended by a signal has no
  // exit status and is passed on as -1, which Finish counts as failed.
  if (waitpid(child_, &status, WNOHANG) == child_) {
    child_ = -1;
    Finish(WIFEXITED(status) ? WEXITSTATUS(status) : -1);
  }
}

// Exit status 0 counts as found only if the replay can be read and isn't empty; 1 means the search
// ended without a way, and anything else is a failure.
void Proof::Finish(int exitStatus) {
  close(output_);
  output_ = -1;
  if (exitStatus == 0) {
    std::ifstream in(folder_ / "found.replay", std::ios::binary);
    replay_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    status_ = replay_.empty() ? Status::Failed : Status::Found;
  } else {
    status_ = exitStatus == 1 ? Status::NotFound : Status::Failed;
  }
  if (!lastLine_.empty()) {
    message_ = lastLine_;
  }
}

void Proof::Cancel() {
  // The test matters beyond tidiness: kill with -1 would signal every process the user may reach.
  // The wait collects the child so that no zombie is left, and it blocks until the child has
  // ended. A search already finished keeps its status.
  if (child_ > 0) {
    kill(child_, SIGTERM);
    waitpid(child_, nullptr, 0);
    child_ = -1;
    status_ = Status::Cancelled;
    message_ = "stopped";
  }
  if (output_ >= 0) {
    close(output_);
    output_ = -1;
  }
}

void Proof::CleanEarlier() {
  if (!earlier_.empty()) {
    std::error_code ec;
    fs::remove_all(earlier_, ec);
    earlier_.clear();
  }
  earlierStage_ = 0;
}

// Errors are swallowed, as there is nobody to tell when clearing up. The path is cleared, so a
// second call does nothing.
void Proof::Clean() {
  if (!folder_.empty()) {
    std::error_code ec;
    fs::remove_all(folder_, ec);
    folder_.clear();
  }
}

}  // namespace zandolin::editor

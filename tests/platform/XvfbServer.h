/*
 * Runs Xvfb as a child process and learns its display number through a pipe. Start forks, hands
 * the pipe's write end to the server and waits for a full line; Display then gives the name, and
 * the destructor ends the child.
 */
#pragma once
// An X server (Xvfb) for one test, on a display number it picks itself, for
// the tests that open the real window.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace zandolin::testing {

inline bool OnPath(const std::string& program) {
  return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

class Xvfb {
 public:
  Xvfb() = default;
  // A copy would stop the same process a second time.
  Xvfb(const Xvfb&) = delete;
  Xvfb& operator=(const Xvfb&) = delete;

  // screen: WIDTHxHEIGHTxDEPTH of the server's one screen.
  bool Start(std::string& error, const std::string& screen = "1024x768x24") {
    int fds[2];
    if (pipe(fds) != 0) {
      error = "pipe failed";
      return false;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(fds[0]);
      const int null = open("/dev/null", O_WRONLY);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(fds[1]);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             "-noreset", static_cast<char*>(nullptr));
      // Reached only if execlp fails; the pipe then closes and Start reports the failure.
      _exit(127);
    }
    // With this end left open, the read below would never see the end of the pipe if the child
    // died.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // The number may come in pieces, so reading goes on to the newline: "99\n" becomes ":99". Each
    // wait lasts at most ten seconds.
    while (number.find('\n') == std::string::npos && poll(&p, 1, 10000) > 0) {
      char buf[32];
      const ssize_t n = read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, static_cast<size_t>(n));
    }
    close(fds[0]);
    if (number.find('\n') == std::string::npos) {
      error = "Xvfb did not start";
      return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));
    return true;
  }

  ~Xvfb() {
    // Without a child pid_ is -1, and kill with -1 would signal every process it may.
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

  const std::string& Display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace zandolin::testing

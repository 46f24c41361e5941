#pragma once
// A private X server (Xvfb) for tests and benchmarks that draw with real OpenGL: started on a free display
// number chosen by the server itself, with Mesa's software renderer, and stopped when this object goes.
// It sets DISPLAY for the process, so SDL opens its window there.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace vk::engine::testing {

class VirtualDisplay {
 public:
  explicit VirtualDisplay(int width = 1280, int height = 720) {
    int fds[2];
    if (::pipe(fds) != 0) {
      error_ = "no pipe for Xvfb";
      return;
    }
    std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::string fd = std::to_string(fds[1]);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      int devnull = ::open("/dev/null", O_WRONLY);
      if (devnull >= 0) {
        ::dup2(devnull, 1);
        ::dup2(devnull, 2);
      }
      ::execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(fds[1]);
    if (pid_ < 0) {
      ::close(fds[0]);
      error_ = "cannot start Xvfb";
      return;
    }
    // Xvfb writes the display number and a newline once it accepts clients.
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (::poll(&p, 1, 15000) > 0) {
      char c = 0;
      if (::read(fds[0], &c, 1) != 1) break;
      if (c == '\n') break;
      number.push_back(c);
    }
    ::close(fds[0]);
    if (number.empty()) {
      error_ = "Xvfb did not start (is the xvfb package installed?)";
      Stop();
      return;
    }
    display_ = ":" + number;
    ::setenv("DISPLAY", display_.c_str(), 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  }

  ~VirtualDisplay() { Stop(); }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  bool Ok() const { return !display_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& Display() const { return display_; }

 private:
  void Stop() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
      pid_ = -1;
    }
  }

  pid_t pid_ = -1;
  std::string display_;
  std::string error_;
};

}  // namespace vk::engine::testing

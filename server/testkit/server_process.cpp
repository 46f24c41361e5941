/*
 * Runs the server program as a child of the test and reports how it ended. An object covers a
 * server that keeps running: the constructor spawns it, WaitUntilListening learns the port from
 * its output, and Stop ends and reaps it. RunUntilExit covers runs expected to end by themselves,
 * such as a refused configuration. Both poll waitpid against a deadline, so a stuck child is
 * killed instead of blocking the tests.
 */
#include "server/testkit/server_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace vk::server::testkit {

namespace {

std::vector<std::string> CommandLine(const std::vector<std::string>& arguments, bool listenAnywhere) {
  std::vector<std::string> argv = {ServerProcess::BinaryPath()};
  if (listenAnywhere) {
    argv.push_back("--listen");
    // Port 0 lets the kernel choose a free port, so several servers can run side by side.
    argv.push_back("127.0.0.1:0");
  }
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  return argv;
}

}  // namespace

// The environment variable wins over the path compiled in; an empty value counts as unset.
std::string ServerProcess::BinaryPath() {
  if (const char* path = std::getenv("VK_SERVER_BIN"); path != nullptr && *path != '\0') return path;
  return VK_SERVER_BINARY;
}

ServerProcess::ServerProcess(const std::vector<std::string>& arguments, const ChildProcess::Environment& environment,
                             const std::string& logPath, bool wait)
    : logPath(logPath) {
  const ChildProcess::Spawned child = ChildProcess::Spawn(CommandLine(arguments, true), environment, logPath, true, true);
  pid = child.pid;
  stdoutPipe = child.stdoutPipe;
  // Without wait the port is not known until WaitUntilListening is called.
  if (wait) WaitUntilListening();
}

void ServerProcess::WaitUntilListening() {
  // The pipe is closed after the first wait, so a second call returns at once.
  if (stdoutPipe < 0) return;
  // The first line on standard output reads "vellimorsk-server listening on SCHEME://HOST:PORT".
  std::string line;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (line.find('\n') == std::string::npos) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Each poll gets only the time left, so the 30 seconds cover the whole line even if it arrives
    // in pieces.
    pollfd ready{stdoutPipe, POLLIN, 0};
    if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[256];
    const ssize_t got = read(stdoutPipe, buffer, sizeof buffer);
    // Zero means the child closed its output, usually because it exited; the check below then
    // reports it.
    if (got <= 0) break;
    line.append(buffer, static_cast<std::size_t>(got));
  }
  close(stdoutPipe);
  stdoutPipe = -1;
  // The last colon is the one before the port, since the scheme has a colon too. For a line ending
  // in ":4321", atoi reads 4321 and stops at the newline.
  const std::size_t colon = line.rfind(':');
  if (line.find("listening on") == std::string::npos || colon == std::string::npos) {
    // Called before throwing, because the destructor does not run when the constructor fails.
    Stop();
    throw std::runtime_error("vellimorsk-server did not start:\n" + Log());
  }
  port = std::atoi(line.c_str() + colon + 1);
}

ServerProcess::~ServerProcess() {
  Stop();
  if (stdoutPipe >= 0) close(stdoutPipe);
}

// Can be called again: once the child is reaped, pid is -1 and the stored exit code is returned.
int ServerProcess::Stop() {
  if (pid > 0) {
    kill(pid, SIGTERM);
    // A server that does not stop is a failure of its own, not a reason to hang the whole suite.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int status = 0;
    pid_t done = 0;
    while ((done = waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (done == pid) {
      // A child killed by SIGTERM itself, signal 15, gives 128 + 15 = 143.
      exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    } else {
      // SIGKILL cannot be caught or ignored, so the wait that follows is not held up by the
      // server's own shutdown.
      kill(pid, SIGKILL);
      ChildProcess::Wait(pid);
      exitCode = -1;  // tests that check the exit code see that it never stopped
    }
    // The kernel may give a reaped pid to another process, so it must not be signalled again.
    pid = -1;
  }
  return exitCode;
}

ServerProcess::Outcome ServerProcess::RunUntilExit(const std::vector<std::string>& arguments,
                                                   const ChildProcess::Environment& environment,
                                                   const std::string& logPath, int timeoutSeconds) {
  // No pipe is requested, so standard output joins standard error in the log.
  const ChildProcess::Spawned child =
      ChildProcess::Spawn(CommandLine(arguments, true), environment, logPath, false, true);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
  int status = 0;
  pid_t done = 0;
  while ((done = waitpid(child.pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  Outcome outcome;
  if (done == 0) {
    kill(child.pid, SIGKILL);
    ChildProcess::Wait(child.pid);
    outcome.exitCode = -1;
  } else {
    outcome.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }
  // Read after the wait, so the log includes what the child wrote just before exiting.
  outcome.log = ChildProcess::ReadFile(logPath);
  return outcome;
}

}  // namespace vk::server::testkit

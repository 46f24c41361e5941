#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "server/testkit/child_process.h"

namespace vk::server::testkit {

// A real vellimorsk-server started on a free loopback port, with its log in a file. Stopped
// (SIGTERM, then waited for) when destroyed; killed by the kernel if the test process dies.
class ServerProcess {
public:
  struct Outcome {
    int exitCode = -1;
    std::string log;
  };

  // The program under test: $VK_SERVER_BIN, else the one this build made.
  static std::string BinaryPath();

  // Starts the server with `arguments` after "--listen 127.0.0.1:0" and, unless told not to,
  // waits until it says where it listens (see WaitUntilListening). The kernel kills the server
  // when the starting thread ends, so start it from a thread that outlives it.
  ServerProcess(const std::vector<std::string>& arguments, const ChildProcess::Environment& environment,
                const std::string& logPath, bool wait = true);
  ~ServerProcess();
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;

  // Throws std::runtime_error with the server's log when it does not start.
  void WaitUntilListening();
  int Port() const { return port; }
  // The process id while it runs, else -1.
  pid_t Pid() const { return pid; }
  // Sends SIGTERM and waits; returns the exit code. Later calls return the same code.
  int Stop();
  std::string Log() const { return ChildProcess::ReadFile(logPath); }

  // Runs the server with the given arguments until it exits by itself (a start that must
  // fail); kills it after timeoutSeconds.
  static Outcome RunUntilExit(const std::vector<std::string>& arguments, const ChildProcess::Environment& environment,
                              const std::string& logPath, int timeoutSeconds = 20);

private:
  pid_t pid = -1;
  int stdoutPipe = -1;
  int port = 0;
  int exitCode = -1;
  std::string logPath;
};

}  // namespace vk::server::testkit

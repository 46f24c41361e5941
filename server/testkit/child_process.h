#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace vk::server::testkit {

// Starting and waiting for helper programs from tests, without a shell in between.
class ChildProcess {
public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  struct Spawned {
    pid_t pid = -1;
    int stdoutPipe = -1;  // read end of the child's standard output, or -1
  };

  // Starts argv[0] (looked up in PATH when it has no '/') with the current environment, minus
  // every VELLIMORSK_SERVER_* variable, plus `extra`. Standard error goes to errorPath (or stays
  // when empty); standard output to a pipe when pipeStdout, else to errorPath as well. With
  // dieWithParent the child is killed when the calling thread goes away, however it ends
  // (the kernel ties the signal to the thread that forked).
  static Spawned Spawn(const std::vector<std::string>& argv, const Environment& extra, const std::string& errorPath,
                       bool pipeStdout, bool dieWithParent, const std::string& workingDirectory = "");

  // Waits for the child; returns its exit code, or 128 + signal number.
  static int Wait(pid_t pid);

  // Spawns and waits; returns the exit code.
  static int Run(const std::vector<std::string>& argv, const std::string& logPath,
                 const std::string& workingDirectory = "");

  static std::string ReadFile(const std::string& path);
};

}  // namespace vk::server::testkit

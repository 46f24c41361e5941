/*
 * Starts programs for tests with a controlled environment and output, waits for them and reads
 * back files such as their logs. Spawn returns at once with the process id and, if asked, the read
 * end of a pipe on its stdout; the caller then owns both and passes the id to Wait. Run joins the
 * two steps.
 */
#include "server/testkit/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vk::server::testkit {

ChildProcess::Spawned ChildProcess::Spawn(const std::vector<std::string>& argv, const Environment& extra,
                                          const std::string& errorPath, bool pipeStdout, bool dieWithParent,
                                          const std::string& workingDirectory) {
  // Everything the child needs is built before fork: between fork and exec only
  // async-signal-safe calls are allowed.
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    // Inherited server settings are dropped, so the child sees only those given in extra.
    if (std::strncmp(*entry, "VELLIMORSK_SERVER_", 18) != 0) environment.emplace_back(*entry);
  }
  for (const auto& [name, value] : extra) environment.push_back(name + "=" + value);
  std::vector<char*> envp;
  // Pointers are taken once the vector is complete, as growing it could move the strings.
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  std::vector<std::string> arguments = argv;
  std::vector<char*> args;
  for (std::string& argument : arguments) args.push_back(argument.data());
  args.push_back(nullptr);

  int errorFd = -1;
  if (!errorPath.empty()) {
    errorFd = open(errorPath.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (errorFd < 0) throw std::runtime_error("cannot open " + errorPath + ": " + std::strerror(errno));
  }
  int pipeFds[2] = {-1, -1};
  if (pipeStdout && pipe2(pipeFds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  const pid_t parent = getpid();

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error(std::string("fork failed: ") + std::strerror(errno));
  if (pid == 0) {
    if (dieWithParent) {
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      // If the parent died before prctl took effect, no signal would come; a changed parent id
      // reveals that.
      if (getppid() != parent) _exit(127);
    }
    if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(127);
    const int devNull = open("/dev/null", O_RDONLY);
    if (devNull >= 0) dup2(devNull, 0);
    // The copies made by dup2 stay open across exec, while the O_CLOEXEC originals close.
    if (pipeStdout) dup2(pipeFds[1], 1);
    else if (errorFd >= 0) dup2(errorFd, 1);
    if (errorFd >= 0) dup2(errorFd, 2);
    execvpe(args[0], args.data(), envp.data());
    _exit(127);
  }
  if (errorFd >= 0) close(errorFd);
  // While the parent held the write end, its reads would never reach end of file.
  if (pipeStdout) close(pipeFds[1]);
  return {pid, pipeStdout ? pipeFds[0] : -1};
}

int ChildProcess::Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  // Follows the shell convention: SIGKILL (9) gives 137.
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int ChildProcess::Run(const std::vector<std::string>& argv, const std::string& logPath,
                      const std::string& workingDirectory) {
  const Spawned child = Spawn(argv, {}, logPath, false, true, workingDirectory);
  return Wait(child.pid);
}

// A file that cannot be opened gives an empty string.
std::string ChildProcess::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vk::server::testkit

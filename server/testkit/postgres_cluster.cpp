/*
 * Creates a private PostgreSQL cluster, starts it and takes it down again. The constructor finds
 * the programs, makes the folder, forks the watchdog, runs initdb and starts the server, in that
 * order. CleanUp serves both the destructor and the constructor's later failures, because a
 * destructor does not run when its constructor throws. The running flag, the folder name and the
 * pipe record what is still to be undone.
 */
#include "server/testkit/postgres_cluster.h"

#include <fcntl.h>
#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "server/testkit/child_process.h"

namespace vk::server::testkit {

namespace {

namespace fs = std::filesystem;

// Binding to port 0 makes the kernel pick an unused port, and getsockname reads back which one it
// was.
int FreeLoopbackPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0)
    port = ntohs(address.sin_port);
  close(fd);
  if (port == 0) throw std::runtime_error("no free loopback port");
  return port;
}

}  // namespace

std::optional<std::string> PostgresCluster::FindBinDirectory() {
  std::vector<std::pair<int, std::string>> found;
  std::error_code error;
  // With the error_code a missing directory gives an empty loop, and so nullopt, instead of an
  // exception.
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    const fs::path bin = entry.path() / "bin";
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl")) {
      // Versions are compared as numbers, so 16 beats 9; as text, "9" would win.
      const int version = std::atoi(entry.path().filename().c_str());
      found.emplace_back(version, bin.string());
    }
  }
  if (found.empty()) return std::nullopt;
  return std::max_element(found.begin(), found.end())->second;
}

std::vector<std::string> PostgresCluster::AsOwner(std::vector<std::string> command) const {
  if (geteuid() != 0) return command;
  // The "--" ends runuser's own options, so a following -D or -m reaches the PostgreSQL program.
  command.insert(command.begin(), {"runuser", "-u", "nobody", "--"});
  return command;
}

PostgresCluster::PostgresCluster() {
  const auto directory = FindBinDirectory();
  if (!directory) throw PostgresMissing("PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb)");
  bin = *directory;

  // mkdtemp writes the chosen name into this array and creates the folder for its owner only,
  // which is why root has to hand it over below.
  char pattern[] = "/tmp/vk-pg-XXXXXX";
  if (mkdtemp(pattern) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  folder = pattern;
  data = folder + "/data";
  if (geteuid() == 0) {
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr || chown(folder.c_str(), nobody->pw_uid, nobody->pw_gid) != 0) {
      // The watchdog does not exist yet, so the folder has to be removed here.
      fs::remove_all(folder);
      throw std::runtime_error("cannot hand the cluster folder to the user nobody");
    }
  }

  // The watchdog reads until this process closes its end of the pipe, which the kernel also
  // does when this process dies; then it stops the cluster and removes the folder.
  int fds[2];
  // Close-on-exec: a postgres process that inherited the write end would keep the watchdog
  // waiting forever.
  if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  // cat returns at end of file. The semicolons make rm run even when there is no server to stop,
  // and an immediate stop is enough because the data is deleted anyway.
  const std::string stop = "cat >/dev/null; " + std::string(geteuid() == 0 ? "runuser -u nobody -- " : "") + bin +
                           "/pg_ctl -D " + data + " -m immediate stop >/dev/null 2>&1; rm -rf " + folder;
  // Forked before initdb, so a test that dies during set-up is cleaned up after as well.
  const pid_t child = fork();
  if (child == 0) {
    // The copy made by dup2 does not inherit close-on-exec, so the shell and cat keep it as their
    // standard input.
    dup2(fds[0], 0);
    close(fds[0]);
    close(fds[1]);
    setsid();  // away from the test's process group, so a Ctrl-C does not stop the clean-up
    execl("/bin/sh", "sh", "-c", stop.c_str(), static_cast<char*>(nullptr));
    // Reached only when exec fails; _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }
  close(fds[0]);
  watchdog = child;
  watchdogPipe = fds[1];

  const std::string log = folder + "/initdb.log";
  // Trust authentication matches the URLs without passwords that CreateDatabase returns, and the C
  // locale keeps sorting independent of the machine. The commands run inside the folder, which the
  // user nobody can enter.
  const int initdb = ChildProcess::Run(AsOwner({bin + "/initdb", "-D", data, "-U", "postgres", "-A", "trust", "-E",
                                                "UTF8", "--locale=C", "--no-sync"}),
                                       log, folder);
  if (initdb != 0) {
    // The log lies in the folder, so it must be read before CleanUp deletes it.
    const std::string text = ChildProcess::ReadFile(log);
    CleanUp();
    throw std::runtime_error("initdb failed:\n" + text);
  }
  // A port found free can be taken before the cluster binds it; try a few.
  for (int attempt = 0; attempt < 5 && !running; ++attempt) running = StartServer();
  if (!running) {
    const std::string text = ChildProcess::ReadFile(folder + "/server.log");
    CleanUp();
    throw std::runtime_error("the PostgreSQL server did not start:\n" + text);
  }
}

// Picks a new port on each call, which makes a retry worthwhile. With -w, pg_ctl returns 0 only
// once the server is ready, waiting up to 60 seconds.
bool PostgresCluster::StartServer() {
  port = FreeLoopbackPort();
  // All of this is one argument to -o, which pg_ctl hands on to the server. The socket goes into
  // the folder too, and fsync is off because the data need not survive a crash.
  const std::string options = "-p " + std::to_string(port) + " -k " + folder +
                              " -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200";
  return ChildProcess::Run(AsOwner({bin + "/pg_ctl", "-D", data, "-l", folder + "/server.log", "-w", "-t", "60", "-o",
                                    options, "start"}),
                           folder + "/pg_ctl.log", folder) == 0;
}

void PostgresCluster::StopServer() {
  if (!running) return;
  // A fast stop disconnects remaining clients instead of waiting for them to leave.
  ChildProcess::Run(AsOwner({bin + "/pg_ctl", "-D", data, "-m", "fast", "-w", "stop"}), folder + "/pg_ctl.log",
                    folder);
  running = false;
}

PostgresCluster::~PostgresCluster() { CleanUp(); }

void PostgresCluster::CleanUp() {
  // The server must stop before its files go. Closing the pipe last wakes the watchdog, which
  // finds nothing left to do, and Wait then reaps it.
  StopServer();
  if (!folder.empty()) {
    std::error_code error;
    fs::remove_all(folder, error);
    folder.clear();
  }
  if (watchdogPipe >= 0) {
    close(watchdogPipe);
    watchdogPipe = -1;
    ChildProcess::Wait(watchdog);
  }
}

// Names come from a counter: vk_test_1, vk_test_2 and so on. A failed connection needs no check of
// its own, because PQexec then fails as well and the status is not PGRES_COMMAND_OK.
std::string PostgresCluster::CreateDatabase() {
  const std::string admin = "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/postgres";
  PGconn* connection = PQconnectdb(admin.c_str());
  const std::string name = "vk_test_" + std::to_string(++databases);
  PGresult* result = PQexec(connection, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  // Copied into a string because PQfinish frees the connection's message.
  const std::string message = PQerrorMessage(connection);
  PQclear(result);
  PQfinish(connection);
  if (!ok) throw std::runtime_error("CREATE DATABASE failed: " + message);
  return "postgresql://postgres@127.0.0.1:" + std::to_string(port) + "/" + name;
}

}  // namespace vk::server::testkit

#pragma once

#include <sys/types.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vk::server::testkit {

// No PostgreSQL programs on this machine.
class PostgresMissing : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// A throwaway PostgreSQL cluster in a temporary folder, listening on a free loopback port and
// trusting local connections. As root it runs as the user nobody (PostgreSQL refuses root).
// A watchdog process stops the cluster and removes the folder if the owner dies without
// doing it, so a crashed test leaves nothing running.
class PostgresCluster {
public:
  // Throws PostgresMissing when initdb cannot be found, std::runtime_error when it fails.
  PostgresCluster();
  ~PostgresCluster();
  PostgresCluster(const PostgresCluster&) = delete;
  PostgresCluster& operator=(const PostgresCluster&) = delete;

  // The newest /usr/lib/postgresql/*/bin holding initdb and pg_ctl.
  static std::optional<std::string> FindBinDirectory();

  // Creates an empty database and returns its URL for --database.
  std::string CreateDatabase();
  int Port() const { return port; }
  const std::string& Folder() const { return folder; }

private:
  std::vector<std::string> AsOwner(std::vector<std::string> command) const;
  bool StartServer();
  void StopServer();
  // Stops the cluster, removes the folder and lets the watchdog go; safe to call twice.
  void CleanUp();

  std::string bin;
  std::string folder;
  std::string data;
  int port = 0;
  int databases = 0;
  bool running = false;
  pid_t watchdog = -1;
  int watchdogPipe = -1;
};

}  // namespace vk::server::testkit

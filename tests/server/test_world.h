#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "server/testkit/game_client.h"
#include "server/testkit/postgres_cluster.h"
#include "server/testkit/server_process.h"

namespace vk::server::test {

enum class Backend { Sqlite, Postgres };

std::string BackendName(Backend backend);

// The 12-character shared secret the test servers are started with.
inline constexpr const char* secret = "test-secret!";

// What the server tests share in one run: a temporary folder, one PostgreSQL cluster started
// on first use, and one long-running server per backend. All of it goes at the end of the run
// (a gtest environment tears it down).
class TestWorld {
public:
  static TestWorld& Get();

  // Why the backend cannot be had on this machine, or nothing when it can.
  std::optional<std::string> Problem(Backend backend);
  // PostgreSQL may be missing only where VK_ALLOW_SKIP_POSTGRES=1 says so (never in CI).
  static bool SkipAllowed();

  std::string Path(const std::string& name);
  // A fresh, empty database: a new SQLite file or a new PostgreSQL database.
  std::string NewDatabase(Backend backend);
  testkit::PostgresCluster& Cluster();

  // The settings every test server runs with, then `extra`.
  std::vector<std::string> Arguments(const std::string& database, const std::vector<std::string>& extra = {});
  // A new server on a fresh database; the caller owns it.
  // With wait false the caller calls WaitUntilListening, to start several at once.
  std::unique_ptr<testkit::ServerProcess> StartServer(Backend backend, const std::vector<std::string>& extra = {},
                                                      const std::string& database = "", bool wait = true);
  // One server per backend kept for the whole run, for tests that need no settings of their own.
  testkit::ServerProcess& SharedServer(Backend backend);

  std::string Origin(const testkit::ServerProcess& server) const;
  // A value no other test in the run gets: for e-mails, nicks and map ids.
  int Unique() { return ++counter; }

  void TearDown();

private:
  TestWorld();

  std::string folder;
  std::unique_ptr<testkit::PostgresCluster> cluster;
  std::optional<std::string> clusterProblem;
  std::map<Backend, std::unique_ptr<testkit::ServerProcess>> shared;
  int counter = 0;
};

}  // namespace vk::server::test

// Skips or fails the current test (see TestWorld::SkipAllowed) when the backend is missing.
#define VK_REQUIRE_BACKEND(backend)                                                           \
  if (const auto vkProblem = ::vk::server::test::TestWorld::Get().Problem(backend)) {       \
    if (::vk::server::test::TestWorld::SkipAllowed()) GTEST_SKIP() << *vkProblem;            \
    else FAIL() << *vkProblem << " (set VK_ALLOW_SKIP_POSTGRES=1 to skip locally)";          \
  }

/*
 * Creates the servers, databases and files that the server tests use, and takes them down in
 * dependency order. StartServer picks a database, builds the arguments and launches a process;
 * SharedServer does this once per backend and then returns the same process. For PostgreSQL,
 * Problem must run first, because it is what starts the cluster that NewDatabase needs. Unique
 * numbers keep database and log names apart.
 */
#include "tests/server/test_world.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

namespace vk::server::test {

std::string BackendName(Backend backend) { return backend == Backend::Sqlite ? "SQLite" : "PostgreSQL"; }

// The static's initialiser runs once, so the cleanup is registered once. gtest takes ownership of
// the Cleanup object, while the world itself is never deleted and references to it stay valid.
TestWorld& TestWorld::Get() {
  static TestWorld* world = [] {
    auto* created = new TestWorld();
    class Cleanup : public testing::Environment {
    public:
      explicit Cleanup(TestWorld* world) : world(world) {}
      void TearDown() override { world->TearDown(); }

    private:
      TestWorld* world;
    };
    testing::AddGlobalTestEnvironment(new Cleanup(created));
    return created;
  }();
  return *world;
}

TestWorld::TestWorld() {
  // mkdtemp replaces the X's in place, so it needs a writable string, which then holds the real
  // path.
  std::string pattern = (std::filesystem::temp_directory_path() / "vk-server-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
  folder = pattern;
}

// Servers stop before the cluster they may be connected to goes away, and the folder with their
// logs and SQLite files goes last. A folder that cannot be removed is ignored through the error
// code.
void TestWorld::TearDown() {
  // A clean exit also means no leak or undefined behaviour reports from the sanitizers.
  for (auto& [backend, server] : shared) {
    const int code = server->Stop();
    if (code != 0) ADD_FAILURE() << "the " << BackendName(backend) << " server exited with " << code << ":\n" << server->Log();
  }
  shared.clear();
  cluster.reset();
  std::error_code error;
  if (!folder.empty()) std::filesystem::remove_all(folder, error);
  folder.clear();
}

// The outcome is remembered either way, so a cluster is started, or found missing, only once per
// run. Exceptions other than PostgresMissing reach the caller.
std::optional<std::string> TestWorld::Problem(Backend backend) {
  if (backend == Backend::Sqlite) return std::nullopt;
  if (!cluster && !clusterProblem) {
    try {
      cluster = std::make_unique<testkit::PostgresCluster>();
    } catch (const testkit::PostgresMissing& missing) {
      clusterProblem = missing.what();
    }
  }
  return clusterProblem;
}

bool TestWorld::SkipAllowed() {
  const char* allow = std::getenv("VK_ALLOW_SKIP_POSTGRES");
  // Only the exact value "1" allows skipping; unset, empty or "yes" does not.
  return allow != nullptr && std::string(allow) == "1";
}

std::string TestWorld::Path(const std::string& name) { return folder + "/" + name; }

testkit::PostgresCluster& TestWorld::Cluster() {
  if (!cluster) throw std::runtime_error("no PostgreSQL cluster: check Problem first");
  return *cluster;
}

std::string TestWorld::NewDatabase(Backend backend) {
  if (backend == Backend::Sqlite) return "sqlite:" + Path("db" + std::to_string(Unique()) + ".sqlite");
  return Cluster().CreateDatabase();
}

std::vector<std::string> TestWorld::Arguments(const std::string& database, const std::vector<std::string>& extra) {
  // --max-map-id leaves room for map ids taken from Unique, which grow through the run.
  std::vector<std::string> arguments = {"--database",          database, "--password-cost", "min",
                                        "--threads",           "16",     "--db-connections", "4",
                                        "--limit-per-address", "100000", "--limit-per-email", "1000",
                                        "--max-map-id",        "100000"};
  arguments.insert(arguments.end(), extra.begin(), extra.end());
  return arguments;
}

std::unique_ptr<testkit::ServerProcess> TestWorld::StartServer(Backend backend, const std::vector<std::string>& extra,
                                                               const std::string& database, bool wait) {
  // Passing a database lets two servers share it. Otherwise, with the counter at 0, a SQLite start
  // uses db1.sqlite and then server2.log, as both names draw on Unique.
  const std::string location = database.empty() ? NewDatabase(backend) : database;
  return std::make_unique<testkit::ServerProcess>(Arguments(location, extra),
                                                  testkit::ChildProcess::Environment{{"VELLIMORSK_SERVER_SECRET", secret}},
                                                  Path("server" + std::to_string(Unique()) + ".log"), wait);
}

testkit::ServerProcess& TestWorld::SharedServer(Backend backend) {
  auto& server = shared[backend];
  if (!server) server = StartServer(backend);
  return *server;
}

std::string TestWorld::Origin(const testkit::ServerProcess& server) const {
  return "http://127.0.0.1:" + std::to_string(server.Port());
}

}  // namespace vk::server::test

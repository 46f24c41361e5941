// Load benchmark of the game's web server.
//
// Each backend gets its own server process (started from this program, on a loopback port) with
// ten signed-up players whose times fill 32 tables, so every table's top ten shows every
// player. Two benchmarks per backend, each with 32 keep-alive connections:
//   FetchTables   getHighscore over all tables.
//   PostAndFetch  one post in four, the rest fetches; afterwards every table is read back and
//                 each player's row must hold the best time of all the posts the server accepted.
// Counters: requests/s, p50 and p99 latency in ms, failed (refused or broken requests) and, for
// PostAndFetch, lost (accepted posts the tables do not reflect; any loss fails the benchmark).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <random>

#include "server/testkit/game_client.h"
#include "server/testkit/load_client.h"
#include "server/testkit/postgres_cluster.h"
#include "server/testkit/server_process.h"

namespace {

using vk::server::testkit::GameClient;
using vk::server::testkit::LoadClient;
using vk::server::testkit::PostgresCluster;
using vk::server::testkit::ServerProcess;

enum class Backend { Sqlite, Postgres };

constexpr const char* secret = "bench-secret";
constexpr int connections = 32;
constexpr int players = 10;
constexpr int maps = 16;  // two physics modes each: 32 tables
constexpr std::size_t requestsPerIteration = 4000;

struct Key {
  int player;
  int mapId;
  int physics;
  auto operator<=>(const Key&) const = default;
};

// One backend's server and the players on it. Best times are what the server must show.
struct Site {
  std::unique_ptr<ServerProcess> server;
  std::vector<GameClient::Session> sessions;
  std::map<Key, int> best;
};

class World {
public:
  static World& Get() {
    static World world;
    return world;
  }

  // The site of the backend, started on first use; nullptr with the reason when it cannot be.
  Site* SiteFor(Backend backend, std::string& problem) {
    auto& site = sites[backend];
    if (site) return site.get();
    try {
      std::string database;
      if (backend == Backend::Sqlite) {
        database = "sqlite:" + folder + "/bench.sqlite";
      } else {
        if (!cluster) cluster = std::make_unique<PostgresCluster>();
        database = cluster->CreateDatabase();
      }
      auto created = std::make_unique<Site>();
      created->server = std::make_unique<ServerProcess>(
          std::vector<std::string>{"--database", database, "--password-cost", "min", "--threads", "64",
                                   "--log-level", "warning"},
          vk::server::testkit::ChildProcess::Environment{{"VELLIMORSK_SERVER_SECRET", secret}},
          folder + "/server-" + std::to_string(static_cast<int>(backend)) + ".log");
      Fill(*created);
      site = std::move(created);
      return site.get();
    } catch (const std::exception& error) {
      problem = error.what();
      return nullptr;
    }
  }

  void TearDown() {
    sites.clear();
    cluster.reset();
    std::error_code error;
    std::filesystem::remove_all(folder, error);
  }

private:
  World() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vk-server-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a temporary folder");
    folder = pattern;
  }

  static void Fill(Site& site) {
    GameClient client("http://127.0.0.1:" + std::to_string(site.server->Port()), secret);
    for (int p = 0; p < players; ++p) {
      const std::string nick = "Bench" + std::to_string(p);
      const auto session =
          GameClient::ParseSignUp(client.SignUp(nick + "@example.com", nick, "pw", "0101"), nick);
      if (!session) throw std::runtime_error("sign-up failed on the bench server");
      site.sessions.push_back(*session);
      for (int map = 1; map <= maps; ++map) {
        for (int physics = 0; physics < 2; ++physics) {
          const int value = 60000 + p * 1000 + map * 10 + physics;
          if (!client.SetHighscore(session->id, session->token, map, physics, value, false).Ok())
            throw std::runtime_error("a set-up post failed on the bench server");
          site.best[{p, map, physics}] = value;
        }
      }
    }
  }

  std::string folder;
  std::unique_ptr<PostgresCluster> cluster;
  std::map<Backend, std::unique_ptr<Site>> sites;
};

std::string FetchBody(const std::string& hash, int mapId, int physics) {
  GameClient::Fields fields = {{"hash", hash},
                               {"Vellimorsk_MOB_Score::user_id", "-1"},
                               {"Vellimorsk_MOB_Score::map_id", std::to_string(mapId)},
                               {"Vellimorsk_MOB_Score::physics", std::to_string(physics)}};
  for (auto& field : GameClient::Header("getHighscore")) fields.push_back(field);
  return GameClient::Encode(fields);
}

std::string PostBody(const std::string& hash, const GameClient::Session& session, int mapId, int physics, int value) {
  GameClient::Fields fields = {{"hash", hash},
                               {"Vellimorsk_MOB_Score::user_id", std::to_string(session.id)},
                               {"Vellimorsk_MOB_Score::map_id", std::to_string(mapId)},
                               {"Vellimorsk_MOB_Score::physics", std::to_string(physics)},
                               {"Vellimorsk_MOB_Score::value", std::to_string(value)}};
  for (auto& field : GameClient::Header("setHighscore")) fields.push_back(field);
  fields.emplace_back("token", session.token);
  return GameClient::Encode(fields);
}

// Set when a benchmark saw a failed request or a lost post, so the program (and the smoke run
// in the test suite) fails.
bool anyFault = false;

bool IsSuccess(int status, const std::string& body) {
  const auto payload = GameClient::CutPayload(body);
  return status == 200 && payload && (payload->empty() || payload->front() != '\n');
}

void Report(benchmark::State& state, std::vector<double>& latencies, std::size_t requests, std::size_t failed,
            double seconds) {
  std::sort(latencies.begin(), latencies.end());
  LoadClient::Report all;
  all.latenciesMs = std::move(latencies);
  state.counters["requests/s"] = seconds > 0 ? static_cast<double>(requests) / seconds : 0;
  state.counters["p50_ms"] = all.PercentileMs(0.50);
  state.counters["p99_ms"] = all.PercentileMs(0.99);
  state.counters["failed"] = static_cast<double>(failed);
  if (failed > 0) anyFault = true;
}

void FetchTables(benchmark::State& state, Backend backend) {
  std::string problem;
  Site* site = World::Get().SiteFor(backend, problem);
  if (site == nullptr) {
    state.SkipWithError(problem.c_str());
    return;
  }
  const std::string hash = GameClient("http://127.0.0.1:1", secret).Hash();
  std::vector<std::string> requests;
  for (int map = 1; map <= maps; ++map)
    for (int physics = 0; physics < 2; ++physics)
      requests.push_back(LoadClient::FormRequest("127.0.0.1", site->server->Port(), "/Develop/Vellimorsk.php",
                                                 FetchBody(hash, map, physics)));
  LoadClient load("127.0.0.1", site->server->Port(), connections);
  std::vector<double> latencies;
  std::size_t total = 0;
  std::size_t failed = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto report = load.Run(
        requestsPerIteration, [&](std::size_t i) { return requests[i % requests.size()]; },
        [](std::size_t, int status, const std::string& body) {
          // A full table of ten rows is what a fetch must bring back here.
          return IsSuccess(status, body) && std::count(body.begin(), body.end(), '\n') == players;
        });
    total += report.completed + report.failed;
    failed += report.failed;
    seconds += report.seconds;
    latencies.insert(latencies.end(), report.latenciesMs.begin(), report.latenciesMs.end());
  }
  Report(state, latencies, total, failed, seconds);
}

void PostAndFetch(benchmark::State& state, Backend backend) {
  std::string problem;
  Site* site = World::Get().SiteFor(backend, problem);
  if (site == nullptr) {
    state.SkipWithError(problem.c_str());
    return;
  }
  const int port = site->server->Port();
  const std::string hash = GameClient("http://127.0.0.1:1", secret).Hash();
  std::mt19937 random(12345);
  LoadClient load("127.0.0.1", port, connections);
  std::vector<double> latencies;
  std::size_t total = 0;
  std::size_t failed = 0;
  double seconds = 0;
  for (auto _ : state) {
    // What each request was, so the answer can be credited to the right key.
    std::vector<std::optional<std::pair<Key, int>>> posts(requestsPerIteration);
    auto report = load.Run(
        requestsPerIteration,
        [&](std::size_t i) {
          const int map = 1 + static_cast<int>(random() % maps);
          const int physics = static_cast<int>(random() % 2);
          if (i % 4 != 0)
            return LoadClient::FormRequest("127.0.0.1", port, "/Develop/Vellimorsk.php", FetchBody(hash, map, physics));
          const int player = static_cast<int>(random() % players);
          const int value = 30000 + static_cast<int>(random() % 40000);
          posts[i] = std::make_pair(Key{player, map, physics}, value);
          return LoadClient::FormRequest("127.0.0.1", port, "/Develop/Vellimorsk.php",
                                         PostBody(hash, site->sessions[static_cast<std::size_t>(player)], map, physics,
                                                  value));
        },
        [&](std::size_t i, int status, const std::string& body) {
          if (!IsSuccess(status, body)) return false;
          if (posts[i]) {
            int& best = site->best[posts[i]->first];
            best = std::min(best, posts[i]->second);
          }
          return true;
        });
    total += report.completed + report.failed;
    failed += report.failed;
    seconds += report.seconds;
    latencies.insert(latencies.end(), report.latenciesMs.begin(), report.latenciesMs.end());
  }
  Report(state, latencies, total, failed, seconds);

  // Every accepted post must show: each player's row holds the best time the server accepted.
  std::size_t lost = 0;
  GameClient check("http://127.0.0.1:" + std::to_string(port), secret);
  for (int map = 1; map <= maps; ++map) {
    for (int physics = 0; physics < 2; ++physics) {
      std::map<std::string, std::string> shown;
      for (const auto& row : GameClient::ParseTable(check.GetHighscore(-1, map, physics))) shown[row.nick] = row.time;
      for (int p = 0; p < players; ++p) {
        const auto it = shown.find(site->sessions[static_cast<std::size_t>(p)].nick);
        if (it == shown.end() || it->second != std::to_string(site->best[{p, map, physics}])) ++lost;
      }
    }
  }
  state.counters["lost"] = static_cast<double>(lost);
  if (lost > 0) {
    anyFault = true;
    state.SkipWithError("accepted posts are missing from the tables");
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  for (const auto& [name, backend] : {std::pair{"sqlite", Backend::Sqlite}, std::pair{"postgresql", Backend::Postgres}}) {
    benchmark::RegisterBenchmark((std::string("FetchTables/") + name).c_str(), FetchTables, backend)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark((std::string("PostAndFetch/") + name).c_str(), PostAndFetch, backend)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::RunSpecifiedBenchmarks();
  World::Get().TearDown();
  benchmark::Shutdown();
  if (anyFault) std::fprintf(stderr, "bench_server: requests failed or accepted posts were lost\n");
  return anyFault ? 1 : 0;
}

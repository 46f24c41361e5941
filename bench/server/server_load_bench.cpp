// Load benchmark of the game's web server.
//
// Each backend gets its own server process (started from this program, on a loopback port) with
// ten signed-up players whose times fill 32 tables, so every table's top ten shows every
// player. Two benchmarks per backend, each with 32 keep-alive connections:
//   FetchTables   getHighscore over all tables.
//   PostAndFetch  one post in four, the rest fetches; afterwards every table is read back and
//                 each player's row must hold the best time of all the posts the server accepted.
//   NginxStatic   for comparison: nginx (nginx-light) serving a static file of the size of a
//                 table answer with the same load; the others report their ratio to it.
// Counters: requests/s, p50 and p99 latency in ms, failed (refused or broken requests),
// x_nginx (requests/s over nginx's) and, for PostAndFetch, lost (accepted posts the tables do not
// reflect; any loss fails the benchmark). On a machine of four cores or more the servers (ours and
// nginx) run on cores 0 and 1 and the load on the others (VK_BENCH_SERVER_CPUS changes the set).
#include <benchmark/benchmark.h>
#include <netinet/in.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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
using vk::server::testkit::ChildProcess;

// The cores the servers run on, or "" to leave every process where the kernel puts it.
std::string ServerCpus() {
  if (const char* cpus = std::getenv("VK_BENCH_SERVER_CPUS")) return cpus;
  return sysconf(_SC_NPROCESSORS_ONLN) >= 4 ? "0,1" : "";
}

// Moves this process to the server cores (while it starts a server, which inherits them, so it
// counts two cores for its defaults) or off them (while it makes the load).
void Pin(bool serverCores) {
  const std::string cpus = ServerCpus();
  if (cpus.empty()) return;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (serverCores) {
    for (std::size_t at = 0; at < cpus.size();) {
      const std::size_t comma = cpus.find(',', at);
      CPU_SET(std::atoi(cpus.substr(at, comma - at).c_str()), &set);
      at = comma == std::string::npos ? cpus.size() : comma + 1;
    }
  } else {
    for (long cpu = 0; cpu < sysconf(_SC_NPROCESSORS_ONLN); ++cpu) CPU_SET(static_cast<int>(cpu), &set);
    for (std::size_t at = 0; at < cpus.size();) {
      const std::size_t comma = cpus.find(',', at);
      CPU_CLR(std::atoi(cpus.substr(at, comma - at).c_str()), &set);
      at = comma == std::string::npos ? cpus.size() : comma + 1;
    }
  }
  sched_setaffinity(0, sizeof set, &set);
}

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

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
      Pin(true);
      created->server = std::make_unique<ServerProcess>(
          std::vector<std::string>{"--database", database, "--password-cost", "min",
                                   "--log-level", "warning"},
          vk::server::testkit::ChildProcess::Environment{{"VELLIMORSK_SERVER_SECRET", secret}},
          folder + "/server-" + std::to_string(static_cast<int>(backend)) + ".log");
      Pin(false);
      Fill(*created);
      site = std::move(created);
      return site.get();
    } catch (const std::exception& error) {
      problem = error.what();
      return nullptr;
    }
  }

  // nginx serving `body` as /table.html, started on first use; 0 with the reason when it cannot be.
  int Nginx(const std::string& body, std::string& problem) {
    if (nginxPort != 0) return nginxPort;
    const char* binary = "/usr/sbin/nginx";
    if (access(binary, X_OK) != 0) {
      problem = "nginx is not installed (nginx-light)";
      return 0;
    }
    const std::string root = folder + "/nginx";
    std::filesystem::create_directories(root + "/html");
    std::ofstream(root + "/html/table.html", std::ios::binary) << body;
    const int port = FreePort();
    std::ofstream(root + "/nginx.conf")
        << "worker_processes 2;\nuser root;\ndaemon off;\npid " << root << "/nginx.pid;\nerror_log " << root
        << "/error.log;\nevents { worker_connections 1024; }\nhttp {\n  access_log off;\n"
        << "  client_body_temp_path " << root << "/body;\n  proxy_temp_path " << root << "/proxy;\n"
        << "  fastcgi_temp_path " << root << "/fastcgi;\n  uwsgi_temp_path " << root << "/uwsgi;\n"
        << "  scgi_temp_path " << root << "/scgi;\n  keepalive_requests 1000000;\n"
        << "  server {\n    listen 127.0.0.1:" << port << ";\n    root " << root << "/html;\n  }\n}\n";
    Pin(true);
    nginxPid = ChildProcess::Spawn({binary, "-p", root, "-c", root + "/nginx.conf"}, {}, root + "/stderr.log", false,
                                   true).pid;
    Pin(false);
    // Ready when it answers.
    for (int i = 0; i < 200; ++i) {
      GameClient probe("http://127.0.0.1:" + std::to_string(port), secret);
      if (probe.Post("../table", {}).status != 0) {
        nginxPort = port;
        return port;
      }
      usleep(20000);
    }
    problem = "nginx did not start: " + ChildProcess::ReadFile(root + "/error.log");
    return 0;
  }

  void TearDown() {
    if (nginxPid > 0) {
      kill(nginxPid, SIGQUIT);
      ChildProcess::Wait(nginxPid);
      nginxPid = -1;
    }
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
  int nginxPort = 0;
  pid_t nginxPid = -1;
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

// Requests per second of nginx serving the same bytes, once NginxStatic has run.
double nginxRate = 0;

void Report(benchmark::State& state, std::vector<double>& latencies, std::size_t requests, std::size_t failed,
            double seconds) {
  std::sort(latencies.begin(), latencies.end());
  LoadClient::Report all;
  all.latenciesMs = std::move(latencies);
  const double rate = seconds > 0 ? static_cast<double>(requests) / seconds : 0;
  state.counters["requests/s"] = rate;
  if (nginxRate > 0) state.counters["x_nginx"] = rate / nginxRate;
  state.counters["p50_ms"] = all.PercentileMs(0.50);
  state.counters["p99_ms"] = all.PercentileMs(0.99);
  state.counters["failed"] = static_cast<double>(failed);
  if (failed > 0) anyFault = true;
}

// The body of a full table answer, as the bench server gives it.
std::string TableAnswer() {
  std::string page = "<!--START-->";
  for (int p = 0; p < players; ++p)
    page += std::to_string(p + 1) + "\t" + std::to_string(60000 + p * 1000) + "\tBench" + std::to_string(p) + "\n";
  return page + "<!--END-->";
}

void NginxStatic(benchmark::State& state) {
  std::string problem;
  const std::string body = TableAnswer();
  const int port = World::Get().Nginx(body, problem);
  if (port == 0) {
    state.SkipWithError(problem.c_str());
    return;
  }
  const std::string request = "GET /table.html HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n\r\n";
  LoadClient load("127.0.0.1", port, connections);
  std::vector<double> latencies;
  std::size_t total = 0;
  std::size_t failed = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto report = load.Run(
        requestsPerIteration, [&](std::size_t) { return request; },
        [&](std::size_t, int status, const std::string& answer) { return status == 200 && answer == body; });
    total += report.completed + report.failed;
    failed += report.failed;
    seconds += report.seconds;
    latencies.insert(latencies.end(), report.latenciesMs.begin(), report.latenciesMs.end());
  }
  nginxRate = 0;  // no ratio to itself
  Report(state, latencies, total, failed, seconds);
  nginxRate = seconds > 0 ? static_cast<double>(total) / seconds : 0;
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
  Pin(false);
  benchmark::RegisterBenchmark("NginxStatic", NginxStatic)->UseRealTime()->Unit(benchmark::kMillisecond);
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

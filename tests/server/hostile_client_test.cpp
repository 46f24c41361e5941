// The server under clients that misbehave: idle and byte-dripping connections, oversize header
// blocks and bodies, floods from one address, wrong methods, forged log lines, and a stop signal
// while all of that goes on. Each runs against a real server on loopback.
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>

#include "server/logger.h"
#include "tests/server/raw_connection.h"
#include "tests/server/test_world.h"

namespace vk::server::test {
namespace {

using namespace std::chrono_literals;
using testkit::GameClient;
using testkit::ServerProcess;

// Resident memory of a process in KiB, from /proc.
long ResidentKiB(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

std::string Request(const std::string& method, const std::string& path) {
  return method + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// Sends one byte of a never-ending header every `gap` until stopped or cut off.
class Dripper {
public:
  Dripper(int port, const std::string& source, std::chrono::milliseconds gap) : connection(port, source) {
    connection.Send("POST /Develop/Vellimorsk.php HTTP/1.1\r\nHost: x\r\n");
    thread = std::thread([this, gap] {
      auto next = std::chrono::steady_clock::now();
      while (!stop) {
        if (std::chrono::steady_clock::now() >= next) {
          if (!connection.Send("X")) break;
          next += gap;
        }
        std::this_thread::sleep_for(10ms);
      }
      cutAt = std::chrono::steady_clock::now();
      cut = !stop;
    });
  }
  ~Dripper() {
    stop = true;
    thread.join();
  }
  bool Cut() const { return cut; }
  std::chrono::steady_clock::time_point CutAt() const { return cutAt; }

private:
  RawConnection connection;
  std::atomic<bool> stop{false};
  std::atomic<bool> cut{false};
  std::chrono::steady_clock::time_point cutAt;
  std::thread thread;
};

class HostileClients : public testing::Test {
protected:
  TestWorld& world = TestWorld::Get();
};

// Before: 64 request threads, each held by an open connection whose read timeout restarted with
// every byte, so 64 drippers (or 2,000 idle connections in the queue) starved everyone else.
TEST_F(HostileClients, IdleAndDrippingConnectionsDoNotKeepOthersWaiting) {
  auto server = world.StartServer(Backend::Sqlite, {"--request-deadline", "60"});
  std::vector<RawConnection> idle;
  // Ten addresses of 200 each stay below the per-address limit.
  for (int i = 0; i < 2000; ++i) idle.emplace_back(server->Port(), "127.0.1." + std::to_string(1 + i / 200));
  std::vector<std::unique_ptr<Dripper>> drippers;
  for (int i = 0; i < 64; ++i) drippers.push_back(std::make_unique<Dripper>(server->Port(), "127.0.2.1", 1000ms));

  GameClient client(world.Origin(*server), secret);
  std::vector<double> latencies;
  for (int i = 0; i < 200; ++i) {
    const auto start = std::chrono::steady_clock::now();
    const auto answer = client.GetHighscore(-1, 1 + i, 0);
    latencies.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    ASSERT_TRUE(answer.Ok()) << "request " << i << ": status " << answer.status;
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("behind 2000 idle and 64 dripping connections: p50 %.2f ms, p99 %.2f ms\n", latencies[100],
              latencies[197]);
  // Every misbehaving connection is still open: nothing was refused to make room.
  for (const auto& dripper : drippers) EXPECT_FALSE(dripper->Cut());
  EXPECT_FALSE(idle.front().ClosedWithin(0ms));
  EXPECT_FALSE(idle.back().ClosedWithin(0ms));
  drippers.clear();
  EXPECT_EQ(server->Stop(), 0) << server->Log();
}

// Before: the read timeout restarted with every byte, so a drip kept a request open for ever.
TEST_F(HostileClients, ADrippingRequestIsCutAtItsDeadline) {
  auto server = world.StartServer(Backend::Sqlite, {"--request-deadline", "2"});
  const auto start = std::chrono::steady_clock::now();
  Dripper dripper(server->Port(), "127.0.0.1", 100ms);
  const auto deadline = start + 8s;
  while (!dripper.Cut() && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(20ms);
  ASSERT_TRUE(dripper.Cut()) << "still open 8 s after its first byte";
  const double seconds = std::chrono::duration<double>(dripper.CutAt() - start).count();
  EXPECT_GE(seconds, 1.9);
  EXPECT_LT(seconds, 4.0);
  // A keep-alive connection that sends nothing after its answer has the same deadline.
  RawConnection quiet(server->Port());
  ASSERT_TRUE(quiet.Send("GET /health HTTP/1.1\r\nHost: x\r\n\r\n"));
  EXPECT_FALSE(quiet.ClosedWithin(1000ms));
  EXPECT_TRUE(quiet.ClosedWithin(3000ms));
}

// Before: no total header limit; eight requests of a million header lines took the process to
// 1.7 GB, which it kept.
TEST_F(HostileClients, OversizeHeaderBlocksAreRefusedWithoutGrowingTheProcess) {
  auto server = world.StartServer(Backend::Sqlite);
  const long before = ResidentKiB(server->Pid());
  std::vector<std::thread> senders;
  std::atomic<int> refused = 0;
  for (int c = 0; c < 8; ++c) {
    senders.emplace_back([&] {
      RawConnection connection(server->Port());
      connection.Send("POST /Develop/Vellimorsk.php HTTP/1.1\r\nHost: x\r\n");
      std::string answer;
      const std::string lines = [] {
        std::string block;
        for (int i = 0; i < 1000; ++i) block += "X-Filler: abcdefgh\r\n";
        return block;
      }();
      for (int i = 0; i < 1000 && answer.empty(); ++i) {
        if (!connection.Send(lines)) break;
        answer += connection.ReadAvailable();
      }
      answer += connection.ReadUntilClosed(3000ms);
      if (RawConnection::Status(answer) == "431") ++refused;
    });
  }
  for (auto& sender : senders) sender.join();
  EXPECT_EQ(refused, 8);
  // Too many small fields is refused the same way, within the byte limit.
  {
    RawConnection many(server->Port());
    std::string request = "GET /health HTTP/1.1\r\nHost: x\r\n";
    for (int i = 0; i < 150; ++i) request += "A: b\r\n";
    many.Send(request + "\r\n");
    EXPECT_EQ(RawConnection::Status(many.ReadUntilClosed(3000ms)), "431");
  }
  const long after = ResidentKiB(server->Pid());
  // Header blocks are read into at most 16 KiB per connection; 32 MiB covers the allocator's
  // and the sanitizers' own noise.
  EXPECT_LT(after - before, 32 * 1024) << before << " KiB before, " << after << " KiB after";
  httplib::Client raw(world.Origin(*server));
  const auto health = raw.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 200);
}

// Before: the library's own form limit of 8 KiB applied, not the 16 KiB the README and the
// setting say.
TEST_F(HostileClients, TheBodyLimitIsSixteenKibibytes) {
  testkit::ServerProcess& server = world.SharedServer(Backend::Sqlite);
  GameClient client(world.Origin(server), secret);
  struct Case {
    std::size_t bodyBytes;
    bool answered;
  };
  for (const Case c : {Case{12 * 1024, true}, Case{16 * 1024, true}, Case{16 * 1024 + 1, false}}) {
    GameClient::Fields fields = {{"hash", client.Hash()}, {"Vellimorsk_MOB_Score::user_id", "-1"},
                                 {"Vellimorsk_MOB_Score::map_id", "1"}, {"Vellimorsk_MOB_Score::physics", "0"}};
    for (auto& field : GameClient::Header("getHighscore")) fields.push_back(field);
    const std::size_t used = GameClient::Encode(fields).size() + std::string("&pad=").size();
    fields.emplace_back("pad", std::string(c.bodyBytes - used, 'p'));
    ASSERT_EQ(GameClient::Encode(fields).size(), c.bodyBytes);
    const auto answer = client.Post("Vellimorsk", fields);
    if (c.answered) {
      EXPECT_TRUE(answer.Ok()) << c.bodyBytes << ": " << answer.status << " " << answer.body;
    } else {
      EXPECT_EQ(answer.status, 413) << c.bodyBytes;
    }
  }
}

TEST_F(HostileClients, ConnectionsPastALimitAreRefusedAtOnce) {
  struct Case {
    const char* option;
    std::vector<std::string> sources;  // of the connections that fill the limit, then the refused one
    const char* otherSource;           // a client that is still served
  };
  for (const Case& c : {Case{"--max-connections-per-address", {"127.0.3.1", "127.0.3.1", "127.0.3.1"}, "127.0.0.1"},
                        Case{"--max-connections", {"127.0.3.1", "127.0.3.2", "127.0.3.3"}, nullptr}}) {
    SCOPED_TRACE(c.option);
    auto server = world.StartServer(Backend::Sqlite, {c.option, "3"});
    std::vector<RawConnection> held;
    for (const std::string& source : c.sources) held.emplace_back(server->Port(), source);
    std::this_thread::sleep_for(100ms);  // the server has taken all three
    RawConnection extra(server->Port(), c.sources.back());
    const std::string answer = extra.ReadUntilClosed(2000ms);
    EXPECT_EQ(RawConnection::Status(answer), "503") << answer;
    EXPECT_NE(answer.find("Too many connections"), std::string::npos);
    if (c.otherSource != nullptr) {
      RawConnection other(server->Port(), c.otherSource);
      other.Send(Request("GET", "/health"));
      EXPECT_EQ(RawConnection::Status(other.ReadUntilClosed(2000ms)), "200");
    }
    // A connection that goes gives its place back.
    held.pop_back();
    std::this_thread::sleep_for(100ms);
    RawConnection again(server->Port(), c.sources.back());
    again.Send(Request("GET", "/health"));
    EXPECT_EQ(RawConnection::Status(again.ReadUntilClosed(2000ms)), "200");
  }
}

// A chunked body whose last chunk comes in two pieces (a client's writes may split anywhere) is
// read like any other, also by a debug build.
TEST_F(HostileClients, AChunkedBodySplitAnywhereIsRead) {
  testkit::ServerProcess& server = world.SharedServer(Backend::Sqlite);
  RawConnection connection(server.Port());
  ASSERT_TRUE(connection.Send("POST /Develop/Vellimorsk.php HTTP/1.1\r\nHost: x\r\nConnection: close\r\n"
                              "Content-Type: application/x-www-form-urlencoded\r\nTransfer-Encoding: chunked\r\n\r\n"
                              "6\r\nhash=x\r\n0\r\n"));
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(connection.Send("\r"));
  std::this_thread::sleep_for(100ms);
  ASSERT_TRUE(connection.Send("\n"));
  const std::string answer = connection.ReadUntilClosed(3000ms);
  EXPECT_EQ(RawConnection::Status(answer), "200") << answer;
  EXPECT_NE(answer.find("<!--START-->\nAccess denied<!--END-->"), std::string::npos) << answer;
}

// Before: 404 with an empty body.
TEST_F(HostileClients, WrongMethodsGet405WithAllowAndABody) {
  testkit::ServerProcess& server = world.SharedServer(Backend::Sqlite);
  struct Case {
    const char* method;
    const char* path;
    const char* allow;
  };
  for (const Case& c : {Case{"GET", "/Develop/Vellimorsk.php", "POST"}, Case{"PUT", "/Develop/Vellimorsk.php", "POST"},
                        Case{"DELETE", "/Develop/PlinxAccount.php", "POST"},
                        Case{"GET", "/Develop/PlinxAccount.php?x=1", "POST"}, Case{"POST", "/health", "GET"},
                        Case{"DELETE", "/health", "GET"}}) {
    RawConnection connection(server.Port());
    connection.Send(Request(c.method, c.path));
    const std::string answer = connection.ReadUntilClosed(2000ms);
    EXPECT_EQ(RawConnection::Status(answer), "405") << c.method << " " << c.path;
    EXPECT_NE(answer.find(std::string("Allow: ") + c.allow + "\r\n"), std::string::npos) << answer;
    const std::size_t bodyAt = answer.find("\r\n\r\n");
    ASSERT_NE(bodyAt, std::string::npos);
    EXPECT_GT(answer.size(), bodyAt + 4) << "an answer without a body: " << answer;
  }
}

// Before: the path was logged decoded, so "%0A" in it began a line of the client's choosing.
TEST_F(HostileClients, ALogLineCannotBeForged) {
  auto server = world.StartServer(Backend::Sqlite, {"--log-level", "debug"});
  const std::string forged = "2026-01-01T00:00:00.000Z error forged";
  for (const char* path : {"/health%0A2026-01-01T00:00:00.000Z%20error%20forged",
                                  "/health%0D%0A2026-01-01T00:00:00.000Z%20error%20forged"}) {
    RawConnection connection(server->Port());
    connection.Send(Request("GET", path));
    EXPECT_FALSE(connection.ReadUntilClosed(2000ms).empty());
  }
  ASSERT_EQ(server->Stop(), 0);
  std::istringstream log(server->Log());
  std::string line;
  int requestLines = 0;
  while (std::getline(log, line)) {
    EXPECT_NE(line.rfind(forged, 0), 0u) << line;
    if (line.find("GET /health") != std::string::npos) ++requestLines;
  }
  EXPECT_EQ(requestLines, 2) << server->Log();
}

class StopUnderLoad : public testing::TestWithParam<Backend> {
protected:
  TestWorld& world = TestWorld::Get();
};

// Before: one client dripping bytes kept SIGTERM from stopping the server until the drip ended.
TEST_P(StopUnderLoad, StopsWithinTwoSecondsAndKeepsEveryAcknowledgedPost) {
  VK_REQUIRE_BACKEND(GetParam());
  const std::string database = world.NewDatabase(GetParam());
  auto server = world.StartServer(GetParam(), {}, database);
  constexpr int posters = 4;
  std::vector<GameClient::Session> sessions;
  std::vector<int> maps;
  {
    GameClient client(world.Origin(*server), secret);
    for (int p = 0; p < posters; ++p) {
      const std::string nick = "stop" + std::to_string(world.Unique());
      const auto session = GameClient::ParseSignUp(client.SignUp(nick + "@example.com", nick, "pw", "0101"), nick);
      ASSERT_TRUE(session);
      sessions.push_back(*session);
      maps.push_back(world.Unique());
    }
  }
  std::vector<RawConnection> idle;
  for (int i = 0; i < 100; ++i) idle.emplace_back(server->Port(), "127.0.4.1");
  Dripper dripper(server->Port(), "127.0.4.2", 100ms);
  RawConnection halfBody(server->Port(), "127.0.4.3");
  halfBody.Send("POST /Develop/Vellimorsk.php HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\nhash=");

  // Each poster sends ever faster times to its own table; what was acknowledged last, and what
  // was sent last, bound what the table may hold after the stop.
  std::vector<std::int64_t> acknowledged(posters, 0), sent(posters, 0);
  std::atomic<bool> stopPosting{false};
  std::vector<std::thread> threads;
  for (int p = 0; p < posters; ++p) {
    threads.emplace_back([&, p] {
      GameClient own(world.Origin(*server), secret);
      for (std::int64_t value = 1000000; value > 1 && !stopPosting; --value) {
        sent[p] = value;
        if (!own.SetHighscore(sessions[p].id, sessions[p].token, maps[p], 0, value, false).Ok()) break;
        acknowledged[p] = value;
      }
    });
  }
  std::this_thread::sleep_for(1500ms);
  const auto start = std::chrono::steady_clock::now();
  const int exitCode = server->Stop();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  stopPosting = true;
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(exitCode, 0) << server->Log();
  EXPECT_LT(seconds, 2.0) << server->Log();

  auto again = world.StartServer(GetParam(), {}, database);
  GameClient client(world.Origin(*again), secret);
  for (int p = 0; p < posters; ++p) {
    ASSERT_GT(acknowledged[p], 0) << "poster " << p << " got nothing acknowledged before the stop";
    const auto rows = GameClient::ParseTable(client.GetHighscore(-1, maps[p], 0));
    ASSERT_EQ(rows.size(), 1u) << "poster " << p;
    const std::int64_t stored = std::stoll(rows[0].time);
    EXPECT_LE(stored, acknowledged[p]) << "an acknowledged post was lost";
    EXPECT_GE(stored, sent[p]);
  }
}

// Before: twelve sign-ups queued for one slow password hash at a time held a stop for about 7 s,
// each waiting its turn. Now a sign-up whose hash has not started is answered 503 at the stop, the
// one under way finishes, and every sign-up that was acknowledged is kept.
TEST(StopWhileAnswering, AnswersQueuedSignUps503AndStopsWithinTwoSeconds) {
  TestWorld& world = TestWorld::Get();
  const std::string database = world.NewDatabase(Backend::Sqlite);
  auto server = world.StartServer(Backend::Sqlite, {"--password-cost", "moderate", "--password-hashes", "1"}, database);
  constexpr int kClients = 12;
  std::vector<std::thread> clients;
  std::vector<GameClient::Answer> answers(kClients);
  std::vector<std::string> nicks(kClients);
  for (int i = 0; i < kClients; ++i) {
    nicks[i] = "slow" + std::to_string(world.Unique() * 100 + i);
    clients.emplace_back([&, i] {
      GameClient client(world.Origin(*server), secret);
      answers[i] = client.SignUp(nicks[i] + "@example.com", nicks[i], "pw", "0101");
    });
  }
  std::this_thread::sleep_for(300ms);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(server->Stop(), 0) << server->Log();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  for (auto& client : clients) client.join();
  EXPECT_LT(seconds, 2.0) << server->Log();
  RecordProperty("stopMilliseconds", static_cast<int>(seconds * 1000));

  int unavailable = 0;
  std::vector<int> acknowledged;
  for (int i = 0; i < kClients; ++i) {
    if (answers[i].status == 503) ++unavailable;
    if (GameClient::ParseSignUp(answers[i], nicks[i])) acknowledged.push_back(i);
  }
  EXPECT_GT(unavailable, 0) << "queued sign-ups should have been answered 503";

  auto again = world.StartServer(Backend::Sqlite, {"--password-cost", "min"}, database);
  GameClient client(world.Origin(*again), secret);
  for (int i : acknowledged)
    EXPECT_TRUE(GameClient::ParseSignIn(client.SignIn(nicks[i] + "@example.com", "pw")))
        << "acknowledged sign-up " << nicks[i] << " was lost";
}

INSTANTIATE_TEST_SUITE_P(Databases, StopUnderLoad, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return BackendName(info.param); });

TEST(EscapeForLog, WritesControlCharactersAndBackslashesAsHex) {
  EXPECT_EQ(EscapeForLog("plain text: caf\xC3\xA9 ok"), "plain text: caf\xC3\xA9 ok");
  EXPECT_EQ(EscapeForLog("a\nb\r\x1b[31m\\\x7F\t"), "a\\x0ab\\x0d\\x1b[31m\\x5c\\x7f\\x09");
}

}  // namespace
}  // namespace vk::server::test

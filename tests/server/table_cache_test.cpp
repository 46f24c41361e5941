// The cache of highscore tables: a table read while a post to it commits is never kept, so a fetch
// after an acknowledged post always sees it, on its own and against a real server under load.
#include "server/table_cache.h"

#include <gtest/gtest.h>
#include <libpq-fe.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "tests/server/test_world.h"

namespace vk::server::test {
namespace {

using namespace std::chrono_literals;
using testkit::GameClient;

// Fetches a table from `client` every `pause` until it reads `want` or `until` passes; the last reading.
std::string FetchUntil(GameClient& client, int map, int section, const std::string& want,
                       std::chrono::steady_clock::time_point until, std::chrono::milliseconds pause) {
  std::string seen;
  do {
    seen = client.GetHighscore(-1, map, section).payload.value_or("");
    if (seen == want) break;
    std::this_thread::sleep_for(pause);
  } while (std::chrono::steady_clock::now() < until);
  return seen;
}

TEST(TableCache, KeepsAFilledTableUntilItIsInvalidated) {
  TableCache cache;
  auto first = cache.Find(3, 1);
  EXPECT_FALSE(first.table);
  cache.Fill(3, 1, first.ticket, "1\t900\tAnna\n");
  EXPECT_EQ(cache.Find(3, 1).table, "1\t900\tAnna\n");
  EXPECT_FALSE(cache.Find(3, 0).table) << "the other physics mode is another table";
  cache.Invalidate(3, 1);
  EXPECT_FALSE(cache.Find(3, 1).table);
}

// The race the tickets are for: a fetch reads the old rows, a post commits and invalidates, then
// the fetch stores what it read. Keeping it would serve the old table until the next post.
TEST(TableCache, DropsATableReadBeforeAnInvalidation) {
  TableCache cache;
  const auto reader = cache.Find(5, 0);
  cache.Invalidate(5, 0);
  cache.Fill(5, 0, reader.ticket, "old");
  EXPECT_FALSE(cache.Find(5, 0).table);
  // A read begun after the invalidation is kept.
  const auto later = cache.Find(5, 0);
  cache.Fill(5, 0, later.ticket, "new");
  EXPECT_EQ(cache.Find(5, 0).table, "new");
}

// Fetches of any map id in range cost no more memory than the bound, and a full cache still
// never serves a table older than a post.
TEST(TableCache, HoldsAtMostItsBoundAndStaysCorrectWhenFull) {
  TableCache cache;
  for (std::int32_t map = 1; map <= static_cast<std::int32_t>(TableCache::maxEntries); ++map) {
    const auto lookup = cache.Find(map, 0);
    cache.Fill(map, 0, lookup.ticket, "t");
  }
  const std::int32_t beyond = static_cast<std::int32_t>(TableCache::maxEntries) + 1;
  const auto reader = cache.Find(beyond, 0);
  cache.Invalidate(beyond, 0);
  cache.Fill(beyond, 0, reader.ticket, "old");
  EXPECT_FALSE(cache.Find(beyond, 0).table) << "past the bound nothing new is kept";
  cache.Invalidate(1, 0);
  EXPECT_FALSE(cache.Find(1, 0).table);
  const auto again = cache.Find(1, 0);
  cache.Fill(1, 0, again.ticket, "new");
  EXPECT_EQ(cache.Find(1, 0).table, "new") << "a table already held is still kept";
}

TEST(TableCache, CachesNothingWhileTheWatchOnOtherProcessesIsDown) {
  TableCache cache(false);
  auto before = cache.Find(1, 0);
  cache.Fill(1, 0, before.ticket, "t");
  EXPECT_FALSE(cache.Find(1, 0).table) << "off until the watch is up";

  const auto duringGap = cache.Find(1, 0);
  cache.WatchRestored();
  cache.Fill(1, 0, duringGap.ticket, "read while a change could go unheard");
  EXPECT_FALSE(cache.Find(1, 0).table);
  const auto fresh = cache.Find(1, 0);
  cache.Fill(1, 0, fresh.ticket, "t");
  EXPECT_EQ(cache.Find(1, 0).table, "t");

  cache.WatchLost();
  EXPECT_FALSE(cache.Find(1, 0).table);
  cache.TableChanged(1, 0);
  cache.WatchRestored();
  EXPECT_FALSE(cache.Find(1, 0).table) << "what was kept before the gap is forgotten";
}

class TableCacheOnServer : public testing::TestWithParam<Backend> {
protected:
  void SetUp() override { VK_REQUIRE_BACKEND(GetParam()); }
  TestWorld& world = TestWorld::Get();
};

// Posters race fetchers on one table. After each acknowledged post the poster fetches on another
// connection at once: the table must hold that time or a better one.
TEST_P(TableCacheOnServer, AFetchAfterAnAcknowledgedPostSeesIt) {
  auto& server = world.SharedServer(GetParam());
  const int map = world.Unique();
  constexpr int posters = 4;
  constexpr int postsEach = 150;
  std::vector<GameClient::Session> sessions;
  std::vector<std::string> nicks;
  {
    GameClient client(world.Origin(server), secret);
    for (int p = 0; p < posters; ++p) {
      const std::string nick = "cache" + std::to_string(world.Unique());
      const auto session = GameClient::ParseSignUp(client.SignUp(nick + "@example.com", nick, "pw", "0101"), nick);
      ASSERT_TRUE(session);
      sessions.push_back(*session);
      nicks.push_back(nick);
    }
  }
  std::atomic<bool> done{false};
  std::vector<std::thread> fetchers;
  for (int f = 0; f < 4; ++f)
    fetchers.emplace_back([&] {
      GameClient client(world.Origin(server), secret);
      while (!done) client.GetHighscore(-1, map, 1);
    });
  std::atomic<int> stale{0};
  std::vector<std::string> failures(posters);
  std::vector<std::thread> threads;
  for (int p = 0; p < posters; ++p)
    threads.emplace_back([&, p] {
      GameClient poster(world.Origin(server), secret);
      GameClient reader(world.Origin(server), secret);
      for (int i = 0; i < postsEach; ++i) {
        const int value = 100000 - i * posters - p;
        if (!poster.SetHighscore(sessions[p].id, sessions[p].token, map, 1, value, false).Ok()) {
          failures[p] = "post " + std::to_string(value) + " was not acknowledged";
          return;
        }
        bool seen = false;
        for (const auto& row : GameClient::ParseTable(reader.GetHighscore(-1, map, 1)))
          if (row.nick == nicks[p]) seen = std::stoll(row.time) <= value;
        if (!seen) {
          ++stale;
          failures[p] = "after " + std::to_string(value) + " was acknowledged the table showed an older time";
        }
      }
    });
  for (auto& thread : threads) thread.join();
  done = true;
  for (auto& fetcher : fetchers) fetcher.join();
  EXPECT_EQ(stale, 0);
  for (int p = 0; p < posters; ++p) EXPECT_EQ(failures[p], "") << "poster " << p;
}

INSTANTIATE_TEST_SUITE_P(Databases, TableCacheOnServer, testing::Values(Backend::Sqlite, Backend::Postgres),
                         [](const auto& info) { return BackendName(info.param); });

// Two processes on one PostgreSQL database: a table the second one keeps is dropped when the first
// takes a post to it. Without the watch the second would serve the old table until it took a post.
TEST(TableCacheSharedPostgres, AProcessHearsOfPostsTheOtherTook) {
  VK_REQUIRE_BACKEND(Backend::Postgres);
  TestWorld& world = TestWorld::Get();
  const std::string database = world.NewDatabase(Backend::Postgres);
  auto a = world.StartServer(Backend::Postgres, {}, database);
  auto b = world.StartServer(Backend::Postgres, {}, database);
  GameClient onA(world.Origin(*a), secret);
  GameClient onB(world.Origin(*b), secret);
  const auto session = GameClient::ParseSignUp(onA.SignUp("watch@example.com", "Watcher", "pw", "0101"), "Watcher");
  ASSERT_TRUE(session);
  ASSERT_TRUE(onA.SetHighscore(session->id, session->token, 9, 0, 5000, false).Ok());
  // B may start caching only once its watch is up; fetch until it has the table (and so keeps it).
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  FetchUntil(onB, 9, 0, "1\t5000\tWatcher\n", deadline, 20ms);
  for (int i = 0; i < 3; ++i) ASSERT_EQ(onB.GetHighscore(-1, 9, 0).payload.value_or(""), "1\t5000\tWatcher\n");

  ASSERT_TRUE(onA.SetHighscore(session->id, session->token, 9, 0, 4000, false).Ok());
  EXPECT_EQ(FetchUntil(onB, 9, 0, "1\t4000\tWatcher\n", deadline + 10s, 5ms), "1\t4000\tWatcher\n");
}

// The session a process listens on dies (here the database ends it) and a post comes before it
// is back: that process must not keep serving the table it held.
TEST(TableCacheSharedPostgres, AProcessWhoseWatchBrokeServesNoOldTable) {
  VK_REQUIRE_BACKEND(Backend::Postgres);
  TestWorld& world = TestWorld::Get();
  const std::string database = world.NewDatabase(Backend::Postgres);
  auto a = world.StartServer(Backend::Postgres, {}, database);
  auto b = world.StartServer(Backend::Postgres, {}, database);
  GameClient onA(world.Origin(*a), secret);
  GameClient onB(world.Origin(*b), secret);
  const auto session = GameClient::ParseSignUp(onA.SignUp("cut@example.com", "Cut", "pw", "0101"), "Cut");
  ASSERT_TRUE(session);
  ASSERT_TRUE(onA.SetHighscore(session->id, session->token, 11, 1, 7000, false).Ok());
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  FetchUntil(onB, 11, 1, "1\t7000\tCut\n", deadline, 20ms);
  // Long enough for both watches to be up, so that B keeps the table.
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(onB.GetHighscore(-1, 11, 1).payload.value_or(""), "1\t7000\tCut\n");

  PGconn* admin = PQconnectdb(database.c_str());
  ASSERT_EQ(PQstatus(admin), CONNECTION_OK) << PQerrorMessage(admin);
  PGresult* ended = PQexec(admin,
                           "SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                           "WHERE query = 'LISTEN vk_score_table' AND pid <> pg_backend_pid()");
  EXPECT_EQ(PQresultStatus(ended), PGRES_TUPLES_OK) << PQerrorMessage(admin);
  EXPECT_EQ(PQntuples(ended), 2) << "one listening session per process";
  PQclear(ended);
  PQfinish(admin);
  ASSERT_TRUE(onA.SetHighscore(session->id, session->token, 11, 1, 6000, false).Ok());

  EXPECT_EQ(FetchUntil(onB, 11, 1, "1\t6000\tCut\n", std::chrono::steady_clock::now() + 10s, 5ms), "1\t6000\tCut\n");
}

}  // namespace
}  // namespace vk::server::test

// The server as a program: its start-up refusals, what it keeps on disk and in its log,
// HTTPS, attempt limits and several processes sharing one PostgreSQL database.
#include <gtest/gtest.h>
#include <httplib.h>
#include <libpq-fe.h>
#include <sqlite3.h>

#include <fstream>
#include <thread>

#include "server/secret_check.h"
#include "tests/server/self_signed_certificate.h"
#include "tests/server/test_world.h"

namespace vk::server::test {
namespace {

using testkit::ChildProcess;
using testkit::GameClient;
using testkit::ServerProcess;

const ChildProcess::Environment withSecret = {{"VELLIMORSK_SERVER_SECRET", secret}};

std::string ReadBytes(const std::string& path) { return ChildProcess::ReadFile(path); }

void WriteBytes(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

void RunSql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::vector<std::string> Column(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::vector<std::string> values;
  if (sqlite3_open(path.c_str(), &db) != SQLITE_OK) return values;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW)
      values.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return values;
}

class ServerProgram : public testing::Test {
protected:
  TestWorld& world = TestWorld::Get();

  std::string SqlitePath() { return world.Path("program" + std::to_string(world.Unique()) + ".sqlite"); }

  ServerProcess::Outcome RunUntilExit(const std::vector<std::string>& arguments,
                                      const ChildProcess::Environment& environment = withSecret) {
    return ServerProcess::RunUntilExit(arguments, environment, world.Path("exit" + std::to_string(world.Unique())));
  }
};

TEST_F(ServerProgram, RefusesToStartWithoutASecret) {
  const auto outcome = RunUntilExit({"--database", "sqlite:" + SqlitePath()}, {});
  EXPECT_EQ(outcome.exitCode, 2);
  EXPECT_NE(outcome.log.find("No shared secret: set VELLIMORSK_SERVER_SECRET or pass --secret-file"), std::string::npos)
      << outcome.log;
}

TEST_F(ServerProgram, HelpListsTheSettings) {
  const auto outcome = RunUntilExit({"--help"}, {});
  EXPECT_EQ(outcome.exitCode, 0);
  for (const char* text : {"--listen", "--database", "--secret-file", "VELLIMORSK_SERVER_SECRET", "--tls-cert"})
    EXPECT_NE(outcome.log.find(text), std::string::npos) << text;
}

struct DamagedCase {
  const char* name;
  std::string bytes;     // the file's content before the start, written as is...
  const char* sql;       // ...or, when set, a database made with this SQL
  const char* message;
};

TEST_F(ServerProgram, RefusesADatabaseItCannotUseAndLeavesItAlone) {
  const std::vector<DamagedCase> cases = {
      {"garbage", std::string("this is no database\0\x01\x02", 22) + std::string(4000, 'x'), nullptr,
       "file is not a database"},
      {"foreign", "", "CREATE TABLE scores (who TEXT, ms INTEGER); INSERT INTO scores VALUES ('a', 1);",
       "holds tables that this server did not create"},
      {"newer", "", "CREATE TABLE vk_schema (version INTEGER NOT NULL); INSERT INTO vk_schema VALUES (99);",
       "its schema version 99 is newer than this server knows (2)"},
  };
  for (const DamagedCase& c : cases) {
    const std::string path = SqlitePath();
    if (c.sql) RunSql(path, c.sql);
    else WriteBytes(path, c.bytes);
    const std::string before = ReadBytes(path);
    const auto outcome = RunUntilExit(world.Arguments("sqlite:" + path));
    EXPECT_EQ(outcome.exitCode, 1) << c.name;
    EXPECT_NE(outcome.log.find(c.message), std::string::npos) << c.name << ":\n" << outcome.log;
    EXPECT_NE(outcome.log.find(path), std::string::npos) << "the message names the file";
    EXPECT_TRUE(ReadBytes(path) == before) << c.name << " was changed";
  }
}

TEST_F(ServerProgram, RefusesOtherBadStartSettings) {
  const std::string database = "sqlite:" + SqlitePath();
  const std::string junk = world.Path("junk.pem");
  WriteBytes(junk, "not a certificate");
  const auto busy = world.StartServer(Backend::Sqlite);
  struct Case {
    std::vector<std::string> extra;
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"--tls-cert", junk, "--tls-key", junk}, "Cannot load the TLS certificate"},
      {{"--nick-words", "/nonexistent/words.txt"}, "Cannot read the nick word list /nonexistent/words.txt"},
      {{"--database", "mysql://x"}, "Unknown database \"mysql\""},
      {{"--database", "postgresql://postgres:hunter2@127.0.0.1:1/none"}, "Cannot connect to PostgreSQL"},
      {{"--database", "postgresql://127.0.0.1:1/none?password=hunter2"}, "Cannot connect to PostgreSQL"},
      {{"--listen", "127.0.0.1:" + std::to_string(busy->Port())}, "Cannot listen on 127.0.0.1:"},
  };
  for (const Case& c : cases) {
    const auto outcome = RunUntilExit(world.Arguments(database, c.extra));
    EXPECT_EQ(outcome.exitCode, 1) << c.message;
    EXPECT_NE(outcome.log.find(c.message), std::string::npos) << outcome.log;
    EXPECT_EQ(outcome.log.find("hunter2"), std::string::npos) << "a database password reached the log";
  }
}

TEST_F(ServerProgram, KeepsEverythingAcrossARestart) {
  const std::string database = "sqlite:" + SqlitePath();
  GameClient::Session session;
  {
    auto server = world.StartServer(Backend::Sqlite, {}, database);
    {
      GameClient client(world.Origin(*server), secret);
      session = *GameClient::ParseSignUp(client.SignUp("keep@example.com", "Keeper", "pw1", "0203"), "Keeper");
      ASSERT_TRUE(client.SetHighscore(session.id, session.token, 5, 0, 33000, false).Ok());
    }
    EXPECT_EQ(server->Stop(), 0);
  }
  auto server = world.StartServer(Backend::Sqlite, {}, database);
  GameClient client(world.Origin(*server), secret);
  EXPECT_TRUE(client.SignIn("keep@example.com", "pw1").Ok());
  EXPECT_EQ(*client.GetHighscore(-1, 5, 0).payload, "1\t33000\tKeeper\n");
  EXPECT_TRUE(client.SetHighscore(session.id, session.token, 5, 0, 32000, false).Ok()) << "the old token still works";
}

TEST_F(ServerProgram, StoresNoPasswordOrTokenInTheClear) {
  const std::string path = SqlitePath();
  auto server = world.StartServer(Backend::Sqlite, {}, "sqlite:" + path);
  auto client = std::make_unique<GameClient>(world.Origin(*server), secret);
  const auto session =
      GameClient::ParseSignUp(client->SignUp("clear@example.com", "Clear", "open-sesame", "0101"), "Clear");
  ASSERT_TRUE(session);
  client.reset();
  server->Stop();
  const auto hashes = Column(path, R"(SELECT passwd FROM "Plinx_Account")");
  ASSERT_EQ(hashes.size(), 1u);
  EXPECT_EQ(hashes[0].rfind("$argon2id$", 0), 0u) << hashes[0];
  EXPECT_EQ(hashes[0].find("open-sesame"), std::string::npos);
  const auto tokens = Column(path, R"(SELECT token_hash FROM "Plinx_Token")");
  ASSERT_EQ(tokens.size(), 1u);
  EXPECT_NE(tokens[0], session->token);
  const std::string file = ReadBytes(path) + ReadBytes(path + "-wal");
  EXPECT_EQ(file.find("open-sesame"), std::string::npos);
  EXPECT_EQ(file.find(session->token), std::string::npos);
}

TEST_F(ServerProgram, LogsHoldNoPasswordTokenOrSecret) {
  auto server = world.StartServer(Backend::Sqlite, {"--log-level", "debug"});
  std::optional<GameClient::Session> signUp;
  std::optional<GameClient::Session> signIn;
  {
    GameClient client(world.Origin(*server), secret);
    signUp = GameClient::ParseSignUp(client.SignUp("log@example.com", "Logger", "pw-in-log?", "0101"), "Logger");
    ASSERT_TRUE(signUp);
    signIn = GameClient::ParseSignIn(client.SignIn("log@example.com", "pw-in-log?"));
    ASSERT_TRUE(signIn);
    client.SignIn("log@example.com", "wrong-pw-in-log?");
    client.ResetPassword("log@example.com", "new-pw-in-log?", "0101");
    client.SetHighscore(signUp->id, signIn->token, 3, 0, 1000, true);  // ended by the reset: refused and logged
    GameClient wrong(world.Origin(*server), "not-the-secret");
    wrong.GetHighscore(-1, 3, 0);
  }
  ASSERT_EQ(server->Stop(), 0);
  const std::string log = server->Log();
  EXPECT_NE(log.find("POST /Develop/PlinxAccount.php 200"), std::string::npos) << log;
  EXPECT_NE(log.find("refused a request with a wrong hash"), std::string::npos);
  EXPECT_NE(log.find("refused a score post"), std::string::npos);
  for (const std::string& secretText :
       {std::string("pw-in-log"), signUp->token, signIn->token, std::string(secret), SecretCheck::Md5Hex(secret),
        SecretCheck::Md5Hex("not-the-secret"), std::string("log@example.com")})
    EXPECT_EQ(log.find(secretText), std::string::npos) << secretText << " is in the log:\n" << log;
}

TEST_F(ServerProgram, ServesHttpsWithTheGivenCertificate) {
  const std::string certificate = world.Path("cert.pem");
  const std::string key = world.Path("key.pem");
  WriteSelfSignedCertificate(certificate, key);
  auto server = world.StartServer(Backend::Sqlite, {"--tls-cert", certificate, "--tls-key", key});
  const std::string origin = "https://127.0.0.1:" + std::to_string(server->Port());
  GameClient client(origin, secret, certificate);
  const auto answer = client.SignUp("tls@example.com", "Secure", "pw", "0101");
  EXPECT_TRUE(answer.Ok()) << answer.status << " " << answer.body;
  GameClient plain(world.Origin(*server), secret);
  EXPECT_FALSE(plain.SignIn("tls@example.com", "pw").payload) << "plain HTTP got an answer on the HTTPS port";
}

TEST_F(ServerProgram, LimitsAttemptsPerEmailAndPerAddress) {
  auto server = world.StartServer(Backend::Sqlite, {"--limit-per-email", "3", "--limit-per-address", "5"});
  GameClient client(world.Origin(*server), secret);
  ASSERT_TRUE(client.SignUp("a@example.com", "Alpha", "pw", "0101").Ok());
  ASSERT_TRUE(client.SignUp("b@example.com", "Bravo", "pw", "0101").Ok());
  for (int i = 0; i < 3; ++i) EXPECT_EQ(client.SignIn("a@example.com", "guess").Message(), "Wrong email or password");
  EXPECT_EQ(client.SignIn("a@example.com", "pw").Message(), "Too many attempts, please try again in 15 minutes")
      << "the right password is refused too once the e-mail is throttled";
  EXPECT_EQ(client.SignIn("A@Example.com", "pw").Message(), "Too many attempts, please try again in 15 minutes")
      << "capitals do not make another e-mail";
  // The address has spent 3 of its 5 sign-ins (the refused one is not counted).
  EXPECT_TRUE(client.SignIn("b@example.com", "pw").Ok());
  EXPECT_TRUE(client.SignIn("b@example.com", "pw").Ok());
  EXPECT_EQ(client.SignIn("b@example.com", "pw").Message(), "Too many attempts, please try again in 15 minutes");
  // Resets have their own count, and throttle guesses of the birth day.
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(client.ResetPassword("a@example.com", "new", std::to_string(1000 + i)).Message(),
              "Email and birth date do not match");
  EXPECT_EQ(client.ResetPassword("a@example.com", "new", "0101").Message(),
            "Too many attempts, please try again in 15 minutes");
}

TEST_F(ServerProgram, RefusesNicksOfTheWordList) {
  const std::string words = world.Path("words.txt");
  WriteBytes(words, "darn\nheck\n");
  auto server = world.StartServer(Backend::Sqlite, {"--nick-words", words});
  GameClient client(world.Origin(*server), secret);
  EXPECT_EQ(client.SignUp("w1@example.com", "DarnIt", "pw", "0101").Message(), "This nick is not allowed");
  EXPECT_EQ(client.SignUp("w2@example.com", "oh_heck", "pw", "0101").Message(), "This nick is not allowed");
  EXPECT_TRUE(client.SignUp("w3@example.com", "undarned", "pw", "0101").Ok());
}

class SharedPostgres : public ServerProgram {
protected:
  void SetUp() override { VK_REQUIRE_BACKEND(Backend::Postgres); }
};

// Before, each process counted alone: two processes let a client try twice as often.
TEST_F(SharedPostgres, AttemptLimitsCountAcrossProcesses) {
  const std::string database = world.NewDatabase(Backend::Postgres);
  const std::vector<std::string> limits = {"--limit-per-email", "3", "--limit-per-address", "100"};
  auto a = world.StartServer(Backend::Postgres, limits, database);
  auto b = world.StartServer(Backend::Postgres, limits, database);
  GameClient onA(world.Origin(*a), secret);
  GameClient onB(world.Origin(*b), secret);
  ASSERT_TRUE(onA.SignUp("guessed@example.com", "Guessed", "pw", "0101").Ok());
  EXPECT_EQ(onA.SignIn("guessed@example.com", "one").Message(), "Wrong email or password");
  EXPECT_EQ(onB.SignIn("guessed@example.com", "two").Message(), "Wrong email or password");
  EXPECT_EQ(onA.SignIn("guessed@example.com", "three").Message(), "Wrong email or password");
  EXPECT_EQ(onB.SignIn("guessed@example.com", "pw").Message(), "Too many attempts, please try again in 15 minutes");
  // A process started later sees the same counts.
  auto c = world.StartServer(Backend::Postgres, limits, database);
  GameClient onC(world.Origin(*c), secret);
  EXPECT_EQ(onC.SignIn("guessed@example.com", "pw").Message(), "Too many attempts, please try again in 15 minutes");
  EXPECT_TRUE(onC.SignUp("other@example.com", "Other", "pw", "0101").Ok()) << "other e-mails are not throttled";
}

TEST_F(SharedPostgres, TwoServersShareOneDatabase) {
  const std::string database = world.NewDatabase(Backend::Postgres);
  // Both start at once: the schema is created by one of them, under the migration lock.
  auto a = world.StartServer(Backend::Postgres, {}, database, false);
  auto b = world.StartServer(Backend::Postgres, {}, database, false);
  a->WaitUntilListening();
  b->WaitUntilListening();
  GameClient onA(world.Origin(*a), secret);
  GameClient onB(world.Origin(*b), secret);
  const auto signUp = onA.SignUp("one@example.com", "One", "pw", "0101");
  const auto first = GameClient::ParseSignUp(signUp, "One");
  ASSERT_TRUE(first) << signUp.status << " " << signUp.body;
  EXPECT_EQ(onB.SignUp("ONE@example.com", "Other", "pw", "0101").Message(), "This email is already registered");
  const auto second = GameClient::ParseSignIn(onB.SignIn("one@example.com", "pw"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->id, first->id);
  const auto twoOnB = GameClient::ParseSignUp(onB.SignUp("two@example.com", "Two", "pw", "0101"), "Two");
  ASSERT_TRUE(twoOnB);

  // Both processes take posts for the same table at the same time.
  std::thread postA([&] {
    GameClient own(world.Origin(*a), secret);
    for (int i = 0; i < 20; ++i) own.SetHighscore(first->id, second->token, 7, 0, 50000 - i, false);
  });
  std::thread postB([&] {
    GameClient own(world.Origin(*b), secret);
    for (int i = 0; i < 20; ++i) own.SetHighscore(twoOnB->id, twoOnB->token, 7, 0, 40000 + i, false);
  });
  postA.join();
  postB.join();
  EXPECT_EQ(*onA.GetHighscore(-1, 7, 0).payload, "1\t40000\tTwo\n2\t49981\tOne\n");
  EXPECT_EQ(*onB.GetHighscore(-1, 7, 0).payload, *onA.GetHighscore(-1, 7, 0).payload);
}

TEST_F(SharedPostgres, KeepsTheDatabasePasswordOutOfTheLog) {
  // The test cluster trusts loopback, so any password is accepted and only the log can show it.
  const std::string database = world.NewDatabase(Backend::Postgres);
  const std::string withUser = "postgresql://postgres:hunter2@" + database.substr(database.find('@') + 1);
  for (const std::string& location : {withUser, withUser + "?password=hunter2&application_name=vk"}) {
    auto server = world.StartServer(Backend::Postgres, {}, location);
    ASSERT_EQ(server->Stop(), 0);
    const std::string log = server->Log();
    EXPECT_NE(log.find("database postgresql at postgresql://***@127.0.0.1:"), std::string::npos) << log;
    EXPECT_EQ(log.find("hunter2"), std::string::npos) << log;
  }
}

TEST_F(SharedPostgres, ReportsALostDatabaseInHealthAndAnswers) {
  const std::string database = world.NewDatabase(Backend::Postgres);
  auto server = world.StartServer(Backend::Postgres, {}, database);
  httplib::Client raw(world.Origin(*server));
  ASSERT_EQ(raw.Get("/health")->status, 200);

  const std::string name = database.substr(database.rfind('/') + 1);
  PGconn* admin = PQconnectdb(
      ("postgresql://postgres@127.0.0.1:" + std::to_string(world.Cluster().Port()) + "/postgres").c_str());
  PGresult* dropped = PQexec(admin, ("DROP DATABASE " + name + " WITH (FORCE)").c_str());
  EXPECT_EQ(PQresultStatus(dropped), PGRES_COMMAND_OK) << PQerrorMessage(admin);
  PQclear(dropped);
  PQfinish(admin);

  const auto health = raw.Get("/health");
  ASSERT_TRUE(health);
  EXPECT_EQ(health->status, 503);
  EXPECT_NE(health->body.find("unreachable"), std::string::npos);
  {
    GameClient client(world.Origin(*server), secret);
    for (int i = 0; i < 5; ++i)  // every pooled connection finds out in turn
      EXPECT_EQ(client.GetHighscore(-1, 1, 0).Message(),
                "The server cannot reach its database, please try again later");
  }
  raw.stop();
  EXPECT_EQ(server->Stop(), 0);
}

}  // namespace
}  // namespace vk::server::test

/*
 * Runs one set of key and value checks against the in-memory store and the SQLite store through
 * their common interface, then tests what only a database file can show. Those later tests reopen
 * the file, race two threads to create it, offer files the store must refuse and kill a process
 * while it writes. They look at the result through a new store, the raw file text or a separate
 * SQLite connection, so the outcome does not rest on what the writing store remembers.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <fstream>
#include <memory>

#include "engine/platform/file_system.h"
#include "engine/platform/memory_preference_store.h"
#include "engine/platform/sqlite_preference_store.h"
#include "temp_folder.h"

namespace vk::engine {
namespace {

using testing::TempFolder;

// Both stores must behave the same way to the cells above them.
class PreferenceStoreContract : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      store = std::make_unique<SqlitePreferenceStore>(folder.Path() / "prefs.sqlite");
    } else {
      store = std::make_unique<MemoryPreferenceStore>();
    }
  }
  // Members are destroyed in reverse order, so the store goes before the folder that holds its
  // file. Keep this order.
  TempFolder folder;
  std::unique_ptr<IPreferenceStore> store;
};

TEST_P(PreferenceStoreContract, MissingKeysGiveTheDefault) {
  EXPECT_EQ(store->GetInt("i1"), 0);
  EXPECT_EQ(store->GetInt("i1", 7), 7);
  EXPECT_EQ(store->GetString("s2"), "");
  EXPECT_EQ(store->GetString("s2", "none"), "none");
  EXPECT_FALSE(store->HasKey("i1"));
}

TEST_P(PreferenceStoreContract, ValuesReadBackAndOverwrite) {
  // The smallest 32-bit int, written as a subtraction because 2147483648 does not fit an int
  // literal.
  store->SetInt("y0", -2147483647 - 1);
  store->SetString("s5", "{list [{id }]}\n\"é\"");
  store->SetString("empty", "");
  EXPECT_EQ(store->GetInt("y0", 5), -2147483647 - 1);
  EXPECT_EQ(store->GetString("s5"), "{list [{id }]}\n\"é\"");
  EXPECT_TRUE(store->HasKey("empty"));
  EXPECT_EQ(store->GetString("empty", "x"), "");
  store->SetInt("y0", 12);
  EXPECT_EQ(store->GetInt("y0"), 12);
}

// A key holds one kind at a time. The text "12" is not parsed as a number, and the later SetInt
// replaces the text, so GetString falls back to its default.
TEST_P(PreferenceStoreContract, AKeyOfTheOtherKindReadsAsTheDefault) {
  store->SetString("k", "12");
  EXPECT_EQ(store->GetInt("k", 3), 3);
  store->SetInt("k", 12);
  EXPECT_EQ(store->GetString("k", "d"), "d");
  EXPECT_EQ(store->GetInt("k"), 12);
}

TEST_P(PreferenceStoreContract, DeleteRemovesOnlyThatKey) {
  store->SetInt("a", 1);
  store->SetInt("b", 2);
  store->DeleteKey("a");
  store->DeleteKey("never");
  EXPECT_FALSE(store->HasKey("a"));
  EXPECT_EQ(store->GetInt("b"), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, PreferenceStoreContract, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Sqlite" : "Memory"; });

std::string JournalMode(const std::filesystem::path& path) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
  std::string mode;
  if (sqlite3_step(statement) == SQLITE_ROW) mode = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return mode;
}

TEST(SqlitePreferenceStore, KeepsValuesAcrossReopeningInWalMode) {
  TempFolder folder;
  auto path = folder.Path() / "nested" / "prefs.sqlite";
  {
    // The inner scope closes the first store, so the values below must come from the file. Nothing
    // here creates the "nested" folder beforehand.
    SqlitePreferenceStore store(path);
    store.SetInt("i0", 4);
    store.SetString("s3", "2024-05-01");
  }
  SqlitePreferenceStore store(path);
  EXPECT_EQ(store.GetInt("i0"), 4);
  EXPECT_EQ(store.GetString("s3"), "2024-05-01");
  EXPECT_EQ(JournalMode(path), "wal");
}

TEST(SqlitePreferenceStore, TwoGamesOpeningANewFileAtOnceBothGetIt) {
  // Two processes starting together on a fresh profile race to switch the file to write-ahead logging.
  TempFolder folder;
  // Each round uses a new file name, because only the first opening of a file has the switch to
  // race over.
  for (int round = 0; round < 20; ++round) {
    auto path = folder.Path() / ("prefs" + std::to_string(round) + ".sqlite");
    std::atomic<int> ready{0};
    std::string errors[2];
    // Both threads spin until the other has arrived, so the openings overlap as closely as
    // possible. An exception leaving a thread would end the whole program, so each stores its
    // message in its own slot, read only after the joins.
    auto open = [&](int who) {
      ++ready;
      while (ready.load() < 2) {
      }
      try {
        SqlitePreferenceStore store(path);
        store.SetInt("who", who);
      } catch (const std::exception& error) {
        errors[who] = error.what();
      }
    };
    std::thread first(open, 0), second(open, 1);
    first.join();
    second.join();
    EXPECT_EQ(errors[0], "") << "round " << round;
    EXPECT_EQ(errors[1], "") << "round " << round;
  }
}

TEST(SqlitePreferenceStore, RefusesAFileThatIsNotADatabaseAndLeavesItAlone) {
  TempFolder folder;
  auto path = folder.Path() / "prefs.sqlite";
  std::string garbage(4096, 'x');
  FileSystem::WriteTextAtomically(path, garbage);
  try {
    SqlitePreferenceStore store(path);
    FAIL() << "opened a damaged file";
  } catch (const PreferenceStoreError& error) {
    EXPECT_NE(std::string(error.what()).find("not a database"), std::string::npos) << error.what();
    EXPECT_NE(std::string(error.what()).find(path.string()), std::string::npos);
  }
  EXPECT_EQ(FileSystem::ReadText(path), garbage);
}

TEST(SqlitePreferenceStore, RefusesAnotherProgramsDatabase) {
  TempFolder folder;
  auto path = folder.Path() / "other.sqlite";
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  // A valid database that even has a table called preference, so being readable by SQLite must not
  // be enough for the store to accept it.
  sqlite3_exec(db, "CREATE TABLE preference(key, value); INSERT INTO preference VALUES('i1', 5)", nullptr, nullptr,
               nullptr);
  sqlite3_close(db);
  EXPECT_THROW(SqlitePreferenceStore store(path), PreferenceStoreError);
  EXPECT_EQ(JournalMode(path), "delete");  // not switched to WAL either
}

// A child process writes numbered keys and reports each write once SetInt has returned; it is killed
// without warning part-way. Every reported write must be in the store afterwards.
TEST(SqlitePreferenceStore, WritesSurviveTheWriterBeingKilled) {
  TempFolder folder;
  auto path = folder.Path() / "prefs.sqlite";
  int pipeFds[2];
  ASSERT_EQ(::pipe(pipeFds), 0);
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::close(pipeFds[0]);
    SqlitePreferenceStore store(path);
    // The child never leaves this loop to run the rest of the test: it ends by the signal or by
    // _exit, which skips destructors and so leaves the shared folder to the parent.
    for (int32_t i = 1;; ++i) {
      store.SetInt("k" + std::to_string(i % 50), i);
      store.SetString("last", std::to_string(i));
      if (::write(pipeFds[1], &i, sizeof i) != sizeof i) ::_exit(1);
    }
  }
  ::close(pipeFds[1]);
  // The parent has closed its write end, so once the child is dead the reads drain the pipe and
  // then return 0, which ends the second loop.
  int32_t acknowledged = 0;
  int32_t value = 0;
  while (acknowledged < 40 && ::read(pipeFds[0], &value, sizeof value) == sizeof value) acknowledged = value;
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  // Writes acknowledged after the first 40 but before the kill also count.
  while (::read(pipeFds[0], &value, sizeof value) == sizeof value) acknowledged = value;
  ::close(pipeFds[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(acknowledged, 40);

  SqlitePreferenceStore store(path);
  int32_t last = std::stoi(store.GetString("last", "0"));
  // The kill can fall between a finished write and its report, so the store may be ahead of the
  // last number received, but never behind.
  EXPECT_GE(last, acknowledged);
  // The last 50 numbers touch each of the 50 keys once. With 120 acknowledged, 71 to 120 are
  // checked; if the child had already written 121, k21 holds 121 instead of 71, hence "at least".
  // With 40 acknowledged the range starts at -9, and numbers below 1 are skipped.
  for (int32_t i = acknowledged - 49; i <= acknowledged; ++i) {
    if (i < 1) continue;
    EXPECT_GE(store.GetInt("k" + std::to_string(i % 50)), i);
  }
}

}  // namespace
}  // namespace vk::engine

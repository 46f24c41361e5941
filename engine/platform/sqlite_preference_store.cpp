#include "engine/platform/sqlite_preference_store.h"

#include <sqlite3.h>

#include <chrono>
#include <system_error>
#include <thread>

namespace vk::engine {
namespace {

// Marks the database file as ours (the "application_id" header field), so that a foreign SQLite file
// given by mistake is refused instead of being altered.
constexpr int applicationId = 0x564B5052;  // "VKPR"

// Resets a statement when it leaves scope, whatever the outcome of the step.
class StatementReset {
 public:
  explicit StatementReset(sqlite3_stmt* statement) : statement(statement) {}
  // A SELECT left standing on a row would keep its read transaction open. Clearing the bindings
  // drops pointers into the caller's text.
  ~StatementReset() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  StatementReset(const StatementReset&) = delete;
  StatementReset& operator=(const StatementReset&) = delete;

 private:
  sqlite3_stmt* statement;
};

// An empty view may carry a null pointer, which SQLite would bind as NULL rather than as "".
void BindText(sqlite3_stmt* statement, int index, std::string_view text) {
  // SQLITE_STATIC means SQLite makes no copy, so the text must stay alive until the statement is
  // reset. The explicit length lets a view without a terminator work.
  sqlite3_bind_text(statement, index, text.empty() ? "" : text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

}  // namespace

SqlitePreferenceStore::SqlitePreferenceStore(const std::filesystem::path& path) : path(path) {
  try {
    Open();
  } catch (...) {
    // The destructor does not run when a constructor throws, so the clean-up is done here.
    // Finalizing or closing a null pointer does nothing, which covers a failure at any stage.
    sqlite3_finalize(selectValue);
    sqlite3_finalize(upsertValue);
    sqlite3_finalize(deleteValue);
    sqlite3_close(db);
    throw;
  }
}

SqlitePreferenceStore::~SqlitePreferenceStore() {
  // Statements go before the connection: sqlite3_close refuses to close while any are still open.
  sqlite3_finalize(selectValue);
  sqlite3_finalize(upsertValue);
  sqlite3_finalize(deleteValue);
  sqlite3_close(db);
}

void SqlitePreferenceStore::Open() {
  if (path.has_parent_path()) {
    std::error_code error;
    std::filesystem::create_directories(path.parent_path(), error);
    if (error) {
      throw PreferenceStoreError("preference store " + path.string() + ": cannot create its folder: " +
                                 error.message());
    }
  }
  // NOMUTEX drops SQLite's own lock on the connection, leaving callers to keep threads apart.
  int code = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
  if (code != SQLITE_OK) Fail("cannot open", code);
  sqlite3_extended_result_codes(db, 1);
  // Set before the schema work, so that its transaction also waits for another process.
  sqlite3_busy_timeout(db, busyTimeoutMs);
  PrepareSchema();
  // Preparing fails if the table is missing, so this has to follow PrepareSchema.
  selectValue = Prepare("SELECT value FROM preference WHERE key = ?1");
  upsertValue = Prepare(
      "INSERT INTO preference(key, value) VALUES(?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
  deleteValue = Prepare("DELETE FROM preference WHERE key = ?1");
}

void SqlitePreferenceStore::PrepareSchema() {
  // The message is taken before the rollback that ends the read clears it.
  auto failReading = [this](const std::string& what, int code) {
    try {
      Fail(what, code);
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  };
  // Reading the header first tells a damaged or foreign file apart before anything is written. Both
  // reads share one snapshot: a game creating this file at the same moment must not be seen half done.
  Execute("BEGIN");
  sqlite3_stmt* statement = Prepare("PRAGMA application_id");
  int id = 0;
  int code = sqlite3_step(statement);
  if (code == SQLITE_ROW) id = sqlite3_column_int(statement, 0);
  sqlite3_finalize(statement);
  if (code != SQLITE_ROW) failReading("cannot read the database header", code);

  statement = Prepare("SELECT count(*) FROM sqlite_schema");
  int tables = 0;
  code = sqlite3_step(statement);
  if (code == SQLITE_ROW) tables = sqlite3_column_int(statement, 0);
  sqlite3_finalize(statement);
  if (code != SQLITE_ROW) failReading("cannot read the schema", code);
  Execute("COMMIT");

  if (id != applicationId && !(id == 0 && tables == 0)) {
    throw PreferenceStoreError("preference store " + path.string() +
                               ": the file is a database of another program; it was left unchanged");
  }

  // Two games opening a new file at once both try the switch; SQLite answers the loser busy at once
  // instead of through the busy handler, so it waits here for the winner's switch to settle.
  std::string mode;
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
  for (;;) {
    statement = Prepare("PRAGMA journal_mode = WAL");
    code = sqlite3_step(statement);
    mode = code == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)) : "";
    sqlite3_finalize(statement);
    const int primary = code & 0xff;
    if ((primary != SQLITE_BUSY && primary != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= giveUp) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  if (code != SQLITE_ROW) Fail("cannot switch to write-ahead logging", code);
  if (mode != "wal") {
    throw PreferenceStoreError("preference store " + path.string() + ": write-ahead logging is unavailable (mode " +
                               mode + ")");
  }
  // FULL also syncs the log on every commit in WAL mode, which is what makes each write durable on return.
  Execute("PRAGMA synchronous = FULL");
  if (id == 0) {
    Execute("BEGIN IMMEDIATE");
    try {
      Execute(
          "CREATE TABLE IF NOT EXISTS preference(key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID");
      Execute(("PRAGMA application_id = " + std::to_string(applicationId)).c_str());
      Execute("COMMIT");
    } catch (...) {
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }
}

void SqlitePreferenceStore::Execute(const char* sql) {
  char* message = nullptr;
  int code = sqlite3_exec(db, sql, nullptr, nullptr, &message);
  if (code != SQLITE_OK) {
    // The message belongs to SQLite, so it is copied before being freed.
    std::string text = message ? message : sqlite3_errstr(code);
    sqlite3_free(message);
    throw PreferenceStoreError("preference store " + path.string() + ": " + text);
  }
}

sqlite3_stmt* SqlitePreferenceStore::Prepare(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  int code = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
  if (code != SQLITE_OK) Fail("cannot prepare a statement", code);
  return statement;
}

void SqlitePreferenceStore::Fail(const std::string& what, int code) const {
  std::string reason = db ? sqlite3_errmsg(db) : sqlite3_errstr(code);
  // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
  // 0xFF is 11, SQLITE_CORRUPT.
  if ((code & 0xFF) == SQLITE_NOTADB || (code & 0xFF) == SQLITE_CORRUPT) {
    reason += " (the file is damaged or not a preference store; it was left unchanged)";
  }
  throw PreferenceStoreError("preference store " + path.string() + ": " + what + ": " + reason);
}

void SqlitePreferenceStore::StepDone(sqlite3_stmt* statement, const char* what) {
  // Callers bind before coming here; the guard resets the statement after Fail has read the error
  // text.
  StatementReset reset(statement);
  int code = sqlite3_step(statement);
  if (code != SQLITE_DONE) Fail(what, code);
}

int32_t SqlitePreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
  StatementReset reset(selectValue);
  BindText(selectValue, 1, key);
  int code = sqlite3_step(selectValue);
  // Finishing without a row means the key is not stored.
  if (code == SQLITE_DONE) return defaultValue;
  if (code != SQLITE_ROW) Fail("cannot read " + std::string(key), code);
  // Without this check SQLite would convert a text such as "12" to the number 12.
  if (sqlite3_column_type(selectValue, 0) != SQLITE_INTEGER) return defaultValue;
  return static_cast<int32_t>(sqlite3_column_int64(selectValue, 0));
}

void SqlitePreferenceStore::SetInt(std::string_view key, int32_t value) {
  BindText(upsertValue, 1, key);
  sqlite3_bind_int64(upsertValue, 2, value);
  StepDone(upsertValue, "cannot write an integer");
}

std::string SqlitePreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  StatementReset reset(selectValue);
  BindText(selectValue, 1, key);
  int code = sqlite3_step(selectValue);
  if (code == SQLITE_DONE) return std::string(defaultValue);
  if (code != SQLITE_ROW) Fail("cannot read " + std::string(key), code);
  if (sqlite3_column_type(selectValue, 0) != SQLITE_TEXT) return std::string(defaultValue);
  const unsigned char* text = sqlite3_column_text(selectValue, 0);
  // Using the byte count keeps texts with embedded zero bytes whole.
  int size = sqlite3_column_bytes(selectValue, 0);
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(size));
}

void SqlitePreferenceStore::SetString(std::string_view key, std::string_view value) {
  // Both views stay valid through StepDone, which steps and clears the bindings before returning.
  BindText(upsertValue, 1, key);
  BindText(upsertValue, 2, value);
  StepDone(upsertValue, "cannot write a text");
}

bool SqlitePreferenceStore::HasKey(std::string_view key) const {
  StatementReset reset(selectValue);
  BindText(selectValue, 1, key);
  int code = sqlite3_step(selectValue);
  if (code != SQLITE_DONE && code != SQLITE_ROW) Fail("cannot read " + std::string(key), code);
  // The kind of value plays no part, so a key can exist while GetInt still returns its default.
  return code == SQLITE_ROW;
}

void SqlitePreferenceStore::DeleteKey(std::string_view key) {
  BindText(deleteValue, 1, key);
  // Deleting an absent key also ends in SQLITE_DONE, so it is not an error.
  StepDone(deleteValue, "cannot delete a key");
}

}  // namespace vk::engine

/*
 * Keeps accounts, sign-in tokens, attempt counts and best scores in one SQLite file. The
 * constructor brings the schema up to date over a first connection, switches the file to
 * write-ahead logging and only then fills the pool. The public methods borrow a connection, run
 * cached prepared statements on it and wrap writes of several steps in a transaction that holds
 * the write lock from its start. Score posts take a longer path: they wait in a shared queue, and
 * one of the posting threads commits the whole queue for the others. SQLite errors surface as
 * DatabaseError.
 */
#include "server/sqlite_database.h"

#include <sqlite3.h>

#include <string_view>
#include <unordered_map>

namespace vk::server {

namespace {

// Schema steps in order; step i brings the schema from version i to i + 1.
constexpr const char* migrations[] = {
    R"sql(
CREATE TABLE "Plinx_Account" (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  email TEXT NOT NULL UNIQUE,
  nick TEXT NOT NULL,
  nick_key TEXT NOT NULL UNIQUE,
  passwd TEXT NOT NULL,
  birth_day TEXT NOT NULL,
  last_login INTEGER,
  created INTEGER NOT NULL
);
CREATE TABLE "Plinx_Token" (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  token_hash TEXT NOT NULL UNIQUE,
  account_id INTEGER NOT NULL REFERENCES "Plinx_Account"(id) ON DELETE CASCADE,
  created INTEGER NOT NULL
);
CREATE INDEX "Plinx_Token_account" ON "Plinx_Token"(account_id, id);
CREATE TABLE "Vellimorsk_MOB_User" (
  id INTEGER PRIMARY KEY REFERENCES "Plinx_Account"(id) ON DELETE CASCADE,
  last_login INTEGER,
  created INTEGER NOT NULL
);
CREATE TABLE "Vellimorsk_MOB_Score" (
  user_id INTEGER NOT NULL REFERENCES "Vellimorsk_MOB_User"(id) ON DELETE CASCADE,
  map_id INTEGER NOT NULL,
  physics INTEGER NOT NULL CHECK (physics IN (0, 1)),
  value INTEGER NOT NULL CHECK (value > 0),
  posted INTEGER NOT NULL,
  PRIMARY KEY (user_id, map_id, physics)
);
CREATE INDEX "Vellimorsk_MOB_Score_rank" ON "Vellimorsk_MOB_Score"(map_id, physics, value, posted);
CREATE TABLE "Vellimorsk_MOB_Counter" (name TEXT PRIMARY KEY, value INTEGER NOT NULL);
INSERT INTO "Vellimorsk_MOB_Counter" VALUES ('posted', 0);
)sql",
    R"sql(
CREATE TABLE vk_attempt (key TEXT PRIMARY KEY, window_start INTEGER NOT NULL, count INTEGER NOT NULL);
CREATE INDEX vk_attempt_start ON vk_attempt(window_start);
)sql",
};
// Migrate indexes the array up to schemaVersion, so the two must grow together. A new step goes at
// the end: a file that has passed a step never runs it again, so editing an old one would leave
// existing files different from new ones.
static_assert(std::size(migrations) == Database::schemaVersion);

class UniqueViolation : public DatabaseError {
public:
  using DatabaseError::DatabaseError;
};

}  // namespace

// One open handle with its prepared statements. Used by one thread at a time (the pool sees to
// that), so it is opened without SQLite's own mutex.
class SqliteDatabase::Connection {
public:
  // Either yields a handle ready for use or throws with the path in the message. It does not touch
  // the journal mode; that is left to UseWriteAheadLog.
  explicit Connection(const std::string& path) {
    const int rc = sqlite3_open_v2(path.c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
      // SQLite usually hands back a handle even when opening fails, and it holds the detailed
      // message. It is null only when there was no memory for it, hence the second source of text.
      // The message is copied before the handle is closed.
      const std::string message = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      throw DatabaseError("Cannot open SQLite database " + path + ": " + message);
    }
    sqlite3_extended_result_codes(db, 1);
    // Makes a statement that meets another connection's lock wait up to this long before it fails
    // as busy.
    sqlite3_busy_timeout(db, busyTimeoutMs);
    try {
      // Reading the schema first makes a file that is not a database fail here, before
      // anything could be written to it.
      Execute("SELECT count(*) FROM sqlite_master");
      // SQLite keeps this setting per connection, and the schema relies on it: without it the
      // REFERENCES clauses would not be checked and ON DELETE CASCADE would remove nothing.
      Execute("PRAGMA foreign_keys = ON");
    } catch (const DatabaseError& error) {
      // The destructor does not run when a constructor throws, so the handle has to be closed
      // here.
      Close();
      throw DatabaseError("Cannot use SQLite database " + path + ": " + error.what());
    }
  }

  ~Connection() { Close(); }

  // Switching to WAL rewrites the file header, so it waits until the schema check has passed.
  void UseWriteAheadLog() {
    // The journal mode is stored in the file, but the synchronous setting belongs to the
    // connection, so each new connection has to make this call.
    Execute("PRAGMA journal_mode = WAL");
    // In WAL mode FULL syncs at every commit, so an accepted post survives a power cut.
    Execute("PRAGMA synchronous = FULL");
  }
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Runs all statements in the text, which lets one migration step be a whole script. Result rows
  // are dropped. If a statement fails, those before it have already run, so a script needs a
  // transaction around it.
  void Execute(const char* sql) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
      const std::string text = message ? message : sqlite3_errmsg(db);
      // The message is allocated by SQLite and must go back to it; the text was copied first.
      sqlite3_free(message);
      throw DatabaseError(text);
    }
  }

  // Compiles each SQL text once per connection. The lookup compares the pointer and not the
  // characters, so the text must be a literal: a buffer reused for other SQL would bring back the
  // old statement. Callers of the same text share one statement, so two uses must not overlap.
  sqlite3_stmt* Prepared(const char* sql) {
    auto it = statements.find(sql);
    if (it != statements.end()) return it->second;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr) != SQLITE_OK)
      Fail();
    statements.emplace(sql, statement);
    return statement;
  }

  // Reads the error that the last failed call left on the handle, so it has to come before any
  // other SQLite call on this connection.
  [[noreturn]] void Fail() {
    const int code = sqlite3_extended_errcode(db);
    const std::string message = std::string("SQLite: ") + sqlite3_errmsg(db);
    if (code == SQLITE_CONSTRAINT_UNIQUE || code == SQLITE_CONSTRAINT_PRIMARYKEY) throw UniqueViolation(message);
    throw DatabaseError(message);
  }

  std::int64_t LastInsertId() const { return sqlite3_last_insert_rowid(db); }
  int Changes() const { return sqlite3_changes(db); }

private:
  void Close() {
    // Statements go first, because sqlite3_close refuses to close a handle that still has
    // unfinalized ones.
    for (auto& entry : statements) sqlite3_finalize(entry.second);
    statements.clear();
    sqlite3_close(db);
    db = nullptr;
  }

  sqlite3* db = nullptr;
  // Keyed by the address of the SQL text: every statement is a string literal below.
  std::unordered_map<const char*, sqlite3_stmt*> statements;
};

// One use of a prepared statement; resets it when done so the next use starts clean.
class SqliteDatabase::Statement {
public:
  Statement(Connection& connection, const char* sql)
      : connection(connection), statement(connection.Prepared(sql)) {}
  // Resetting also ends the read of a query that was left in mid-result, as the lookups below do
  // after their first row. It keeps the bound values, so those are cleared separately.
  ~Statement() {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  // Parameter numbers start at 1, matching ?1 in the SQL, while the result columns in Int and Text
  // start at 0. Returns the statement so that calls can be chained up to Step.
  Statement& Bind(int index, std::int64_t value) {
    if (sqlite3_bind_int64(statement, index, value) != SQLITE_OK) connection.Fail();
    return *this;
  }
  Statement& Bind(int index, std::string_view text) {
    // SQLITE_TRANSIENT makes SQLite copy the text at once, so the caller's string need not outlive
    // this call.
    if (sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
      connection.Fail();
    return *this;
  }

  // True while a row is ready; false when the statement is done.
  bool Step() {
    const int rc = sqlite3_step(statement);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    connection.Fail();
  }

  std::int64_t Int(int column) const { return sqlite3_column_int64(statement, column); }
  std::string Text(int column) const {
    // The pointer is null for an SQL NULL, which becomes an empty string. It holds only until the
    // next step or reset, hence the copy; the length is asked for after the text because fetching
    // the text may convert the value.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
                : std::string();
  }

private:
  Connection& connection;
  sqlite3_stmt* statement;
};

// A write transaction that takes the write lock at once; rolls back unless committed.
class SqliteDatabase::Transaction : public ScopedTransaction<Connection> {
public:
  // With a plain BEGIN the lock would be taken at the first write, and that can fail as busy if
  // another connection has written since this one read. Taking it up front also means that what a
  // method checks stays true until it commits.
  explicit Transaction(Connection& connection) : ScopedTransaction(connection, "BEGIN IMMEDIATE") {}
};

// The order matters: the schema is checked and upgraded before the journal mode changes the file
// and before other connections exist. A file that belongs to another program is therefore refused
// while still unchanged.
SqliteDatabase::SqliteDatabase(const std::string& path, int connections) : path(path) {
  if (path.empty()) throw DatabaseError("The SQLite database needs a file path (sqlite:PATH)");
  if (path == ":memory:")
    throw DatabaseError("An in-memory SQLite database is not shared between connections; give a file path");
  auto first = std::make_unique<Connection>(path);
  Migrate(*first);
  try {
    first->UseWriteAheadLog();
  } catch (const DatabaseError& error) {
    throw DatabaseError("Cannot use SQLite database " + path + ": " + error.what());
  }
  pool.Add(std::move(first));
  // Starts at 1 because the migrating connection is already in the pool: a count of 8 opens seven
  // more.
  for (int i = 1; i < connections; ++i) {
    auto connection = std::make_unique<Connection>(path);
    connection->UseWriteAheadLog();
    pool.Add(std::move(connection));
  }
}

SqliteDatabase::~SqliteDatabase() = default;

// Runs as one transaction, so a failing step leaves the file at its old version with no half-made
// tables. When two processes start on the same file, the second waits for the lock and then reads
// the version the first one wrote.
void SqliteDatabase::Migrate(Connection& connection) {
  try {
    Transaction transaction(connection);
    bool hasVersionTable = false;
    {
      Statement query(connection, "SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'vk_schema'");
      hasVersionTable = query.Step() && query.Int(0) > 0;
    }
    int version = 0;
    if (hasVersionTable) {
      Statement query(connection, "SELECT version FROM vk_schema");
      if (!query.Step()) throw DatabaseError("the schema version row is missing");
      version = static_cast<int>(query.Int(0));
    } else {
      // Without a version table only a file with no tables at all is accepted, and it counts as
      // version 0.
      Statement query(connection, "SELECT count(*) FROM sqlite_master WHERE type = 'table'");
      if (query.Step() && query.Int(0) > 0)
        throw DatabaseError("the file holds tables that this server did not create");
    }
    if (version > schemaVersion)
      throw DatabaseError("its schema version " + std::to_string(version) +
                          " is newer than this server knows (" + std::to_string(schemaVersion) + ")");
    // Nothing has been written at this point, so leaving without a commit loses nothing.
    if (version == schemaVersion) return;
    if (!hasVersionTable) {
      connection.Execute("CREATE TABLE vk_schema (version INTEGER NOT NULL)");
      connection.Execute("INSERT INTO vk_schema VALUES (0)");
    }
    // Begins at the stored version: a new file runs both steps, while a file at version 1 runs
    // only the second, which adds the attempt table.
    for (int step = version; step < schemaVersion; ++step) connection.Execute(migrations[step]);
    {
      Statement update(connection, "UPDATE vk_schema SET version = ?1");
      update.Bind(1, schemaVersion).Step();
    }
    transaction.Commit();
  } catch (const DatabaseError& error) {
    throw DatabaseError("Cannot use SQLite database " + path + ": " + error.what());
  }
}

void SqliteDatabase::Ping() {
  // Declared before the statement, here and in the methods below, so that it is destroyed after
  // it: the statement is reset while this thread still holds the connection.
  auto connection = pool.Acquire();
  Statement query(*connection, "SELECT 1");
  query.Step();
}

int SqliteDatabase::StoredSchemaVersion() {
  auto connection = pool.Acquire();
  Statement query(*connection, "SELECT version FROM vk_schema");
  return query.Step() ? static_cast<int>(query.Int(0)) : 0;
}

// Checks and inserts happen under one write lock, so no other sign-up can take the e-mail or the
// nick in between. If both are taken, the answer is EmailTaken, as that is checked first. Nicks
// are compared by nickKey and not by the nick as shown. The early returns leave without a commit.
Database::CreateResult SqliteDatabase::CreateAccount(const NewAccount& account, std::int64_t now) {
  auto connection = pool.Acquire();
  Transaction transaction(*connection);
  {
    Statement query(*connection, R"sql(SELECT 1 FROM "Plinx_Account" WHERE email = ?1)sql");
    if (query.Bind(1, account.email).Step()) return {CreateOutcome::EmailTaken, 0};
  }
  {
    Statement query(*connection, R"sql(SELECT 1 FROM "Plinx_Account" WHERE nick_key = ?1)sql");
    if (query.Bind(1, account.nickKey).Step()) return {CreateOutcome::NickTaken, 0};
  }
  std::int64_t id = 0;
  {
    Statement insert(*connection, R"sql(
      INSERT INTO "Plinx_Account" (email, nick, nick_key, passwd, birth_day, last_login, created)
      VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6))sql");
    insert.Bind(1, account.email).Bind(2, account.nick).Bind(3, account.nickKey);
    insert.Bind(4, account.passwordHash).Bind(5, account.birthDay).Bind(6, now).Step();
    // Read straight after the insert, since a later insert on this connection would replace it.
    // Inserts on other connections do not affect it.
    id = connection->LastInsertId();
  }
  {
    // The second row shares the account's id. Scores reference this table, so without the row a
    // post by the new player would break the foreign key.
    Statement insert(*connection,
                     R"sql(INSERT INTO "Vellimorsk_MOB_User" (id, last_login, created) VALUES (?1, ?2, ?2))sql");
    insert.Bind(1, id).Bind(2, now).Step();
  }
  transaction.Commit();
  return {CreateOutcome::Created, id};
}

std::optional<Database::Account> SqliteDatabase::FindAccountByEmail(const std::string& email) {
  auto connection = pool.Acquire();
  Statement query(*connection,
                  R"sql(SELECT id, email, nick, passwd, birth_day FROM "Plinx_Account" WHERE email = ?1)sql");
  if (!query.Bind(1, email).Step()) return std::nullopt;
  return Account{query.Int(0), query.Text(1), query.Text(2), query.Text(3), query.Text(4)};
}

// An account that has no row in the second table gets one here; an existing row keeps its created
// time and only changes last_login. For an id with no account, the first update matches nothing
// and the insert then fails on the foreign key, so the call throws.
void SqliteDatabase::RecordSignIn(std::int64_t accountId, std::int64_t now) {
  auto connection = pool.Acquire();
  Transaction transaction(*connection);
  {
    Statement update(*connection, R"sql(UPDATE "Plinx_Account" SET last_login = ?2 WHERE id = ?1)sql");
    update.Bind(1, accountId).Bind(2, now).Step();
  }
  {
    Statement upsert(*connection, R"sql(
      INSERT INTO "Vellimorsk_MOB_User" (id, last_login, created) VALUES (?1, ?2, ?2)
      ON CONFLICT (id) DO UPDATE SET last_login = excluded.last_login)sql");
    upsert.Bind(1, accountId).Bind(2, now).Step();
  }
  transaction.Commit();
}

// Changes the hash alone and leaves the account's tokens valid, unlike ResetPassword. It is a
// single statement, which SQLite commits by itself.
void SqliteDatabase::ReplacePasswordHash(std::int64_t accountId, const std::string& passwordHash) {
  auto connection = pool.Acquire();
  Statement update(*connection, R"sql(UPDATE "Plinx_Account" SET passwd = ?2 WHERE id = ?1)sql");
  update.Bind(1, accountId).Bind(2, passwordHash).Step();
}

// The new hash and the removal of the account's tokens become visible together, so no token from
// before the reset stays valid beside the new password.
void SqliteDatabase::ResetPassword(std::int64_t accountId, const std::string& passwordHash) {
  auto connection = pool.Acquire();
  Transaction transaction(*connection);
  {
    Statement update(*connection, R"sql(UPDATE "Plinx_Account" SET passwd = ?2 WHERE id = ?1)sql");
    update.Bind(1, accountId).Bind(2, passwordHash).Step();
  }
  {
    Statement remove(*connection, R"sql(DELETE FROM "Plinx_Token" WHERE account_id = ?1)sql");
    remove.Bind(1, accountId).Step();
  }
  transaction.Commit();
}

void SqliteDatabase::StoreToken(std::int64_t accountId, const std::string& tokenDigest, std::int64_t now) {
  auto connection = pool.Acquire();
  Transaction transaction(*connection);
  {
    Statement insert(*connection,
                     R"sql(INSERT INTO "Plinx_Token" (token_hash, account_id, created) VALUES (?1, ?2, ?3))sql");
    insert.Bind(1, tokenDigest).Bind(2, accountId).Bind(3, now).Step();
  }
  {
    // Keeps the newest tokens of the account, including the one just stored. Ids come from
    // AUTOINCREMENT and only rise, so they give the order even for tokens created in the same
    // second. With a limit of 3 and ids 4, 7 and 9, storing 12 deletes 4.
    Statement trim(*connection, R"sql(
      DELETE FROM "Plinx_Token" WHERE account_id = ?1 AND id NOT IN
        (SELECT id FROM "Plinx_Token" WHERE account_id = ?1 ORDER BY id DESC LIMIT ?2))sql");
    trim.Bind(1, accountId).Bind(2, tokensPerAccount).Step();
  }
  transaction.Commit();
}

std::optional<std::int64_t> SqliteDatabase::FindTokenOwner(const std::string& tokenDigest) {
  auto connection = pool.Acquire();
  Statement query(*connection, R"sql(SELECT account_id FROM "Plinx_Token" WHERE token_hash = ?1)sql");
  if (!query.Bind(1, tokenDigest).Step()) return std::nullopt;
  return query.Int(0);
}

// Returns 0 when the attempt was counted, otherwise the seconds to wait. The first loop only looks
// and the second one counts, so an attempt refused for one key is not charged to the others. The
// write lock covers both loops, which keeps parallel attempts from slipping past the same count.
std::int64_t SqliteDatabase::CountAttempt(const std::vector<AttemptLimit>& limits, std::int64_t now,
                                          std::int64_t windowSeconds) {
  auto connection = pool.Acquire();
  Transaction transaction(*connection);
  std::int64_t retryAfter = 0;
  for (const AttemptLimit& limit : limits) {
    Statement query(*connection, "SELECT window_start, count FROM vk_attempt WHERE key = ?1");
    query.Bind(1, limit.key);
    if (!query.Step()) continue;
    const std::int64_t start = query.Int(0);
    if (now - start < windowSeconds && query.Int(1) >= limit.limit) {
      // With a window of 900 seconds that began at 1000, a refusal at 1300 gives 1000 + 900 - 1300
      // = 600. The result is at least 1 because 0 means allowed.
      const std::int64_t left = std::max<std::int64_t>(start + windowSeconds - now, 1);
      retryAfter = retryAfter == 0 ? left : std::min(retryAfter, left);
    }
  }
  if (retryAfter > 0) return retryAfter;
  for (const AttemptLimit& limit : limits) {
    // A first attempt inserts a count of 1. After that, both CASE expressions see the row as it
    // was before the update, so they agree on whether the window has ended. For a window of 900
    // that began at 1000, an attempt at 1899 adds one, and an attempt at 1900 starts a new window
    // with a count of 1.
    Statement count(*connection, R"sql(
      INSERT INTO vk_attempt (key, window_start, count) VALUES (?1, ?2, 1)
      ON CONFLICT (key) DO UPDATE SET
        window_start = CASE WHEN ?2 - window_start >= ?3 THEN ?2 ELSE window_start END,
        count = CASE WHEN ?2 - window_start >= ?3 THEN 1 ELSE count + 1 END)sql");
    count.Bind(1, limit.key).Bind(2, now).Bind(3, windowSeconds).Step();
  }
  // Ended windows go now and then: often enough that they cannot pile up, rarely enough to cost nothing.
  if (++attempts % 256 == 0) {
    // Uses the same boundary as the upsert: a row goes exactly when its next attempt would have
    // started a new window anyway.
    Statement sweep(*connection, "DELETE FROM vk_attempt WHERE window_start <= ?1");
    sweep.Bind(1, now - windowSeconds).Step();
  }
  transaction.Commit();
  return 0;
}

bool SqliteDatabase::PostScore(std::int64_t userId, std::int32_t mapId, int physics, std::int32_t value) {
  // Group commit: SQLite has one writer at a time and every commit waits for the disk, so posts
  // that arrive while a commit is under way are written together in the next one. Whoever finds
  // no commit under way commits everything queued so far, then wakes the others; every post is
  // answered only after the commit that holds it, so an acknowledged post is on disk.
  Post post{userId, mapId, physics, value, false, false, nullptr};
  std::unique_lock lock(postMutex);
  // The queue holds a pointer to a variable on this thread's stack. That works because the loop
  // below does not end until the post is marked done.
  postQueue.push_back(&post);
  while (!post.done) {
    if (committing) {
      // Waking up does not mean this post is written: it may have arrived after the running batch
      // was taken. Say A commits alone while B and C queue up; when A is done, one of them takes
      // both posts, and the other finds its own done.
      postDone.wait(lock);
      continue;
    }
    committing = true;
    std::vector<Post*> batch;
    batch.swap(postQueue);
    // The lock is released during the commit so that other threads can queue their posts for the
    // next batch meanwhile.
    lock.unlock();
    CommitPosts(batch);
    lock.lock();
    // Set under the lock and after the results are filled in, so a waiting thread that sees done
    // also sees its error and improved. Once the lock is released, the other threads may return
    // and their posts are gone.
    for (Post* done : batch) done->done = true;
    committing = false;
    postDone.notify_all();
  }
  if (post.error) std::rethrow_exception(post.error);
  return post.improved;
}

// Fills in improved or error in each post; a failed write is stored there so that PostScore can
// throw it in the thread that owns the post.
void SqliteDatabase::CommitPosts(const std::vector<Post*>& batch) {
  auto write = [&](Connection& connection, Post& post) {
    std::int64_t posted = 0;
    {
      // The counter numbers the posts in the order they are written, and TopScores uses that
      // number to break ties. It also rises for a post that improves nothing, so the numbers on
      // the board have gaps.
      Statement next(connection,
                     R"sql(UPDATE "Vellimorsk_MOB_Counter" SET value = value + 1 WHERE name = 'posted' RETURNING value)sql");
      if (!next.Step()) throw DatabaseError("SQLite: the post counter row is missing");
      posted = next.Int(0);
      // Steps on until the statement is done, so that the update is finished before the next one
      // starts.
      while (next.Step()) {
      }
    }
    // Lower values are better. A stored 500 is replaced by 400, but a second 500 changes nothing,
    // so the player keeps the earlier place among equals.
    Statement upsert(connection, R"sql(
      INSERT INTO "Vellimorsk_MOB_Score" (user_id, map_id, physics, value, posted) VALUES (?1, ?2, ?3, ?4, ?5)
      ON CONFLICT (user_id, map_id, physics) DO UPDATE SET value = excluded.value, posted = excluded.posted
      WHERE excluded.value < "Vellimorsk_MOB_Score".value)sql");
    upsert.Bind(1, post.userId).Bind(2, post.mapId).Bind(3, post.physics).Bind(4, post.value).Bind(5, posted).Step();
    // Zero changed rows means the WHERE clause held the update back, that is, the old score was as
    // good or better.
    post.improved = connection.Changes() > 0;
  };
  auto connection = pool.Acquire();
  try {
    Transaction transaction(*connection);
    for (Post* post : batch) write(*connection, *post);
    transaction.Commit();
    return;
  } catch (const std::exception&) {
    // With a single post there is nobody else to rescue, so its error is final and no second try
    // is made.
    if (batch.size() == 1) {
      batch.front()->error = std::current_exception();
      return;
    }
  }
  // One post that fails (or a failed commit) must not fail the others: each on its own.
  for (Post* post : batch) {
    try {
      // The failed batch was rolled back when its transaction went out of scope, so writing every
      // post again counts none of them twice.
      Transaction transaction(*connection);
      write(*connection, *post);
      transaction.Commit();
    } catch (const std::exception&) {
      post->error = std::current_exception();
    }
  }
}

std::vector<Database::ScoreRow> SqliteDatabase::TopScores(std::int32_t mapId, int physics, int limit) {
  auto connection = pool.Acquire();
  // Sorts the lowest value first and, among equals, the earliest post. The rank index has its
  // columns in this same order, so SQLite can read the rows already sorted. The nick comes from
  // the account row at the time of the query, and a map without scores gives an empty list.
  Statement query(*connection, R"sql(
    SELECT s.value, a.nick FROM "Vellimorsk_MOB_Score" s JOIN "Plinx_Account" a ON a.id = s.user_id
    WHERE s.map_id = ?1 AND s.physics = ?2 ORDER BY s.value, s.posted LIMIT ?3)sql");
  query.Bind(1, mapId).Bind(2, physics).Bind(3, limit);
  std::vector<ScoreRow> rows;
  while (query.Step()) rows.push_back({static_cast<std::int32_t>(query.Int(0)), query.Text(1)});
  return rows;
}

}  // namespace vk::server

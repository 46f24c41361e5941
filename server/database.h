#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vk::server {

// The database could not be opened, reached or understood. Its message is for the operator's
// log and never goes to a player.
class DatabaseError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

// The store of accounts, session tokens and highscores. Every operation is safe to call from
// any request thread, and all values reach SQL as bound parameters only.
//
// Tables, as the game names them: "Plinx_Account" (id, email, nick, passwd, birth_day,
// last_login, created), "Vellimorsk_MOB_User" (id, last_login, created) and
// "Vellimorsk_MOB_Score" (user_id, map_id, physics, value), plus the server's own
// "Plinx_Token" (digests of session tokens), "vk_attempt" (sign-in, sign-up and reset attempts
// per key and window) and the schema version. Times are Unix seconds.
class Database {
public:
  struct Account {
    std::int64_t id = 0;
    std::string email;
    std::string nick;
    std::string passwordHash;
    std::string birthDay;
  };

  struct NewAccount {
    std::string email;    // normalised
    std::string nick;
    std::string nickKey;  // the nick in lower case, unique
    std::string passwordHash;
    std::string birthDay;
  };

  enum class CreateOutcome { Created, EmailTaken, NickTaken };

  struct CreateResult {
    CreateOutcome outcome = CreateOutcome::Created;
    std::int64_t id = 0;
  };

  struct ScoreRow {
    std::int32_t value = 0;
    std::string nick;
  };

  // One limit of an attempt: at most `limit` attempts under `key` per window.
  struct AttemptLimit {
    std::string key;
    int limit = 1;
  };

  // Session tokens kept per account; the oldest go when a new one is stored.
  static constexpr int tokensPerAccount = 10;
  // The schema this server writes; a database with a higher version is refused.
  static constexpr int schemaVersion = 2;

  // Hears of tables that other server processes sharing the database change, so that what this
  // process keeps of them can be dropped. Called from a thread of the database's own.
  class TableWatcher {
  public:
    virtual ~TableWatcher() = default;
    virtual void TableChanged(std::int32_t mapId, int physics) = 0;
    // The watch broke: changes may go unheard until WatchRestored.
    virtual void WatchLost() = 0;
    virtual void WatchRestored() = 0;
  };

  virtual ~Database() = default;

  // "sqlite:PATH" or a "postgresql://" / "postgres://" URL. Creates or upgrades the schema.
  // Throws DatabaseError with a message for the operator.
  static std::unique_ptr<Database> Open(const std::string& location, int connections);

  // "sqlite" or "postgresql".
  virtual const char* Kind() const = 0;
  // Runs a trivial query; throws DatabaseError when the database cannot answer.
  virtual void Ping() = 0;
  virtual int StoredSchemaVersion() = 0;

  // Creates the account and its game user record in one transaction.
  virtual CreateResult CreateAccount(const NewAccount& account, std::int64_t now) = 0;
  virtual std::optional<Account> FindAccountByEmail(const std::string& email) = 0;
  // Sets last_login of the account and of its game user record, creating the latter if needed.
  virtual void RecordSignIn(std::int64_t accountId, std::int64_t now) = 0;
  virtual void ReplacePasswordHash(std::int64_t accountId, const std::string& passwordHash) = 0;
  // Stores the new password and forgets every session token of the account, atomically.
  virtual void ResetPassword(std::int64_t accountId, const std::string& passwordHash) = 0;
  virtual void StoreToken(std::int64_t accountId, const std::string& tokenDigest, std::int64_t now) = 0;
  virtual std::optional<std::int64_t> FindTokenOwner(const std::string& tokenDigest) = 0;

  // Counts one attempt under every key at once, in the database, so that every server process
  // sharing it sees the same counts. A key's window starts at its first attempt and lasts
  // windowSeconds. When any key has used up its window nothing is counted and the seconds until
  // the first such window ends are returned (at least 1); otherwise every key is counted and 0 is
  // returned. Windows that have ended are deleted now and then.
  virtual std::int64_t CountAttempt(const std::vector<AttemptLimit>& limits, std::int64_t now,
                                    std::int64_t windowSeconds) = 0;

  // Keeps the lowest time per user, map and physics mode. Returns true when this post became
  // the user's best; an equal or slower one changes nothing, so its first posting keeps its rank.
  virtual bool PostScore(std::int64_t userId, std::int32_t mapId, int physics, std::int32_t value) = 0;
  // The best times of a table, fastest first; equal times in the order they were first posted.
  virtual std::vector<ScoreRow> TopScores(std::int32_t mapId, int physics, int limit) = 0;

  // True when other processes may share the database, so that a cache of tables needs
  // WatchTables. SQLite is served by one process (see server/README.md).
  virtual bool Shared() const { return false; }
  // Starts telling `watcher` of tables changed by any process, until the database goes (the
  // watcher must outlive it). Calls WatchRestored once the watch is up, maybe before returning.
  virtual void WatchTables(TableWatcher& watcher) { watcher.WatchRestored(); }
};

// A transaction that rolls back unless committed. Connection::Execute(const char*) runs one statement
// and throws DatabaseError; a rollback that fails means the database already rolled back by itself
// (a lost connection, a full disk).
template <class Connection>
class ScopedTransaction {
public:
  ScopedTransaction(Connection& connection, const char* begin) : connection(connection) { connection.Execute(begin); }
  ~ScopedTransaction() {
    if (committed) return;
    try {
      connection.Execute("ROLLBACK");
    } catch (const DatabaseError&) {
    }
  }
  ScopedTransaction(const ScopedTransaction&) = delete;
  ScopedTransaction& operator=(const ScopedTransaction&) = delete;

  void Commit() {
    connection.Execute("COMMIT");
    committed = true;
  }

private:
  Connection& connection;
  bool committed = false;
};

}  // namespace vk::server

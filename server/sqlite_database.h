#pragma once

#include <atomic>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/connection_pool.h"
#include "server/database.h"

namespace vk::server {

// The default store: one SQLite file in WAL mode, so table fetches read while a post writes.
// Writers take the write lock up front (BEGIN IMMEDIATE) and wait for it up to the busy timeout;
// score posts that arrive together share one commit.
class SqliteDatabase final : public Database {
public:
  static constexpr int busyTimeoutMs = 5000;

  // Throws DatabaseError when the file cannot be opened, is not a database, holds tables of
  // another program or a newer schema. The file is left untouched in each of these cases.
  SqliteDatabase(const std::string& path, int connections);
  ~SqliteDatabase() override;

  const char* Kind() const override { return "sqlite"; }
  void Ping() override;
  int StoredSchemaVersion() override;

  CreateResult CreateAccount(const NewAccount& account, std::int64_t now) override;
  std::optional<Account> FindAccountByEmail(const std::string& email) override;
  void RecordSignIn(std::int64_t accountId, std::int64_t now) override;
  void ReplacePasswordHash(std::int64_t accountId, const std::string& passwordHash) override;
  void ResetPassword(std::int64_t accountId, const std::string& passwordHash) override;
  void StoreToken(std::int64_t accountId, const std::string& tokenDigest, std::int64_t now) override;
  std::optional<std::int64_t> FindTokenOwner(const std::string& tokenDigest) override;

  std::int64_t CountAttempt(const std::vector<AttemptLimit>& limits, std::int64_t now,
                            std::int64_t windowSeconds) override;
  bool PostScore(std::int64_t userId, std::int32_t mapId, int physics, std::int32_t value) override;
  std::vector<ScoreRow> TopScores(std::int32_t mapId, int physics, int limit) override;

private:
  class Connection;
  class Statement;
  class Transaction;

  // A post waiting for the commit that writes it.
  struct Post {
    std::int64_t userId;
    std::int32_t mapId;
    int physics;
    std::int32_t value;
    bool done = false;
    bool improved = false;
    std::exception_ptr error;
  };

  void Migrate(Connection& connection);
  // Writes the posts in one transaction; a post that fails gets its error, the others go on.
  void CommitPosts(const std::vector<Post*>& batch);

  std::string path;
  ConnectionPool<Connection> pool;
  std::atomic<std::uint64_t> attempts{0};
  std::mutex postMutex;
  std::condition_variable postDone;
  std::vector<Post*> postQueue;
  bool committing = false;
};

}  // namespace vk::server

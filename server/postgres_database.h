#pragma once

#include <atomic>
#include <memory>
#include <string>

#include "server/connection_pool.h"
#include "server/database.h"

namespace vk::server {

// The store for operators who run several server processes: a PostgreSQL database shared by
// all of them. Schema changes take an advisory lock, so processes that start together upgrade
// it once; score posts are single upserts, safe at any concurrency.
class PostgresDatabase final : public Database {
public:
  // url: a libpq connection URI ("postgresql://user@host:port/db"). Throws DatabaseError when
  // the database cannot be reached, holds tables of another program or a newer schema.
  PostgresDatabase(const std::string& url, int connections);
  ~PostgresDatabase() override;

  const char* Kind() const override { return "postgresql"; }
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

  bool Shared() const override { return true; }
  void WatchTables(TableWatcher& watcher) override;

private:
  class Connection;
  class Result;
  class Transaction;
  class TableWatch;

  void Migrate(Connection& connection);

  std::string url;
  ConnectionPool<Connection> pool;
  std::atomic<std::uint64_t> attempts{0};
  // Last, so that it stops before the pool goes.
  std::unique_ptr<TableWatch> watch;
};

}  // namespace vk::server

#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "server/database.h"

namespace vk::server {

// The highscore tables as last read, so that fetches of a table nobody has posted to since skip
// the database. A post that changes a table invalidates it once committed, and a table read from
// the database is kept only when no invalidation of it came since the read began: a read that
// raced a post could hold the old rows, and keeping them would hide an acknowledged post.
//
// Also hears of tables other processes sharing the database changed. While that watch is down,
// nothing is cached (a change could be missed); when it is back, everything read before is
// forgotten.
//
// Holds one entry per map id and physics mode (their ranges are checked before they get here),
// each a table of ten rows, and at most maxEntries of them: past that, tables not yet held are
// read from the database every time. Safe from any thread.
class TableCache final : public Database::TableWatcher {
public:
  // What a fetch finds: the table, or a ticket to store the table it reads with Fill.
  struct Lookup {
    std::optional<std::string> table;
    std::uint64_t ticket = 0;
  };

  // Off until WatchRestored when other processes may change the tables and the watch on them
  // is not up yet.
  explicit TableCache(bool enabled = true);

  // Some 20 MiB at most, whatever the range of map ids an operator allows.
  static constexpr std::size_t maxEntries = 1 << 16;

  Lookup Find(std::int32_t mapId, int physics);
  // Keeps the table unless the ticket is stale: an invalidation of the table (or of everything)
  // came since the Find that gave it.
  void Fill(std::int32_t mapId, int physics, std::uint64_t ticket, std::string table);
  // After a post that changed the table has been committed.
  void Invalidate(std::int32_t mapId, int physics);

  void TableChanged(std::int32_t mapId, int physics) override { Invalidate(mapId, physics); }
  void WatchLost() override;
  void WatchRestored() override;

private:
  struct Entry {
    std::uint64_t generation = 0;
    std::optional<std::string> table;
  };
  static std::uint64_t Key(std::int32_t mapId, int physics) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(mapId)) << 1) | static_cast<unsigned>(physics & 1);
  }

  std::mutex mutex;
  std::unordered_map<std::uint64_t, Entry> entries;
  // Tickets are drawn from one counter, so a ticket taken before any invalidation (of the
  // entry, or of everything) is lower than the generation that invalidation leaves.
  std::uint64_t counter = 0;
  std::uint64_t clearedAt = 0;
  bool enabled;
};

}  // namespace vk::server

#include "server/table_cache.h"

namespace vk::server {

TableCache::TableCache(bool enabled) : enabled(enabled) {}

TableCache::Lookup TableCache::Find(std::int32_t mapId, int physics) {
  std::lock_guard lock(mutex);
  Lookup found;
  found.ticket = ++counter;
  if (!enabled) return found;
  const auto it = entries.find(Key(mapId, physics));
  if (it != entries.end() && it->second.table) found.table = it->second.table;
  return found;
}

void TableCache::Fill(std::int32_t mapId, int physics, std::uint64_t ticket, std::string table) {
  std::lock_guard lock(mutex);
  if (!enabled || ticket <= clearedAt) return;
  Entry& entry = entries[Key(mapId, physics)];
  if (ticket <= entry.generation) return;
  entry.table = std::move(table);
}

void TableCache::Invalidate(std::int32_t mapId, int physics) {
  std::lock_guard lock(mutex);
  Entry& entry = entries[Key(mapId, physics)];
  entry.generation = ++counter;
  entry.table.reset();
}

void TableCache::WatchLost() {
  std::lock_guard lock(mutex);
  enabled = false;
  clearedAt = ++counter;
  entries.clear();
}

void TableCache::WatchRestored() {
  std::lock_guard lock(mutex);
  // Reads begun while the watch was down may hold changes it missed.
  clearedAt = ++counter;
  entries.clear();
  enabled = true;
}

}  // namespace vk::server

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
  const std::uint64_t key = Key(mapId, physics);
  auto it = entries.find(key);
  if (it == entries.end()) {
    if (entries.size() >= maxEntries) return;
    it = entries.emplace(key, Entry{}).first;
  }
  if (ticket <= it->second.generation) return;
  it->second.table = std::move(table);
}

void TableCache::Invalidate(std::int32_t mapId, int physics) {
  std::lock_guard lock(mutex);
  const auto it = entries.find(Key(mapId, physics));
  if (it == entries.end()) {
    // Full: no Fill can add this table until a clear, which makes every older ticket stale anyway.
    if (entries.size() >= maxEntries) return;
    entries.emplace(Key(mapId, physics), Entry{++counter, std::nullopt});
    return;
  }
  it->second.generation = ++counter;
  it->second.table.reset();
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

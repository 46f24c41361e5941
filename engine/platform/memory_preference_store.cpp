/*
 * Keeps preferences in a sorted map whose values are either an integer or a string. Getters fall
 * back to the default when the key is absent or holds the other kind, and setters may change a
 * key's kind.
 */
#include "engine/platform/memory_preference_store.h"

namespace vk::engine {

// After SetString("a", "x"), GetInt("a", 7) returns 7.
int32_t MemoryPreferenceStore::GetInt(std::string_view key, int32_t defaultValue) const {
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  const int32_t* value = std::get_if<int32_t>(&it->second);
  return value ? *value : defaultValue;
}

void MemoryPreferenceStore::SetInt(std::string_view key, int32_t value) {
  // The map's transparent comparison looks up the view directly; a string is built only when a new
  // key is inserted.
  auto it = values.find(key);
  if (it == values.end()) {
    values.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
}

std::string MemoryPreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
  auto it = values.find(key);
  if (it == values.end()) return std::string(defaultValue);
  const std::string* value = std::get_if<std::string>(&it->second);
  return value ? *value : std::string(defaultValue);
}

void MemoryPreferenceStore::SetString(std::string_view key, std::string_view value) {
  auto it = values.find(key);
  if (it == values.end()) {
    values.emplace(std::string(key), std::string(value));
  } else {
    it->second = std::string(value);
  }
}

bool MemoryPreferenceStore::HasKey(std::string_view key) const { return values.find(key) != values.end(); }

void MemoryPreferenceStore::DeleteKey(std::string_view key) {
  auto it = values.find(key);
  if (it != values.end()) values.erase(it);
}

}  // namespace vk::engine

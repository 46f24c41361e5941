#pragma once
// A preference store that lives in memory only: for tests and tools that must not touch the player's data.

#include <map>
#include <string>
#include <variant>

#include "engine/platform/preference_store.h"

namespace vk::engine {

class MemoryPreferenceStore final : public IPreferenceStore {
 public:
  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
  void SetInt(std::string_view key, int32_t value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;

  size_t Count() const { return values.size(); }

 private:
  std::map<std::string, std::variant<int32_t, std::string>, std::less<>> values;
};

}  // namespace vk::engine

#pragma once
// The key-value preference store every stored setting and counter goes through. A key holds either an
// integer or a text; reading a key as the other kind gives the default. Every write is visible to the
// next read at once, and a durable implementation has committed it by the time the call returns.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vk::engine {

// A store that cannot be opened, read or written (a damaged database file, a full disk).
class PreferenceStoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class IPreferenceStore {
 public:
  virtual ~IPreferenceStore() = default;

  virtual int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const = 0;
  virtual void SetInt(std::string_view key, int32_t value) = 0;
  virtual std::string GetString(std::string_view key, std::string_view defaultValue = {}) const = 0;
  virtual void SetString(std::string_view key, std::string_view value) = 0;
  virtual bool HasKey(std::string_view key) const = 0;
  virtual void DeleteKey(std::string_view key) = 0;
};

}  // namespace vk::engine

#pragma once
// The player's preference store: one SQLite database file in write-ahead-log mode with full
// synchronisation, so each write is committed to disk before it returns and a crash or power cut
// afterwards loses nothing. Opening a file that is not this store's database fails with a clear error
// and leaves the file as it is.

#include <filesystem>
#include <string>

#include "engine/platform/preference_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vk::engine {

class SqlitePreferenceStore final : public IPreferenceStore {
 public:
  // File name of the store inside the user data folder.
  static constexpr const char* fileName = "preferences.sqlite";
  // How long a write waits for another process holding the database before it fails, in milliseconds.
  static constexpr int busyTimeoutMs = 5000;

  // Opens or creates the store; missing parent folders are created. Throws PreferenceStoreError.
  explicit SqlitePreferenceStore(const std::filesystem::path& path);
  ~SqlitePreferenceStore() override;
  SqlitePreferenceStore(const SqlitePreferenceStore&) = delete;
  SqlitePreferenceStore& operator=(const SqlitePreferenceStore&) = delete;

  int32_t GetInt(std::string_view key, int32_t defaultValue = 0) const override;
  void SetInt(std::string_view key, int32_t value) override;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const override;
  void SetString(std::string_view key, std::string_view value) override;
  bool HasKey(std::string_view key) const override;
  void DeleteKey(std::string_view key) override;

  const std::filesystem::path& Path() const { return path; }

 private:
  void Open();
  void PrepareSchema();
  void Execute(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  [[noreturn]] void Fail(const std::string& what, int code) const;
  // Runs a statement that returns no row and resets it; throws on failure.
  void StepDone(sqlite3_stmt* statement, const char* what);

  std::filesystem::path path;
  sqlite3* db = nullptr;
  sqlite3_stmt* selectValue = nullptr;
  sqlite3_stmt* upsertValue = nullptr;
  sqlite3_stmt* deleteValue = nullptr;
};

}  // namespace vk::engine

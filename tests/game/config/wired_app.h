#pragma once
// The process wired as the game wires it (AppWiring), for one test: an in-memory preference store (or the
// real SQLite one), temporary user data and packed folders, the clock at a set local date and time, no
// online services. Every test that needs the holders derives from it; TearDown unwires, so the next test
// starts from a fresh process's state whatever this one left behind.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/platform/clock.h"
#include "engine/platform/memory_preference_store.h"
#include "game/config/app_wiring.h"

namespace vk::game::testing {

// A fresh temporary folder with packed/ in it (empty path when none can be made).
inline std::filesystem::path MakeWiredRoot() {
  std::string pattern = (std::filesystem::temp_directory_path() / "vk-wired-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return {};
  std::filesystem::path root = pattern;
  std::filesystem::create_directories(root / "packed");
  return root;
}

class WiredApp : public ::testing::Test {
 protected:
  void SetUp() override {
    root = MakeWiredRoot();
    ASSERT_FALSE(root.empty());
    Wire();
  }
  void TearDown() override {
    Unwire();
    std::error_code error;
    std::filesystem::remove_all(root, error);
  }

  // Wires the process; with `sqlite` its store is the preference file in the user data folder, so a later
  // Wire sees what an earlier one stored, as the next run of the game does.
  void Wire(bool sqlite = false) {
    AppWiring::Options options;
    options.userData = root / "user";
    options.packed = root / "packed";
    std::filesystem::create_directories(options.userData);
    store = nullptr;
    if (!sqlite) {
      auto memory = std::make_unique<engine::MemoryPreferenceStore>();
      store = memory.get();
      options.store = std::move(memory);
    }
    options.clock = &clock;
    options.online = false;
    wiring = std::make_unique<AppWiring>(std::move(options));
  }
  void Unwire() { wiring.reset(); }
  // The next run of the game: everything unwired, then wired again over the same stored profile.
  void Restart() {
    Unwire();
    Wire(true);
  }

  std::filesystem::path root;
  engine::SetClock clock{engine::SetClock::Local(2024, 3, 1, 12, 0)};
  engine::MemoryPreferenceStore* store = nullptr;  // owned by Storage; null with the SQLite store
  std::unique_ptr<AppWiring> wiring;
};

// The same wiring for a stretch of code rather than a whole test: a helper that runs one of several
// drives or scenes in a test makes one, so each starts from a fresh process's holders and leaves none
// pointing at what it made. In-memory store, temporary folders, the clock of WiredApp, offline.
class ScopedWiring {
 public:
  ScopedWiring() : root_(MakeWiredRoot()) {
    AppWiring::Options options;
    options.userData = root_ / "user";
    options.packed = root_ / "packed";
    options.store = std::make_unique<engine::MemoryPreferenceStore>();
    options.clock = &clock_;
    options.online = false;
    wiring_ = std::make_unique<AppWiring>(std::move(options));
  }
  ScopedWiring(const ScopedWiring&) = delete;
  ScopedWiring& operator=(const ScopedWiring&) = delete;
  ~ScopedWiring() {
    wiring_.reset();
    std::error_code error;
    std::filesystem::remove_all(root_, error);
  }
  AppWiring& Wiring() { return *wiring_; }

 private:
  std::filesystem::path root_;
  engine::SetClock clock_{engine::SetClock::Local(2024, 3, 1, 12, 0)};
  std::unique_ptr<AppWiring> wiring_;
};

}  // namespace vk::game::testing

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

class WiredApp : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (std::filesystem::temp_directory_path() / "vk-wired-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root = pattern;
    std::filesystem::create_directories(root / "packed");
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

}  // namespace vk::game::testing

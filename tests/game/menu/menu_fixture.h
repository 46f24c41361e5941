#pragma once
// The real game with its main menu, headless, on a fresh in-memory profile: scripted runs that return
// their trace, and booted menus whose operations a test calls directly. Every static holder the menu
// touches starts from its defaults and is put back afterwards.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/clock.h"
#include "engine/platform/memory_preference_store.h"
#include "game/config/app_wiring.h"
#include "game/config/game_app.h"
#include "game/config/run_options.h"
#include "game/menu/main_menu.h"
#include "game/online/plinx_account.h"
#include "game/persistence/storage.h"
#include "game/progression/preference.h"
#include "game/progression/progress.h"
#include "game/race/info.h"
#include "tests/engine/platform/temp_folder.h"

namespace vk::game::testing {

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AppWiring::Options options;
    options.userData = folder.Path();
    options.store = std::make_unique<engine::MemoryPreferenceStore>();
    options.clock = &clock;
    options.online = false;
    WireOptions(options);
    wiring = std::make_unique<AppWiring>(std::move(options));
  }
  // What a test's wiring adds (its own online services, say).
  virtual void WireOptions(AppWiring::Options&) {}
  void TearDown() override {
    app.reset();
    MainMenu::isMapUnlocked = [](int32_t) { return true; };
    MainMenu::touchScreen = false;
    MainMenu::openLink = nullptr;
    wiring.reset();
  }

  // A player who has started the game before: no first-run questions, no sign-in prompt.
  void ReturningPlayer() {
    wiring->Services().CreateProfile();
    Storage::Set(IntCell::RunId, 5);
  }

  // Plays `script` (JSON lines) from the first frame until it has played out; returns the trace lines.
  // `withSteps` keeps the race's per-step lines.
  std::vector<std::string> Play(const std::string& script, bool withSteps = false) {
    std::filesystem::path scriptFile = folder.Path() / "script.jsonl";
    std::filesystem::path traceFile = folder.Path() / "trace.jsonl";
    std::ofstream(scriptFile) << script;
    RunOptions options = RunOptions::Parse({"--headless", "--script", scriptFile.string(), "--trace", traceFile.string()});
    {
      GameApp game(&wiring->Services(), options);
      game.UseMainMenu();
      game.Boot();
      game.Run();
    }
    std::ifstream in(traceFile);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
      // The race's per-step lines are not what these flows are about.
      if (withSteps || line.find("\"event\":\"step\"") == std::string::npos) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  // The menu scene booted in this process; Frames runs it on.
  MainMenu& Boot() {
    app = std::make_unique<GameApp>(&wiring->Services());
    app->UseMainMenu();
    app->Boot();
    Frames(2);
    return *MainMenu::Instance();
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) app->Runtime().Frame(1.0f / 60.0f);
  }

  engine::testing::TempFolder folder;
  engine::SetClock clock{engine::SetClock::Local(2024, 3, 1, 12, 0)};
  std::unique_ptr<AppWiring> wiring;
  std::unique_ptr<GameApp> app;
};

// Whether every piece of `wanted` occurs in `lines`, each in a later line than the one before.
inline ::testing::AssertionResult InOrder(const std::vector<std::string>& lines, const std::vector<std::string>& wanted) {
  size_t at = 0;
  for (const std::string& piece : wanted) {
    while (at < lines.size() && lines[at].find(piece) == std::string::npos) ++at;
    if (at == lines.size()) {
      std::ostringstream all;
      for (const std::string& line : lines) all << "\n  " << line;
      return ::testing::AssertionFailure() << "missing, in order: " << piece << "\ntrace:" << all.str();
    }
    ++at;
  }
  return ::testing::AssertionSuccess();
}

inline bool Has(const std::vector<std::string>& lines, const std::string& piece) {
  for (const std::string& line : lines) {
    if (line.find(piece) != std::string::npos) return true;
  }
  return false;
}

}  // namespace vk::game::testing

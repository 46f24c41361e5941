#pragma once
// A fresh store and folders (StorageFixture, the wired process) with damaged-data reports captured; the
// wiring leaves Progress, Preference and the race awards at their empty-profile state after every test.

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "game/progression/award.h"
#include "game/progression/preference.h"
#include "game/progression/progress.h"
#include "tests/game/persistence/storage_fixture.h"

namespace vk::game::testing {

class ProgressionFixture : public StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    // Damaged-data reports go to `logged` instead of the test output.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view line) { logged.emplace_back(line); });
  }
  void TearDown() override {
    engine::Log::SetSink({});
    StorageFixture::TearDown();
  }

  std::vector<std::string> logged;

  static void Select(int map, int mapType, int mapSection, int32_t uniqueId = -1) {
    Progress::SetSelectionSource([=] {
      return Progress::Selection{map, uniqueId >= 0 ? uniqueId : map, mapType, mapSection};
    });
  }
};

}  // namespace vk::game::testing

// The shipped built-in ghosts and medal times of the build tree's packed folder: every section has a
// ghost of its direction's starting car whose length fits its platinum time, the four medal times
// follow from that time, and a race against the platinum ghost driven the same way ends on it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/file_system.h"
#include "game/ghost/ghost_file.h"
#include "game/ghost/medal_times.h"
#include "game/race/race_run.h"
#include "game/race/stock.h"

namespace vk::game {
namespace {

using engine::FileSystem;
using nlohmann::json;

std::filesystem::path Packed() {
  const char* bin = std::getenv("VK_BINARY_DIR");
  return bin != nullptr ? std::filesystem::path(bin) / "share" / "vellimorsk" : std::filesystem::path();
}

class BuiltInGhosts : public ::testing::Test {
 protected:
  void SetUp() override {
    packed = Packed();
    if (packed.empty() || !FileSystem::Exists(packed / "medals")) GTEST_SKIP() << "no generated ghosts in the build tree";
    maps = Stock::LoadMaps(packed);
  }
  std::filesystem::path packed;
  std::vector<MapInfo> maps;
};

TEST_F(BuiltInGhosts, EverySectionHasAGhostOfItsStartingCarThatFitsItsMedalTimes) {
  ASSERT_EQ(maps.size(), 21u);
  const std::string cars[2] = {RaceRun::StartingCar(MapType::Downhill), RaceRun::StartingCar(MapType::Hillclimb)};
  EXPECT_EQ(cars[0], "Toreno");
  EXPECT_EQ(cars[1], "MRtoo");
  for (const MapInfo& map : maps) {
    for (int type = 0; type < 2; ++type) {
      for (int section = 0; section < 4; ++section) {
        const std::string name = GhostFile::MapName(map.assetName, type, section);
        SCOPED_TRACE(name);
        const auto& times = map.GetType(type).GetSectionById(section).times;
        EXPECT_GT(times[0], times[1]);
        EXPECT_GT(times[1], times[2]);
        EXPECT_GT(times[2], times[3]);
        EXPECT_GT(times[3], 0);
        EXPECT_EQ(times, MedalTimes::FromPlatinum(times[3], static_cast<MapType>(type)));
        GhostFile ghost = GhostFile::FromBytes(FileSystem::ReadBytes(packed / (GhostFile::GetFileName(true, name) + ".bin")));
        EXPECT_EQ(ghost.car.id, cars[type]);
        EXPECT_EQ(ghost.car.upgrade, 0);
        EXPECT_EQ(ghost.timeScale, 1.0f);
        // One sample at "Go", then one at steps 9, 19, ... before the finish step.
        const int steps = (times[3] + 10) / 20;
        EXPECT_EQ(ghost.route.size(), static_cast<size_t>(steps / 10 + 1));
      }
    }
  }
}

struct Drive {
  int map;
  const char* direction;
  const char* section;
  int type;
  int sectionId;
};

class PlatinumRace : public BuiltInGhosts, public ::testing::WithParamInterface<Drive> {
 protected:
  void SetUp() override {
    BuiltInGhosts::SetUp();
    if (IsSkipped()) return;
    const char* binary = std::getenv("VK_VELLIMORSK");
    if (binary == nullptr) GTEST_SKIP() << "VK_VELLIMORSK does not name the built game";
    game = binary;
    std::string pattern = (std::filesystem::temp_directory_path() / "vk-platinum-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }
  std::string game;
  std::filesystem::path folder;
};

TEST_P(PlatinumRace, TheAutopilotEndsOnThePlatinumTimeWithTheGhostOnItsRunAllTheWay) {
  const Drive& d = GetParam();
  const int32_t platinum = maps.at(static_cast<size_t>(d.map)).GetType(d.type).GetSectionById(d.sectionId).times[3];
  const std::filesystem::path trace = folder / "trace.jsonl";
  std::string line = "XDG_DATA_HOME='" + folder.string() + "' VK_DATA_DIR='" + packed.string() + "' '" + game +
                     "' race --headless --map " + std::to_string(d.map) + " --direction " + d.direction + " --section " +
                     d.section + " --driver autopilot --ghost platinum --trace '" + trace.string() + "' >'" +
                     (folder / "out").string() + "' 2>'" + (folder / "err").string() + "'";
  int raw = std::system(line.c_str());
  ASSERT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << FileSystem::ReadText(folder / "err");
  json result = json::parse(FileSystem::ReadText(folder / "out"));
  EXPECT_TRUE(result["finished"].get<bool>());
  EXPECT_EQ(result["score"].get<int32_t>(), platinum);
  EXPECT_EQ(result["medalImage"], 4);
  EXPECT_EQ(result["ghost"]["option"], "platinum");
  EXPECT_EQ(result["ghost"]["buildIn"], true);
  EXPECT_EQ(result["ghost"]["shown"], true);
  EXPECT_EQ(result["ghost"]["file"], GhostFile::GetFileName(true, GhostFile::MapName(maps[static_cast<size_t>(d.map)].assetName, d.type, d.sectionId)) + ".bin");

  std::vector<json> steps;
  std::vector<std::string> actions;
  std::istringstream lines(FileSystem::ReadText(trace));
  for (std::string text; std::getline(lines, text);) {
    json e = json::parse(text);
    if (e["event"] == "step") steps.push_back(e);
    if (e["event"] == "ghost") actions.push_back(e["action"]);
  }
  EXPECT_EQ(actions, (std::vector<std::string>{"play", "model", "stop"}));
  ASSERT_GT(steps.size(), 200u);
  // The ghost replays this very run 60 steps ahead (replay starts at "Set", 50 steps before "Go", and
  // its first segment is never shown): wherever it stands on a sample, the car stands there 60 steps
  // later, and it is shown from the first step to the last.
  size_t compared = 0;
  for (size_t i = 0; i < steps.size(); ++i) {
    ASSERT_TRUE(steps[i].contains("ghost")) << "step " << i + 1;
    const double alpha = steps[i]["ghostAlpha"].get<double>();
    EXPECT_GE(alpha, 0.0);
    EXPECT_LE(alpha, 1.0);
    const size_t k = i + 1;  // the step's number
    if ((k + 61) % 10 != 0 || i + 60 >= steps.size()) continue;
    for (int axis = 0; axis < 3; ++axis) {
      EXPECT_NEAR(steps[i]["ghost"][axis].get<double>(), steps[i + 60]["car"][axis].get<double>(), 1e-3) << "step " << k;
    }
    ++compared;
  }
  EXPECT_GT(compared, steps.size() / 12);
}

INSTANTIATE_TEST_SUITE_P(Sections, PlatinumRace,
                         ::testing::Values(Drive{0, "downhill", "A", 0, 0}, Drive{7, "hillclimb", "C", 1, 2}),
                         [](const ::testing::TestParamInfo<Drive>& info) {
                           return std::string(info.param.direction) + info.param.section;
                         });

}  // namespace
}  // namespace vk::game

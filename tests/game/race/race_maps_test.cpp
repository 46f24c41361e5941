// The autopilot drives every section of every generated map in both directions with the direction's
// starting car, through the real race scene: countdown, "Go", the finish trigger, the summary. One ctest
// test per map (its eight runs), so the maps run in parallel.

#include <gtest/gtest.h>

#include <string>

#include "tests/game/race/race_maps_fixture.h"

namespace vk::game {
namespace {

struct Leg {
  int map;
  MapType direction;
  int section;
};

class RaceMaps : public testing::RaceMapsFixture, public ::testing::WithParamInterface<Leg> {};

TEST_P(RaceMaps, AutopilotFinishes) {
  const Leg& run = GetParam();
  Info::map = run.map;
  Info::mapType = run.direction;
  Info::mapSection = run.section;
  Info::carInfo = StartingCar(run.direction);
  StartRace();
  // A full route takes a few minutes of game time; half an hour means the car is stuck.
  bool finished = RunRace(50 * 60 * 30);
  ASSERT_TRUE(finished) << "the car stopped at " << Library::car->transform().Position().x << ", "
                        << Library::car->transform().Position().y << ", " << Library::car->transform().Position().z
                        << " after " << (Library::controller ? Library::controller->Steps() : 0) << " steps";
  EXPECT_GT(Library::controller->summary->score, 10000);
}

std::vector<Leg> AllRuns() {
  std::vector<Leg> runs;
  for (int map = 0; map < 21; ++map) {
    for (MapType direction : {MapType::Downhill, MapType::Hillclimb}) {
      for (int section = 0; section < 4; ++section) runs.push_back({map, direction, section});
    }
  }
  return runs;
}

INSTANTIATE_TEST_SUITE_P(All, RaceMaps, ::testing::ValuesIn(AllRuns()), [](const auto& info) {
  const Leg& r = info.param;
  char name[32];
  std::snprintf(name, sizeof name, "Map%02d_%s_%c", r.map, r.direction == MapType::Downhill ? "Downhill" : "Hillclimb",
                "ABCF"[r.section]);
  return std::string(name);
});

}  // namespace
}  // namespace vk::game

// The ghost inside a whole race on the small test road: what it records, and a damaged own ghost
// that leaves the race to go on without one.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ghost/ghost.h"
#include "tests/game/race/race_fixture.h"

namespace vk::game {
namespace {

using testing::RaceFixture;

class GhostRace : public RaceFixture {};

TEST_F(GhostRace, TheRecordingHoldsTheCarAtGoAndAtSteps9_19_29AndIsSavedAsTheOwnGhost) {
  Preference::carGhost = Preference::CarGhost::Disabled;
  StartRace();
  ASSERT_TRUE(RunRace());
  const Ghost* ghost = Library::controller->ghost;
  ASSERT_NE(ghost, nullptr);
  const std::vector<GhostData>& samples = ghost->GetRegister().Samples();
  std::vector<nlohmann::json> steps = Events("step");
  ASSERT_GT(samples.size(), 10u);
  // Step k of the trace is the car after k physics steps from "Go"; the finish step is not sampled.
  EXPECT_EQ(samples.size(), steps.size() / 10 + 1);
  for (size_t k = 1; k < samples.size(); ++k) {
    const nlohmann::json& car = steps.at(10 * k - 1 - 1)["car"];  // step 10k - 1, counted from 1
    EXPECT_NEAR(samples[k].posZ, car[2].get<double>(), 1e-4) << "sample " << k;
  }
  EXPECT_NEAR(samples[0].posZ, 0.0, 0.05);
  ASSERT_TRUE(Library::controller->summary->ghostSaved);
  GhostFile saved = Storage::DeserializeFile<GhostFile>(GhostFile::GetFileName(false, Info::MapName()));
  EXPECT_EQ(saved.route, samples);
  EXPECT_EQ(saved.car.id, "Toreno");
  EXPECT_EQ(Progress::CurrentSection().ghostTime, Library::controller->summary->score);
}

TEST_F(GhostRace, ADamagedOwnGhostMeansNoGhostAndTheRaceGoesOn) {
  Preference::carGhost = Preference::CarGhost::Your;
  StartRace();  // the race scene's stock gives the map name
  Progress::CurrentSection().SetRecord(90000);
  Storage::SaveBinaryFile(GhostFile::GetFileName(false, Info::MapName()), std::vector<uint8_t>{0, 1, 0, 0, 0, 9, 9});
  ASSERT_TRUE(RunRace());
  std::vector<nlohmann::json> ghosts = Events("ghost");
  ASSERT_EQ(ghosts.size(), 1u);
  EXPECT_EQ(ghosts[0]["action"], "none");
  EXPECT_NE(ghosts[0]["reason"].get<std::string>().find("Map01DA.bin"), std::string::npos);
  for (const auto& step : Events("step")) EXPECT_FALSE(step.contains("ghost"));
  EXPECT_TRUE(Library::controller->summary.has_value());
}

}  // namespace
}  // namespace vk::game

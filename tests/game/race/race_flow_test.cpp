/*
 * Whole races run here on the fixture's short road, and the tests check what is left behind: trace
 * events, the summary, stored progress, the clock and the camera. StartRace loads the race scene,
 * then RunRace steps 0.02 s frames and closes the end windows until the pause menu stands after
 * the finish. Checks in the middle of a race go in as a callback, which RunRace calls before each
 * frame. Options in Info must be set before StartRace, and trace text piles up over a test until
 * it is cleared.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "game/car/car.h"
#include "game/race/countdown.h"
#include "game/race/info.h"
#include "game/race/land_look.h"
#include "game/race/timer.h"
#include "tests/game/race/race_fixture.h"

namespace vk::game {
namespace {

using testing::RaceFixture;

class RaceFlowTest : public RaceFixture {};

TEST_F(RaceFlowTest, CountdownThenTheAutopilotDrivesToTheFinishAndTheSummaryJudges) {
  StartRace();
  ASSERT_TRUE(RunRace());
  std::vector<std::string> phases, words;
  for (const auto& e : Events("phase")) phases.push_back(e["phase"]);
  for (const auto& e : Events("countdown")) words.push_back(e["text"]);
  EXPECT_EQ(phases, (std::vector<std::string>{"Countdown", "Started", "Finished"}));
  EXPECT_EQ(words, (std::vector<std::string>{"Ready", "Set", "Go"}));

  // One step event per physics step from "Go" to the finish, with the race clock.
  std::vector<nlohmann::json> steps = Events("step");
  // At 0.02 s a step, 100 steps are only 2 s of race, so this catches a drive that ended almost at
  // once.
  ASSERT_GT(steps.size(), 100u);
  EXPECT_EQ(steps.front()["step"], 1);
  EXPECT_NEAR(steps.front()["time"].get<double>(), 0.02, 1e-9);
  // With the first step numbered 1, a last number equal to the count means the numbering neither
  // skips nor starts over.
  EXPECT_EQ(steps.back()["step"].get<int64_t>(), static_cast<int64_t>(steps.size()));
  EXPECT_TRUE(steps.back()["drift"].is_null());
  EXPECT_GT(steps.back()["car"][2].get<double>(), kLength - 3.0);  // the body touches the finish first

  Controller& controller = *Library::controller;
  ASSERT_TRUE(controller.summary.has_value());
  const SummaryJudgement::Result& r = *controller.summary;
  EXPECT_EQ(r.score, controller.timer->GetScore());
  // The score is the race time in milliseconds, so the 120 m must take longer than 3 s.
  EXPECT_GT(r.score, 3000);
  EXPECT_TRUE(r.newRecord);
  EXPECT_EQ(Progress::CurrentSection().Record(), r.score);
  // Route completed and the first daily win, credited as cash and experience alike.
  EXPECT_EQ(Progress::Cash(), Award::AllMoney());
  // The profile starts empty, so the totals after one race equal the sum of its awards.
  EXPECT_EQ(Progress::GetExp(), Award::AllExp());
  EXPECT_GE(Award::Awards().size(), 2u);
  // The clock stood still from the finish on.
  float stopped = controller.timer->GetTimeInSeconds();
  for (int i = 0; i < 30; ++i) runtime->Frame(0.02f);
  EXPECT_EQ(controller.timer->GetTimeInSeconds(), stopped);
}

TEST_F(RaceFlowTest, TheSameRaceTwiceGivesTheSameScore) {
  StartRace();
  ASSERT_TRUE(RunRace());
  // Copied by value, because loading the scene again replaces this controller and its summary.
  int32_t first = Library::controller->summary->score;
  std::vector<nlohmann::json> firstSteps = Events("step");
  // Without emptying the trace, the second Events("step") would return the steps of both races and
  // the sizes would differ.
  traced.str("");
  Scene::Load(SceneName::Game);  // the pause menu's restart
  runtime->Frame(0.02f);
  ASSERT_TRUE(RunRace());
  EXPECT_EQ(Library::controller->summary->score, first);
  std::vector<nlohmann::json> secondSteps = Events("step");
  ASSERT_EQ(secondSteps.size(), firstSteps.size());
  for (size_t i = 0; i < firstSteps.size(); ++i) {
    // Positions are compared exactly, step by step, since two different drives could still end
    // with equal scores.
    EXPECT_EQ(secondSteps[i]["car"], firstSteps[i]["car"]) << "step " << i;
  }
}

TEST_F(RaceFlowTest, HillclimbStartsAtTheFarEndBeforeReadyAndDrivesBack) {
  // Set before the load, because the fixture's driver asks Info::IsDownhill() when it builds the
  // autopilot's path.
  Info::mapType = MapType::Hillclimb;
  Info::carInfo = CarInfo::Find(CarDataFolder::CarsFolder(), "MRtoo");
  StartRace();
  engine::Vector3 atReady;
  bool seen = false;
  ASSERT_TRUE(RunRace(4000, [&](int) {
    // Latches the position once, before the first frame that follows the "Ready" event.
    if (!seen && Library::car != nullptr && !Events("countdown").empty()) {
      atReady = Library::car->transform().Position();
      seen = true;
    }
  }));
  ASSERT_TRUE(seen);
  EXPECT_NEAR(atReady.z, kLength, 0.5f);
  // The finish lies at z = 0 and the body reaches it before the car's origin does, hence the 3 m
  // allowance.
  EXPECT_LT(Library::car->transform().Position().z, 3.0f);
  EXPECT_EQ(Library::car->Route(), MapType::Hillclimb);
}

TEST_F(RaceFlowTest, PauseFreezesTheClockAndTheCarAndIsTraced) {
  StartRace();
  float pausedAt = -1.0f;
  engine::Vector3 carAt;
  bool checked = false;
  // Paused frames count towards the frame limit too, so it is raised above the default 4000.
  ASSERT_TRUE(RunRace(6000, [&](int frame) {
    Controller* c = Library::controller;
    if (c == nullptr || c->racePhase != RacePhase::Started) return;
    // A negative pausedAt means not paused yet, which keeps the pause to a single one.
    if (pausedAt < 0.0f && c->timer->GetTimeInSeconds() > 2.0f) {
      c->Pause();
      pausedAt = c->timer->GetTimeInSeconds();
      carAt = Library::car->transform().Position();
      EXPECT_NE(dynamic_cast<Menu*>(Library::ui->Top()), nullptr);
      EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
      (void)frame;
    } else if (pausedAt >= 0.0f && !checked && c->pause) {
      static int frozen = 0;
      // Lets 100 frames pass under the pause, 2 s of frame time, so that a clock or car still
      // creeping would show.
      if (++frozen < 100) return;
      EXPECT_EQ(c->timer->GetTimeInSeconds(), pausedAt);
      EXPECT_EQ(Library::car->transform().Position(), carAt);
      // Continue on the pause menu resumes.
      dynamic_cast<Menu*>(Library::ui->Top())->Continue();
      EXPECT_FALSE(c->pause);
      EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
      checked = true;
    }
  }));
  // Guards against a race that finishes without reaching the checks inside the callback.
  EXPECT_TRUE(checked);
  std::vector<bool> pauses;
  for (const auto& e : Events("pause")) pauses.push_back(e["paused"]);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
}

TEST_F(RaceFlowTest, FreeRideFinishesAtThePauseMenuWithoutContinueAndWithoutRewards) {
  Info::freeRide = true;
  StartRace();
  ASSERT_TRUE(RunRace());
  // No summary is judged in a free ride, so RunRace meets no summary window on its way to the
  // menu.
  EXPECT_FALSE(Library::controller->summary.has_value());
  auto* menu = dynamic_cast<Menu*>(Library::ui->Top());
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->ContinueShown());
  EXPECT_TRUE(Award::Awards().empty());
  EXPECT_EQ(Progress::Cash(), 0);
  EXPECT_EQ(Progress::CurrentSection().Record(), 0);
}

TEST_F(RaceFlowTest, AfterTheFinishContinueMovesToTheNextSection) {
  StartRace();
  ASSERT_TRUE(RunRace());
  auto* menu = dynamic_cast<Menu*>(Library::ui->Top());
  ASSERT_NE(menu, nullptr);
  EXPECT_TRUE(menu->ContinueShown());
  // The fixture registers a road for section 0 only; the section that Continue moves to needs its
  // own.
  runtime->Scenes().Register(Info::GetMapSceneId(0, 1), "TestRoadB", [](engine::Scene&) { BuildRoad(); });
  menu->Continue();
  EXPECT_EQ(Info::mapSection, 1);
  EXPECT_EQ(Scene::current, static_cast<int32_t>(SceneName::Game));
}

TEST_F(RaceFlowTest, TheFirstCountdownFrameComesRightAfterTheRoadIsIn) {
  StartRace();
  int frames = 0;
  // The limit of 20 turns a countdown that does not come into a failure instead of an endless
  // loop.
  while (Events("countdown").empty() && frames < 20) {
    runtime->Frame(0.02f);
    ++frames;
  }
  EXPECT_LT(frames, 5);
  // Before "Go" the car stands and nothing reaches it.
  EXPECT_FALSE(Library::car->Started());
  // The controller stays null until "Go", so code that runs during the countdown must test for it.
  EXPECT_EQ(Library::controller, nullptr);
}

// The race camera sees past the end of a day map's fog at the full quality levels (a nearer far plane
// cuts distant rock pillars and leaves their tops in the sky), and as far as the quality option says at
// the two lowest (a negative level is the highest).
class RaceCameraFarTest : public RaceFixture, public ::testing::WithParamInterface<std::pair<int, float>> {
 protected:
  void TearDown() override {
    RaceFixture::TearDown();
    // The quality level is global and would otherwise carry over into later tests.
    engine::QualitySettings::SetLevel(saved_);
  }
  // Read when the test object is constructed, before the body changes the level.
  int saved_ = engine::QualitySettings::GetLevel();
};

TEST_P(RaceCameraFarTest, TheRaceCameraSeesPastTheFogUnlessTheQualityOptionLimitsIt) {
  auto [level, expected] = GetParam();
  // Level -1 becomes Count() - 1, the highest, however many levels there are.
  engine::QualitySettings::SetLevel(level < 0 ? engine::QualitySettings::Count() - 1 : level);
  StartRace();
  for (int frames = 0; Events("countdown").empty() && frames < 20; ++frames) runtime->Frame(0.02f);
  ASSERT_FALSE(Info::LandInfo().night);
  const float fogEnd = static_cast<float>(Info::LandInfo().fog.distance[1]);
  ASSERT_GT(fogEnd, 400.0f);  // the test road's land: beyond the camera's own far plane
  ASSERT_NE(engine::Camera::Main(), nullptr);
  const float far = engine::Camera::Main()->FarClipPlane();
  if (level < 0) {
    EXPECT_GE(far, fogEnd + LandLook::farBeyondFog);
  } else {
    // The low levels must match exactly: level 0 gives 80, well short of a fog end beyond 400.
    EXPECT_EQ(far, expected);
  }
}

// The 0.0f paired with -1 is not compared, as that case takes its bound from the fog.
INSTANTIATE_TEST_SUITE_P(QualityLevels, RaceCameraFarTest,
                         ::testing::Values(std::pair{0, 80.0f}, std::pair{1, 100.0f}, std::pair{-1, 0.0f}));

}  // namespace
}  // namespace vk::game

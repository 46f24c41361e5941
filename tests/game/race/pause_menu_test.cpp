// The pause menu over the race on the test road: when continue is offered and what it does, restart and
// quit, and the pause key, which works only while the race runs.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "game/race/timer.h"
#include "tests/engine/input/sdl_events.h"
#include "tests/game/race/race_fixture.h"

namespace vk::game {
namespace {

using engine::testing::KeyEvent;

class PauseMenuTest : public testing::RaceFixture {
 protected:
  // The test road also as the full route of the last map.
  void RegisterRoads() override {
    RaceFixture::RegisterRoads();
    runtime->Scenes().Register(Info::GetMapSceneId(20, 3), "TestRoadLastF", [](engine::Scene&) { BuildRoad(); });
    runtime->Scenes().Register(static_cast<int>(SceneName::Menu), "MenuStandIn", [](engine::Scene&) {});
  }

  Menu* TopMenu() const { return Library::ui != nullptr ? dynamic_cast<Menu*>(Library::ui->Top()) : nullptr; }

  // Pauses once, two seconds after "Go", and resumes with continue at once.
  std::function<void(int)> PauseOnceOnTheWay() {
    return [this](int) {
      Controller* c = Library::controller;
      if (paused || c == nullptr || c->racePhase != RacePhase::Started || c->timer->GetTimeInSeconds() < 2.0f) return;
      paused = true;
      c->Pause();
      EXPECT_TRUE(TopMenu()->ContinueShown());
      TopMenu()->Continue();
    };
  }

  bool paused = false;
};

TEST_F(PauseMenuTest, AfterTheLastMapsFullRouteNoContinueIsOffered) {
  Info::map = 20;
  Info::mapSection = 3;
  StartRace();
  ASSERT_TRUE(RunRace());
  ASSERT_NE(TopMenu(), nullptr);
  EXPECT_FALSE(TopMenu()->ContinueShown());
}

TEST_F(PauseMenuTest, AMenuFirstOpenedWhilePausedKeepsContinueAndAtTheEndRestartsTheSameSection) {
  Info::map = 20;
  Info::mapSection = 3;
  StartRace();
  ASSERT_TRUE(RunRace(4000, PauseOnceOnTheWay()));
  ASSERT_TRUE(paused);
  ASSERT_NE(TopMenu(), nullptr);
  EXPECT_TRUE(TopMenu()->ContinueShown());
  TopMenu()->Continue();
  EXPECT_EQ(Info::map, 20);
  EXPECT_EQ(Info::mapSection, 3);
  runtime->Frame(0.02f);
  ASSERT_TRUE(RunRace());  // the same section again
  EXPECT_EQ(Info::map, 20);
}

TEST_F(PauseMenuTest, RestartWhilePausedRunsTheClockAgainAndDrivesTheSameRace) {
  StartRace();
  Controller* first = nullptr;
  for (int i = 0; i < 400 && (Library::controller == nullptr || Library::controller->timer->GetTimeInSeconds() < 1.0f); ++i) {
    runtime->Frame(0.02f);
  }
  first = Library::controller;
  ASSERT_NE(first, nullptr);
  first->Pause();
  ASSERT_EQ(engine::Time::TimeScale(), 0.0f);
  TopMenu()->Restart();
  EXPECT_EQ(engine::Time::TimeScale(), 1.0f);  // or the new race would stand in its countdown
  runtime->Frame(0.02f);
  EXPECT_EQ(Library::controller, nullptr);  // the new race is counting down
  ASSERT_TRUE(RunRace());
  EXPECT_EQ(Events("phase").back()["phase"], "Finished");
}

TEST_F(PauseMenuTest, QuitLeavesTheRaceForTheMenuScene) {
  StartRace();
  ASSERT_TRUE(RunRace());
  TopMenu()->QuitGame();
  runtime->Frame(0.02f);
  EXPECT_EQ(Scene::current, static_cast<int32_t>(SceneName::Menu));
  EXPECT_EQ(Library::controller, nullptr);
  EXPECT_EQ(Library::ui, nullptr);
  std::vector<nlohmann::json> actions = Events("menu");
  ASSERT_FALSE(actions.empty());
  EXPECT_EQ(actions.back()["action"], "quit");
}

TEST_F(PauseMenuTest, TheEscapeKeyPausesOnlyWhileTheRaceRuns) {
  engine::InputSystem input;
  runtime->AddSystem(input);
  Preference::control = Preference::Control::Keyboard;
  auto press = [&] {
    input.QueueEvent(engine::testing::Platform(KeyEvent(SDL_SCANCODE_ESCAPE, true)));
    runtime->Frame(0.02f);
    input.QueueEvent(engine::testing::Platform(KeyEvent(SDL_SCANCODE_ESCAPE, false)));
  };
  StartRace();
  press();  // during the countdown
  runtime->Frame(0.02f);
  EXPECT_TRUE(Events("pause").empty());
  for (int i = 0; i < 400 && Library::controller == nullptr; ++i) runtime->Frame(0.02f);
  ASSERT_NE(Library::controller, nullptr);
  press();  // racing: pause
  EXPECT_TRUE(Library::controller->pause);
  press();  // and on again
  EXPECT_FALSE(Library::controller->pause);
  ASSERT_TRUE(RunRace());
  press();  // after the finish, at the pause menu
  runtime->Frame(0.02f);
  std::vector<bool> pauses;
  for (const auto& e : Events("pause")) pauses.push_back(e["paused"]);
  EXPECT_EQ(pauses, (std::vector<bool>{true, false}));
  runtime->RemoveSystem(input);
}

}  // namespace
}  // namespace vk::game

/*
 * Checks which calls the application object makes on its services at boot, on a frame, on pause
 * and on quit, and how scene loads treat that object. The lifecycle tests set the stored cells
 * first, build a GameApp over the recording services, call Boot, and then compare the recorded
 * calls or the scene state. Reads leave no entry in the record; writes and actions do, in call
 * order. The wiring from the base fixture is renewed for each test, so nothing carries over. The
 * last test reads the date through the clock the wiring was given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "game/config/app_controller.h"
#include "game/config/app_services.h"
#include "game/config/game_app.h"
#include "game/config/region.h"
#include "game/config/scene.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

// Records what the application object asks of the stored profile, with cells held in memory.
class RecordingServices : public IAppServices {
 public:
  int32_t runId = 0;
  uint8_t appVersion = 7;
  bool storedProfile = false;
  std::vector<std::string> calls;

  int32_t ReadRunId() override { return runId; }
  void WriteRunId(int32_t id) override {
    runId = id;
    calls.push_back("WriteRunId " + std::to_string(id));
  }
  uint8_t ReadAppVersion() override { return appVersion; }
  void WriteAppVersion(uint8_t v) override {
    appVersion = v;
    calls.push_back("WriteAppVersion " + std::to_string(v));
  }
  bool HasStoredProfile() override { return storedProfile; }
  void LoadProfile() override { calls.push_back("LoadProfile"); }
  // Flips the stored flag as well, so a later HasStoredProfile on the same object answers true.
  void CreateProfile() override {
    storedProfile = true;
    calls.push_back("CreateProfile");
  }
  void StoreDailyRewardsLeft() override { calls.push_back("StoreDailyRewardsLeft"); }
  void AbortAllConnections() override { calls.push_back("AbortAllConnections"); }
  void SignInStoredAccount() override { calls.push_back("SignInStoredAccount"); }
};

// The application object with the recording services in place of the stored profile's.
class AppLifecycleTest : public testing::WiredApp {
 protected:
  void SetUp() override {
    // The base wiring comes first because Region lives in a wired holder; a source set before it
    // would not belong to this test's holder.
    WiredApp::SetUp();
    Region::SetMeasureSource([] { return Region::MeasureUnit::Mile; });
  }
  RecordingServices services;
};

TEST_F(AppLifecycleTest, FirstRunCreatesAProfileAndSignsInOnTheFirstFrame) {
  GameApp app(&services);
  // Moves the time scale off 1 so the check after Boot proves that Boot resets it.
  engine::Time::SetTimeScale(0.25f);
  app.Boot();
  EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
  EXPECT_FLOAT_EQ(engine::Time::FixedDeltaTime(), 0.02f);
  // Shows that Boot read the unit from the source: 100 km/h is about 62.1 miles per hour, shown as
  // 62.
  EXPECT_EQ(Region::GetMeasure(100.0f), "62 MPH");
  EXPECT_EQ(services.calls, std::vector<std::string>{"CreateProfile"});
  // One frame brings the sign-in, and the run then ends with the quit notice, which stores the
  // session cells, drops the connections and raises the run id from 0 to 1.
  app.RunHeadless(1, 1.0f / 60.0f);
  EXPECT_EQ(services.calls, (std::vector<std::string>{"CreateProfile", "SignInStoredAccount", "StoreDailyRewardsLeft",
                                                      "WriteAppVersion 0", "AbortAllConnections", "WriteRunId 1"}));
}

TEST_F(AppLifecycleTest, LaterRunLoadsTheProfile) {
  services.runId = 4;
  services.storedProfile = true;
  GameApp app(&services);
  app.Boot();
  EXPECT_EQ(services.calls, std::vector<std::string>{"LoadProfile"});
}

TEST_F(AppLifecycleTest, ARunThatEndedWithoutAQuitNoticeNeverReplacesTheStoredProfile) {
  // RunId is still 0 because the previous run was killed, but a profile was created then.
  services.runId = 0;
  // The stored profile has to decide here, not the run id of 0; a CreateProfile call would replace
  // what the player had.
  services.storedProfile = true;
  GameApp app(&services);
  app.Boot();
  EXPECT_EQ(services.calls, std::vector<std::string>{"LoadProfile"});
}

TEST_F(AppLifecycleTest, PauseAndResumeStoreTheSessionCells) {
  services.runId = 2;
  services.storedProfile = true;
  GameApp app(&services);
  app.Boot();
  // Drops the LoadProfile that Boot recorded, leaving the list to the two notices.
  services.calls.clear();
  app.Runtime().NotifyPause(true);
  app.Runtime().NotifyPause(false);
  // Pause and resume each store the same pair of cells, hence two equal pairs.
  EXPECT_EQ(services.calls, (std::vector<std::string>{"StoreDailyRewardsLeft", "WriteAppVersion 0",
                                                      "StoreDailyRewardsLeft", "WriteAppVersion 0"}));
  EXPECT_EQ(services.runId, 2) << "only the quit notice counts a run";
}

TEST_F(AppLifecycleTest, TheApplicationObjectSurvivesSceneLoadsAndIsMadeOnce) {
  GameApp app(&services);
  app.Boot();
  EXPECT_TRUE(Scene::IsFirstScene());
  Scene::Load(SceneName::Game);
  // The current index changes within Load itself, before another frame runs.
  EXPECT_EQ(Scene::current, 1);
  EXPECT_TRUE(Scene::IsGame());
  app.Runtime().Frame(0.02f);
  Scene::Load(SceneName::Menu);
  app.Runtime().Frame(0.02f);
  EXPECT_EQ(Scene::current, 0);
  int controllers = 0;
  // The application object lives in the persistent scene, so a second one made by a scene load
  // would be counted here.
  for (const auto& root : app.Runtime().Scenes().PersistentScene().RootObjects()) {
    if (root->GetComponent<AppController>() != nullptr) ++controllers;
  }
  EXPECT_EQ(controllers, 1);
  EXPECT_EQ(std::count(services.calls.begin(), services.calls.end(), "CreateProfile"), 1);
}

TEST_F(AppLifecycleTest, AdditiveLoadMarksLoadingAndLeavesCurrent) {
  GameApp app(&services);
  // Index 2 gets an empty builder before it is loaded; the test only needs the scene to exist.
  app.Runtime().Scenes().Register(2, "Map0A", [](engine::Scene&) {});
  app.Boot();
  Scene::Load(SceneName::Game);
  app.Runtime().Frame(0.02f);
  Scene::LoadAdditive(2);
  // The flag is checked between the call and the next frame, while the additive load is still
  // pending.
  EXPECT_TRUE(Scene::IsLoading);
  app.Runtime().Frame(0.02f);
  EXPECT_EQ(Scene::current, 1);
  EXPECT_NE(app.Runtime().Scenes().GetSceneByBuildIndex(2), nullptr);
  std::vector<std::string> order;
  // Added after the earlier loads, so the listeners hear just the last one. No frame runs before
  // the check, so both are called inside Load.
  Scene::AddBeforeLoadListener([&] { order.push_back("before"); });
  Scene::AddAfterLoadListener([&](SceneName name) { order.push_back("after " + std::to_string(static_cast<int>(name))); });
  Scene::Load(SceneName::Menu);
  EXPECT_EQ(order, (std::vector<std::string>{"before", "after 0"}));
}

using AppDate = testing::WiredApp;

TEST_F(AppDate, IsTheClocksLocalDateInIsoForm) {
  EXPECT_EQ(AppController::Date(), "2024-03-01");
  clock.Set(engine::SetClock::Local(2031, 12, 31, 23, 59, 59));
  EXPECT_EQ(AppController::Date(), "2031-12-31");
  // One second carries through minute, hour, day, month and year, and the new month and day must
  // be padded to two digits.
  clock.Advance(std::chrono::seconds(1));
  EXPECT_EQ(AppController::Date(), "2032-01-01");
}

}  // namespace
}  // namespace vk::game

/*
 * Checks how scenes are loaded, replaced and kept. The fixture registers three scenes by index and
 * name, each with a function that creates one root object, so finding that object tells whether
 * its scene is loaded. LoadScene only queues the work: the tests must run a frame before the new
 * scene and its objects exist. The last test covers headless runs, which drive frames without such
 * calls.
 */
#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace vk::engine {
namespace {

class SceneManagerTest : public ::testing::Test {
 protected:
  // The functions run when a scene is loaded, not here, so no root object exists after SetUp.
  void SetUp() override {
    runtime.Scenes().Register(0, "Menu", [](Scene&) { GameObject::Create("MenuRoot"); });
    runtime.Scenes().Register(1, "Race", [](Scene&) { GameObject::Create("RaceRoot"); });
    runtime.Scenes().Register(2, "Map", [](Scene&) { GameObject::Create("MapRoot"); });
  }
  Runtime runtime;
};

TEST_F(SceneManagerTest, SingleLoadReplacesSceneAtTheEndOfTheFrame) {
  auto op = runtime.Scenes().LoadScene(0);
  EXPECT_FALSE(op->isDone);
  EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
  runtime.Frame(0.02f);
  ASSERT_TRUE(op->isDone);
  EXPECT_EQ(op->scene->Name(), "Menu");
  EXPECT_NE(GameObject::Find("MenuRoot"), nullptr);
  EXPECT_EQ(&runtime.Scenes().ActiveScene(), op->scene);

  runtime.Scenes().LoadScene("Race");
  runtime.Frame(0.02f);
  EXPECT_EQ(GameObject::Find("MenuRoot"), nullptr);
  EXPECT_NE(GameObject::Find("RaceRoot"), nullptr);
  EXPECT_EQ(runtime.Scenes().LoadedScenes().size(), 1u);
}

TEST_F(SceneManagerTest, AdditiveLoadKeepsTheActiveSceneAndItsObjects) {
  runtime.Scenes().LoadScene(1);
  runtime.Frame(0.02f);
  Scene* race = &runtime.Scenes().ActiveScene();
  runtime.Scenes().LoadScene(2, LoadSceneMode::Additive);
  runtime.Frame(0.02f);
  EXPECT_NE(GameObject::Find("RaceRoot"), nullptr);
  GameObject* map = GameObject::Find("MapRoot");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->GetScene()->BuildIndex(), 2);
  EXPECT_EQ(&runtime.Scenes().ActiveScene(), race);
  // New objects go to the active scene, which an additive load leaves unchanged.
  EXPECT_EQ(GameObject::Create("Later").GetScene(), race);
}

TEST_F(SceneManagerTest, SurvivingObjectsOutliveSingleLoads) {
  GameObject& app = GameObject::Create("App");
  GameObject::Create("AppChild", &app.transform());
  // Marking the parent is enough to carry its child through both single loads below.
  DontDestroyOnLoad(app);
  GameObject::Create("Temporary");
  runtime.Scenes().LoadScene(0);
  runtime.Frame(0.02f);
  runtime.Scenes().LoadScene(1);
  runtime.Frame(0.02f);
  EXPECT_NE(GameObject::Find("App/AppChild"), nullptr);
  EXPECT_EQ(GameObject::Find("Temporary"), nullptr);
}

TEST_F(SceneManagerTest, TimeSinceLevelLoadRestartsOnSingleLoadsOnly) {
  // One second passes first, so a missing restart would show. The single load resets the clock at
  // the end of its frame; the two 0.1 s frames after it, the additive one included, give 0.2 s.
  for (int i = 0; i < 10; ++i) runtime.Frame(0.1f);
  runtime.Scenes().LoadScene(1);
  runtime.Frame(0.1f);
  EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.0, 1e-9);
  runtime.Frame(0.1f);
  runtime.Scenes().LoadScene(2, LoadSceneMode::Additive);
  runtime.Frame(0.1f);
  EXPECT_NEAR(Time::TimeSinceLevelLoad(), 0.2, 1e-6);
}

TEST_F(SceneManagerTest, UnknownSceneIsAnError) {
  EXPECT_THROW(runtime.Scenes().LoadScene(42), std::out_of_range);
  EXPECT_THROW(runtime.Scenes().LoadScene("Nowhere"), std::out_of_range);
}

TEST_F(SceneManagerTest, HeadlessRunStopsAfterTheFramesOrOnQuit) {
  // 30 frames of 1/60 s are 0.5 s, which makes 25 fixed steps of 0.02 s.
  EXPECT_EQ(runtime.RunHeadless({1.0f / 60.0f, 30}), 30);
  EXPECT_EQ(Time::FixedStepCount(), 25);
  struct Quitter : Component {
    int frames = 0;
    void Update() override {
      if (++frames == 7) Runtime::Instance().RequestQuit();
    }
  };
  GameObject::Create("Q").AddComponent<Quitter>();
  // With -1 there is no frame limit, so the run ends on the quit request, and the frame that made
  // it is counted.
  EXPECT_EQ(runtime.RunHeadless({1.0f / 60.0f, -1}), 7);
}

}  // namespace
}  // namespace vk::engine

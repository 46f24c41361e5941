// The demo scene without a window: it runs, its car lays marks and smoke, its widgets answer.

#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/platform/folders.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/input_field.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/demo/demo_car.h"
#include "game/demo/demo_scene.h"

namespace vk::game {
namespace {

using engine::Vector2;
using engine::Vector3;

// Steps the demo scene by hand at 60 frames a second, with a mouse the test controls. The screen
// size is set before the scene is built, and widget positions are worked out in pixels of that
// 1280 x 720 screen.
class DemoSceneTest : public ::testing::Test {
 protected:
  engine::Font::Defaults fonts{engine::Folders::PackedFolder()};  // the demo's texts draw in the bundled faces
  void SetUp() override {
    engine::Screen::SetSize(1280, 720);
    scene = DemoScene::Build();
    // From here the event system takes its pointer from the test, so moves and presses need no
    // window.
    scene.events->SetPointerSource(&pointers);
  }
  void TearDown() override { engine::Screen::SetSize(1920, 1080); }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(1.0f / 60.0f);
  }
  // Gives a widget's middle in screen pixels by averaging two opposite corners. The layout is
  // forced first, as the corners could otherwise be read before the canvas has placed the widget.
  Vector2 Centre(engine::Component& widget) {
    engine::Canvas::ForceUpdateCanvases();
    Vector3 c[4];
    widget.gameObject().GetComponent<engine::RectTransform>()->GetCanvasCorners(c);
    return scene.canvas->CanvasToScreen({(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f});
  }
  // Press and release get a frame each, so the event system sees the button go down and then up at
  // the same point.
  void Click(Vector2 screen) {
    pointers.MoveMouse(screen);
    pointers.PressMouse();
    Frames(1);
    pointers.ReleaseMouse();
    Frames(1);
  }

  engine::Runtime runtime;
  engine::ManualPointerSource pointers;
  DemoScene::Objects scene;
};

TEST_F(DemoSceneTest, TheCarDriftsInTurnsLeavingMarksAndSmoke) {
  engine::GameObject* car = engine::GameObject::Find("Car");
  ASSERT_NE(car, nullptr);
  DemoCar* driver = car->GetComponent<DemoCar>();
  auto* trail = car->transform().Find("RearLeft")->gameObject().GetComponent<engine::TrailRenderer>();
  auto* smoke = car->transform().Find("Smoke")->gameObject().GetComponent<engine::ParticleSystem>();
  Frames(60);  // one second: drifting
  EXPECT_TRUE(driver->Drifting());
  EXPECT_GT(trail->PointCount(), 5u);
  EXPECT_GT(smoke->ParticleCount(), 5u);
  // The path is a function of the car's own clock, so the expected place can be computed for the
  // moment just reached.
  Vector3 expected = driver->PositionAt(driver->Clock());
  EXPECT_NEAR(car->transform().Position().x, expected.x, 1e-3f);
  EXPECT_NEAR(car->transform().Position().z, expected.z, 1e-3f);
  Frames(150);  // 3.5 s: driving clean
  EXPECT_FALSE(driver->Drifting());
  // In the clean stretch the trail stops laying points and the smoke stops, but the marks already
  // made stay.
  EXPECT_FALSE(trail->Emitting());
  EXPECT_FALSE(smoke->IsPlaying());
  Frames(150);  // 6 s: drifting again, a second piece of marks
  EXPECT_TRUE(driver->Drifting());
  // Two pieces mean that the gap was kept: the new marks are not joined to the old ones across the
  // clean stretch.
  EXPECT_EQ(trail->SegmentCount(), 2u);
}

TEST_F(DemoSceneTest, TheButtonLightsUnderThePointerAndCountsClicks) {
  Vector2 at = Centre(*scene.button);
  pointers.MoveMouse(at);
  // A frame has to pass before the button notices the pointer; nothing is pressed yet, so it is
  // highlighted only.
  Frames(1);
  EXPECT_EQ(scene.button->CurrentState(), engine::Selectable::State::Highlighted);
  Click(at);
  EXPECT_EQ(scene.status->GetText(), "Clicked 1 time");
  Click(at);
  EXPECT_EQ(scene.status->GetText(), "Clicked 2 times");
  // This point lies off the button, so the highlight must go even though the button was just
  // clicked.
  pointers.MoveMouse({640, 400});
  Frames(1);
  EXPECT_NE(scene.button->CurrentState(), engine::Selectable::State::Highlighted);
}

TEST_F(DemoSceneTest, TheTextInputGreetsTheTypedName) {
  Click(Centre(*scene.input));
  // Typed text goes to the focused field, so without the focus from the click the rest would prove
  // nothing.
  ASSERT_TRUE(scene.input->IsFocused());
  scene.events->SendText("Ann");
  // No frame runs after the text or the submit key, so both must take effect during the call.
  scene.events->SendEditKey(engine::EditKey::Submit);
  EXPECT_EQ(scene.status->GetText(), "Hello, Ann!");
  // The placeholder stays hidden after the submit, because the field still holds the typed name.
  EXPECT_FALSE(scene.input->Placeholder()->gameObject().ActiveSelf());
}

}  // namespace
}  // namespace vk::game

// The touch schemes on a real input system fed with finger events, on a 1000 x 500 screen: the corner
// pause, the pedal pad of Recommend, Simple's automatic gas, the Arrows' dead band, the wheel's lock at a
// twelfth of the width, the tilt threshold and the finger that leaves one frame late.

#include "game/input/touch_control.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/core/screen.h"
#include "engine/input/input_injector.h"
#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace vk::game {
namespace {

using engine::TouchPhase;
using engine::Vector2;
using Scheme = Preference::Control;

class TouchControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Screen::SetSize(1000, 500);
    runtime.AddSystem(input);
  }
  void TearDown() override { engine::Screen::SetSize(1920, 1080); }

  std::unique_ptr<TouchControl> Make(Scheme scheme) {
    return std::make_unique<TouchControl>(scheme, [this](Scheme) { return FixtureLayout(); }, [this] { ++pauses; });
  }
  // Arrows [0, 100) and [100, 200) on the left; the brake from x 700, the gas from x 850 with the
  // handbrake above y 300; the pad marker and the wheel as objects the schemes show and turn.
  TouchControl::Layout FixtureLayout() {
    TouchControl::Layout layout;
    layout.screenRect = [](const std::string& path) {
      if (path == "Arrows/Left") return engine::Rect(0, 0, 100, 150);
      if (path == "Arrows/Right") return engine::Rect(100, 0, 100, 150);
      if (path == "Brake") return engine::Rect(700, 0, 140, 150);
      if (path == "Gas") return engine::Rect(850, 0, 150, 290);
      if (path == "HandBrake") return engine::Rect(850, 300, 150, 100);
      return engine::Rect();
    };
    layout.child = [this](const std::string& path) { return path == "Wheel" ? wheel : pad; };
    layout.place = [this](engine::GameObject&, Vector2 at) { placedAt = at; };
    return layout;
  }
  // Applies the finger events, runs a frame and the control's Refresh.
  // Runs a frame in which the control refreshes, as the race's input controller does in its Update.
  void Step(TouchControl& control) {
    refresher->control = &control;
    runtime.Frame(1.0f / 60.0f);
    refresher->control = nullptr;
  }

  class Refresher : public engine::Behaviour<Refresher> {
   public:
    TouchControl* control = nullptr;
    std::vector<std::function<void()>> events;

   protected:
    void Update() override {
      // The platform's finger events of this frame arrive before anyone reads the touches.
      for (auto& event : events) event();
      events.clear();
      if (control != nullptr) control->Refresh();
    }
  };

  engine::Runtime runtime;
  engine::InputSystem input;
  engine::InputInjector injector{input};
  // Finger events for the next Step.
  struct Fingers {
    TouchControlTest* test;
    void Touch(int finger, TouchPhase phase, Vector2 at) {
      test->refresher->events.push_back([this, finger, phase, at] { test->injector.Touch(finger, phase, at); });
    }
  } fingers{this};
  engine::GameObject* pad = &engine::GameObject::Create("Pad");
  engine::GameObject* wheel = &engine::GameObject::Create("Wheel");
  Refresher* refresher = &engine::GameObject::Create("Refresher").AddComponent<Refresher>();
  Vector2 placedAt{-1, -1};
  int pauses = 0;
};

TEST_F(TouchControlTest, ANewTouchInTheTopLeftCornerPausesAndIgnoresTheRestOfTheFrame) {
  auto control = Make(Scheme::Simple);
  fingers.Touch(0, TouchPhase::Began, {100, 450});  // x 10 %, y 90 %
  fingers.Touch(1, TouchPhase::Began, {900, 250});
  Step(*control);
  EXPECT_EQ(pauses, 1);
  // Neither the second finger's steering nor Simple's automatic gas happened.
  EXPECT_FALSE(control->Gas());
  EXPECT_EQ(control->WheelRotation(), 0.0f);
  // Held there, the finger is no new touch: no second pause.
  Step(*control);
  EXPECT_EQ(pauses, 1);
  // Just outside the corner is an ordinary touch.
  fingers.Touch(0, TouchPhase::Ended, {100, 450});
  fingers.Touch(1, TouchPhase::Ended, {900, 250});
  Step(*control);
  Step(*control);
  fingers.Touch(2, TouchPhase::Began, {160, 450});
  Step(*control);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(control->WheelRotation(), -1.0f);
}

TEST_F(TouchControlTest, RecommendsPadIsGasHeldStillBrakeDraggedDownAndHandbrakeDraggedUp) {
  struct Case {
    float drag;  // share of the height, up positive
    bool gas, brake, handBrake;
  };
  const Case cases[] = {{-0.11f, false, true, false}, {0.11f, false, false, true}, {0.05f, true, false, false},
                        {-0.09f, true, false, false}, {0.0f, true, false, false}};
  for (const Case& c : cases) {
    auto control = Make(Scheme::Recommend);
    fingers.Touch(0, TouchPhase::Began, {800, 250});
    Step(*control);
    fingers.Touch(0, TouchPhase::Moved, {800, 250 + c.drag * 500});
    Step(*control);
    EXPECT_EQ(control->Gas(), c.gas) << c.drag;
    EXPECT_EQ(control->Brake(), c.brake) << c.drag;
    EXPECT_EQ(control->HandBrake(), c.handBrake) << c.drag;
    // The marker stands where the pad began.
    EXPECT_NEAR(placedAt.x, 800.0f, 1e-3f) << c.drag;
    EXPECT_NEAR(placedAt.y, 250.0f, 1e-3f) << c.drag;
    fingers.Touch(0, TouchPhase::Ended, {800, 250});
    Step(*control);
    Step(*control);
  }
}

TEST_F(TouchControlTest, RecommendSteersByTheBandAndASecondFingerOnTheRightDoesNotTakeThePad) {
  auto control = Make(Scheme::Recommend);
  fingers.Touch(0, TouchPhase::Began, {800, 250});
  Step(*control);
  fingers.Touch(0, TouchPhase::Moved, {800, 190});  // 12 % down: brake
  fingers.Touch(1, TouchPhase::Began, {950, 400});
  Step(*control);
  EXPECT_TRUE(control->Brake());
  EXPECT_FALSE(control->Gas());
  // Left 15 % steers left, 15 % to 50 % right.
  fingers.Touch(2, TouchPhase::Began, {100, 100});
  Step(*control);
  EXPECT_EQ(control->WheelRotation(), -1.0f);
  fingers.Touch(2, TouchPhase::Moved, {400, 100});
  Step(*control);
  EXPECT_EQ(control->WheelRotation(), 1.0f);
}

TEST_F(TouchControlTest, SimpleWithoutFingersDrivesStraightOnTheGas) {
  auto control = Make(Scheme::Simple);
  Step(*control);
  EXPECT_TRUE(control->Gas());
  EXPECT_FALSE(control->Brake());
  EXPECT_EQ(control->WheelRotation(), 0.0f);
  fingers.Touch(0, TouchPhase::Began, {300, 100});  // the bottom 30 %: the handbrake, no steering
  Step(*control);
  EXPECT_TRUE(control->HandBrake());
  EXPECT_EQ(control->WheelRotation(), 0.0f);
}

TEST_F(TouchControlTest, ArrowsReadTheButtonsEdgesAndIgnoreTheBandBetweenRightAndBrake) {
  struct Case {
    Vector2 at;
    float wheel;
    bool gas, brake, handBrake;
  };
  const Case cases[] = {
      {{50, 100}, -1.0f, false, false, false},  {{150, 100}, 1.0f, false, false, false},
      {{400, 100}, 0.0f, false, false, false},  {{699, 100}, 0.0f, false, false, false},
      {{750, 100}, 0.0f, false, true, false},   {{900, 100}, 0.0f, true, false, false},
      {{900, 350}, 0.0f, false, false, true},
  };
  for (const Case& c : cases) {
    auto control = Make(Scheme::Arrows);
    EXPECT_EQ(control->Screen().Name(), std::string("Arrows"));
    fingers.Touch(0, TouchPhase::Began, c.at);
    Step(*control);
    EXPECT_EQ(control->WheelRotation(), c.wheel) << c.at.x << "," << c.at.y;
    EXPECT_EQ(control->Gas(), c.gas) << c.at.x << "," << c.at.y;
    EXPECT_EQ(control->Brake(), c.brake) << c.at.x << "," << c.at.y;
    EXPECT_EQ(control->HandBrake(), c.handBrake) << c.at.x << "," << c.at.y;
    fingers.Touch(0, TouchPhase::Ended, c.at);
    Step(*control);
  }
}

TEST_F(TouchControlTest, TheWheelReachesHalfLockAtATwentyFourthOfTheWidthAndTurnsItsPicture) {
  auto control = Make(Scheme::Wheel);
  fingers.Touch(0, TouchPhase::Began, {300, 200});
  Step(*control);
  EXPECT_EQ(control->WheelRotation(), 0.0f);
  fingers.Touch(0, TouchPhase::Moved, {300 + 1000.0f / 24.0f, 200});
  Step(*control);
  auto& scheme = dynamic_cast<TouchControl::Wheel&>(control->Screen());
  EXPECT_NEAR(control->WheelRotation(), 0.5f, 1e-5f);
  EXPECT_NEAR(scheme.GetWheelModel().angle, -67.5f, 1e-3f);
  EXPECT_NEAR(std::fmod(wheel->transform().LocalEulerAngles().z + 360.0f, 360.0f), 292.5f, 1e-2f);
  EXPECT_TRUE(scheme.GetWheelModel().Shown());
  EXPECT_NEAR(placedAt.x, 300.0f, 1e-3f);
  EXPECT_NEAR(placedAt.y, 200.0f, 1e-3f);
  // Far past a twelfth it stays at full lock; no gas without a pedal.
  fingers.Touch(0, TouchPhase::Moved, {100, 200});
  Step(*control);
  EXPECT_EQ(control->WheelRotation(), -1.0f);
  EXPECT_FALSE(control->Gas());
}

TEST_F(TouchControlTest, TiltBelowTheThresholdGivesNothingAndAQuarterOfGravityIsFullLock) {
  struct Case {
    float tilt, wheel;
  };
  const Case cases[] = {{0.05f, 0.0f}, {-0.05f, 0.0f}, {0.1f, 0.4f}, {0.3f, 1.0f}, {-0.3f, -1.0f}};
  for (const Case& c : cases) {
    auto control = Make(Scheme::Accelerometer);
    input.SetAcceleration({c.tilt, -0.95f, 0.0f});
    Step(*control);
    EXPECT_NEAR(control->WheelRotation(), c.wheel, 1e-5f) << c.tilt;
  }
}

TEST_F(TouchControlTest, ALiftedFingerStillCountsInItsFrameAndIsDroppedInTheNext) {
  auto control = Make(Scheme::Wheel);
  auto& scheme = dynamic_cast<TouchControl::Wheel&>(control->Screen());
  fingers.Touch(0, TouchPhase::Began, {300, 200});
  fingers.Touch(1, TouchPhase::Began, {900, 100});  // the gas
  Step(*control);
  fingers.Touch(0, TouchPhase::Moved, {400, 200});
  Step(*control);
  EXPECT_EQ(control->WheelRotation(), 1.0f);
  fingers.Touch(0, TouchPhase::Ended, {400, 200});
  Step(*control);
  // The frame it lifts in: the pad still steers.
  EXPECT_EQ(control->WheelRotation(), 1.0f);
  EXPECT_EQ(control->Fingers().size(), 2u);
  Step(*control);
  // One frame later it is gone, the wheel is straight and hidden; the other finger, now first, still
  // holds the gas.
  EXPECT_EQ(control->WheelRotation(), 0.0f);
  EXPECT_FALSE(scheme.GetWheelModel().Shown());
  EXPECT_EQ(control->Fingers().size(), 1u);
  EXPECT_TRUE(control->Gas());
}

TEST_F(TouchControlTest, OnlyTheFiveTouchSchemesMakeATouchControl) {
  EXPECT_THROW(Make(Scheme::Keyboard), std::invalid_argument);
  EXPECT_THROW(Make(Scheme::SteeringWheel), std::invalid_argument);
}

}  // namespace
}  // namespace vk::game

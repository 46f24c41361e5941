// The race's input controller on a real car and a real input system fed with platform events: which
// device each control option gives, what reaches the pedals and the steering, dead zones of the default
// mapping, and the pause key.

#include "game/input/control.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/car/car.h"
#include "game/car/scenario.h"
#include "game/input/gamepad.h"
#include "game/input/keyboard.h"
#include "game/input/steering_wheel.h"
#include "tests/engine/input/sdl_events.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

using engine::testing::GamepadAxisEvent;
using engine::testing::GamepadButtonEvent;
using engine::testing::JoyAxisEvent;
using engine::testing::JoyButtonEvent;
using engine::testing::KeyEvent;

// Turns a reading in [-1, 1] into SDL's signed 16-bit axis value. The cast drops the fraction, so
// 0.8 becomes 26213 rather than 26213.6, and steering read back from an axis is compared with a
// small tolerance. Readings beyond the range would not fit the type.
int16_t Raw(float value) { return static_cast<int16_t>(value * 32767.0f); }

// Device ids shared by ConnectDevice and the events. They differ so that an event for one device
// cannot pass for the other's; the pause test also connects kPad, but as a plain joystick.
constexpr int32_t kPad = 3;
constexpr int32_t kWheel = 4;

// A stand-in touch scheme: records which scheme it was made for.
class FakeTouch : public IControl {
 public:
  explicit FakeTouch(Preference::Control scheme) : scheme(scheme) {}
  bool Assistance() const override { return true; }
  // Gas held and steering at 0.25 differ from the released, straight state, so finding them on the
  // car shows that this device was read.
  bool Gas() const override { return true; }
  bool Brake() const override { return false; }
  bool HandBrake() const override { return false; }
  float WheelRotation() const override { return 0.25f; }
  void Refresh() override { ++refreshes; }
  Preference::Control scheme;
  int refreshes = 0;
};

// Puts a Control component on the car of a ScenarioRunner and feeds it through a real InputSystem
// registered with the runtime. A test first picks a device with Begin, then calls Frame with
// platform events and reads the result through the small accessors, which look at the car's own
// data rather than at the device. Pause requests only raise a counter.
class ControlTest : public testing::WiredApp {
 protected:
  void SetUp() override {
    WiredApp::SetUp();
    runner = std::make_unique<ScenarioRunner>(Scenario::Parse(R"({"car": "Toreno", "steering": "Raw", "steps": 100})"));
    engine::Runtime::Instance().AddSystem(input);
    control = &runner->GetCar().gameObject().AddComponent<Control>();
    // Counting instead of really pausing lets the following frames run as usual.
    control->SetPauseToggle([this] { ++pauses; });
  }
  void TearDown() override {
    // The runtime must let go of input before the fixture's members are destroyed, or it would be
    // left with a system that no longer exists.
    engine::Runtime::Instance().RemoveSystem(input);
    WiredApp::TearDown();
  }

  // Queues the events, runs one frame (the scenario's own input is all released) and then the
  // controller's per-frame update, as the race controller does after the frame's steps.
  void Frame(std::initializer_list<SDL_Event> events = {}) {
    for (const SDL_Event& e : events) input.QueueEvent(engine::testing::Platform(e));
    runner->StepOnce({});
    // Comes last so that it reads the events the step has just taken in, and so that the pedals it
    // sets are the ones the assertions see.
    control->RunUpdate();
  }
  Car& car() { return runner->GetCar(); }
  bool GasPressed() { return car().data.gasPedal.pressed; }
  bool BrakePressed() { return car().data.brakePedal.pressed; }
  bool HandBrake() { return car().data.handBrake; }
  float Steering() { return car().wheelRotationValue; }
  // The cast gives null for another filter and for an empty control alike, so both count as not
  // assisted.
  bool Assisted() { return dynamic_cast<Car::Assistance*>(car().control.get()) != nullptr; }

  std::unique_ptr<ScenarioRunner> runner;
  engine::InputSystem input;
  // Not owned: the component belongs to the car's game object and is valid only as long as that
  // object.
  Control* control = nullptr;
  int pauses = 0;
};

TEST_F(ControlTest, EachControlOptionGivesItsDeviceAndSteeringFilter) {
  using C = Preference::Control;
  struct Case {
    C option;
    const char* device;
    bool assisted;
  };
  const Case cases[] = {
      {C::SteeringWheel, "wheel", false}, {C::Keyboard, "keyboard", true}, {C::Joystick, "gamepad", true},
      {C::Recommend, "touch", true},      {C::Simple, "touch", true},      {C::Arrows, "touch", true},
      {C::Wheel, "touch", true},          {C::Accelerometer, "touch", true},
  };
  // Hands the requested scheme on to the fake, which lets the loop check that Begin asked for the
  // chosen option and not just for some touch device.
  Control::TouchFactory touch = [](C scheme) { return std::make_unique<FakeTouch>(scheme); };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.option));
    // This overload of Begin takes no option, so the choice has to be in the static preference
    // before the call.
    Preference::control = c.option;
    // Start from the other filter so that a missing switch shows.
    if (c.assisted) {
      car().RemoveAssistance();
    } else {
      car().AddAssistance();
    }
    control->Begin(touch, car());
    IControl* device = control->GetControl();
    // Comparing names makes a failure print which device was made. A null device fails every cast
    // and ends up as "?".
    std::string kind = dynamic_cast<SteeringWheel*>(device) ? "wheel"
                       : dynamic_cast<Keyboard*>(device)    ? "keyboard"
                       : dynamic_cast<Gamepad*>(device)     ? "gamepad"
                       : dynamic_cast<FakeTouch*>(device)   ? "touch"
                                                            : "?";
    EXPECT_EQ(kind, c.device);
    if (auto* t = dynamic_cast<FakeTouch*>(device)) {
      EXPECT_EQ(t->scheme, c.option);
    }
    EXPECT_EQ(Assisted(), c.assisted);
  }
}

TEST_F(ControlTest, TouchSchemeWithoutTouchControlFallsBackToTheKeyboard) {
  Preference::control = Preference::Control::Arrows;
  // An empty std::function throws when called, so Begin has to test the factory before using it.
  control->Begin(Control::TouchFactory{}, car());
  EXPECT_NE(dynamic_cast<Keyboard*>(control->GetControl()), nullptr);
  // Pressing a key as well shows that the fallback device is connected to the car, not merely
  // created.
  Frame({KeyEvent(SDL_SCANCODE_W, true)});
  EXPECT_TRUE(GasPressed());
}

TEST_F(ControlTest, DeviceIsRefreshedBeforeItsValuesReachTheCar) {
  auto touch = std::make_unique<FakeTouch>(Preference::Control::Simple);
  // Taken before the move, which leaves touch empty. The controller then owns the device and keeps
  // it alive for the checks below.
  FakeTouch* device = touch.get();
  control->Begin(std::move(touch), car());
  Frame();
  EXPECT_EQ(device->refreshes, 1);
  EXPECT_TRUE(GasPressed());
  EXPECT_FLOAT_EQ(Steering(), 0.25f);
}

TEST_F(ControlTest, KeyboardPedalsAndSteering) {
  control->Begin(std::make_unique<Keyboard>(), car());
  struct Case {
    const char* name;
    SDL_Scancode key;
    bool gas, brake, handBrake;
    float steering;
  };
  const Case cases[] = {
      {"W is the gas", SDL_SCANCODE_W, true, false, false, 0.0f},
      {"up arrow is the gas too", SDL_SCANCODE_UP, true, false, false, 0.0f},
      {"S is the brake", SDL_SCANCODE_S, false, true, false, 0.0f},
      {"down arrow is the brake too", SDL_SCANCODE_DOWN, false, true, false, 0.0f},
      {"Space is the handbrake and presses the brake", SDL_SCANCODE_SPACE, false, true, true, 0.0f},
      {"right arrow steers right", SDL_SCANCODE_RIGHT, false, false, false, 1.0f},
      {"A steers left", SDL_SCANCODE_A, false, false, false, -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame({KeyEvent(c.key, true)});
    EXPECT_EQ(GasPressed(), c.gas);
    EXPECT_EQ(BrakePressed(), c.brake);
    EXPECT_EQ(HandBrake(), c.handBrake);
    EXPECT_FLOAT_EQ(Steering(), c.steering);
    // Releases the key so that the next case starts from rest; a key left down would add its pedal
    // or steering to every later row.
    Frame({KeyEvent(c.key, false)});
    EXPECT_FALSE(GasPressed() || BrakePressed() || HandBrake());
    EXPECT_FLOAT_EQ(Steering(), 0.0f);
  }
}

TEST_F(ControlTest, KeyboardHoldingGasAndBrakePressesBoth) {
  control->Begin(std::make_unique<Keyboard>(), car());
  // Both keys go down in one frame, and neither pedal may cancel the other. The handbrake stays
  // off because the brake key alone does not pull it.
  Frame({KeyEvent(SDL_SCANCODE_W, true), KeyEvent(SDL_SCANCODE_S, true)});
  EXPECT_TRUE(GasPressed());
  EXPECT_TRUE(BrakePressed());
  EXPECT_FALSE(HandBrake());
}

TEST_F(ControlTest, KeyboardAlsoTakesAControllersTriggers) {
  input.ConnectDevice(kPad, true);
  control->Begin(std::make_unique<Keyboard>(), car());
  Frame({GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Raw(0.8f))});
  EXPECT_TRUE(GasPressed());
  // One trigger is let go and the other pulled within the same frame, so both changes must show
  // after a single update.
  Frame({GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0),
         GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, Raw(0.8f))});
  EXPECT_FALSE(GasPressed());
  EXPECT_TRUE(BrakePressed());
}

TEST_F(ControlTest, GamepadReadsTriggersStickAndHandbrakeButtonThroughTheDeadZones) {
  input.ConnectDevice(kPad, true);
  control->Begin(std::make_unique<Gamepad>(), car());
  struct Case {
    const char* name;
    SDL_Event event;
    bool gas, brake, handBrake;
    float steering;
  };
  // The stick is rescaled from the edge of its dead zone, not just cut off: a reading of 0.6 with
  // a zone of 0.2 gives (0.6 - 0.2) / (1 - 0.2) = 0.5, with the sign kept. A reading of 0.15 lies
  // inside the zone and gives 0.
  const Case cases[] = {
      {"a trigger resting just off zero is released", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Raw(0.03f)),
       false, false, false, 0.0f},
      {"right trigger past its dead zone is the gas", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, Raw(0.1f)),
       true, false, false, 0.0f},
      {"left trigger is the brake", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, Raw(0.5f)), false, true,
       false, 0.0f},
      {"button X is the handbrake", GamepadButtonEvent(kPad, SDL_CONTROLLER_BUTTON_X, true), false, true, true, 0.0f},
      {"a stick resting off centre does not steer", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, Raw(0.15f)),
       false, false, false, 0.0f},
      {"the stick past its dead zone steers, rescaled", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, Raw(-0.6f)),
       false, false, false, -0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame({c.event});
    EXPECT_EQ(GasPressed(), c.gas);
    EXPECT_EQ(BrakePressed(), c.brake);
    EXPECT_EQ(HandBrake(), c.handBrake);
    EXPECT_NEAR(Steering(), c.steering, 1e-3f);
    // Back to rest.
    Frame({GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0), GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0),
           GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, 0), GamepadButtonEvent(kPad, SDL_CONTROLLER_BUTTON_X, false)});
  }
}

TEST_F(ControlTest, GamepadIgnoresTheKeyboardPedals) {
  // No controller is connected here, so the device has nothing of its own to report and any pedal
  // pressed would have come from the keys.
  control->Begin(std::make_unique<Gamepad>(), car());
  Frame({KeyEvent(SDL_SCANCODE_W, true), KeyEvent(SDL_SCANCODE_SPACE, true)});
  EXPECT_FALSE(GasPressed());
  EXPECT_FALSE(BrakePressed());
}

TEST_F(ControlTest, SteeringWheelPedalsRestAtZeroOrMinusOne) {
  input.ConnectDevice(kWheel, false);
  control->Begin(std::make_unique<SteeringWheel>(), car());
  // Raw axes of the default mapping: 0 wheel, 1 gas (inverted), 2 brake pedal, 3 handbrake pedal.
  struct Case {
    const char* name;
    uint8_t axis;
    float reading;
    bool gas, brake, handBrake;
  };
  // Both 0 and -1 mean a released brake or handbrake pedal, so a reading cannot be judged by its
  // sign: -0.5 is a pedal half way down. The gas axis is inverted, which makes -0.6 a push of 0.6.
  const Case cases[] = {
      {"brake pedal at rest (0)", 2, 0.0f, false, false, false},
      {"brake pedal at rest (-1)", 2, -1.0f, false, false, false},
      {"brake pedal half way from -1", 2, -0.5f, false, true, false},
      {"brake pedal pressed", 2, 0.7f, false, true, false},
      {"handbrake pedal at rest (-1)", 3, -1.0f, false, false, false},
      {"handbrake pedal half way from -1 also brakes", 3, -0.5f, false, true, true},
      {"gas pedal pushed (the axis reads up as negative)", 1, -0.6f, true, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Frame({JoyAxisEvent(kWheel, c.axis, Raw(c.reading))});
    EXPECT_EQ(GasPressed(), c.gas);
    EXPECT_EQ(BrakePressed(), c.brake);
    EXPECT_EQ(HandBrake(), c.handBrake);
    // Zero counts as rest for each of these axes, so no case leaves a pedal down for the next.
    Frame({JoyAxisEvent(kWheel, c.axis, 0)});
  }
  // The wheel's angle passes through unscaled, -0.3 in and -0.3 out. The gamepad stick's rescaling
  // with a zone of 0.2 would have made it -0.125.
  Frame({JoyAxisEvent(kWheel, 0, Raw(-0.3f))});
  EXPECT_NEAR(Steering(), -0.3f, 1e-3f);
}

TEST_F(ControlTest, SteeringWheelPedalTest) {
  EXPECT_FALSE(SteeringWheel::PedalPressed(0.0f));
  EXPECT_FALSE(SteeringWheel::PedalPressed(-1.0f));
  EXPECT_TRUE(SteeringWheel::PedalPressed(-0.5f));
  // Any tolerance around the rest position at -1 has to be narrower than 0.001, because this
  // reading already counts as pressed.
  EXPECT_TRUE(SteeringWheel::PedalPressed(-0.999f));
  EXPECT_TRUE(SteeringWheel::PedalPressed(1.0f));
}

TEST_F(ControlTest, EscapeTogglesPauseOncePerPressAndInputGoesOn) {
  control->Begin(std::make_unique<Keyboard>(), car());
  Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true), KeyEvent(SDL_SCANCODE_W, true)});
  EXPECT_EQ(pauses, 1);
  EXPECT_TRUE(GasPressed());  // the update goes on after the pause key
  Frame();                     // still held: no second toggle
  EXPECT_EQ(pauses, 1);
  // The release gets a frame of its own, so the controller sees the key up before the second press
  // and counts that as a new one.
  Frame({KeyEvent(SDL_SCANCODE_ESCAPE, false)});
  Frame({KeyEvent(SDL_SCANCODE_ESCAPE, true)});
  EXPECT_EQ(pauses, 2);
}

TEST_F(ControlTest, SecondButtonOfTheFirstJoystickTogglesPause) {
  // The order of connection decides which joystick is first, not the id: kWheel is 4 and kPad is
  // 3, yet kWheel is the one whose button pauses.
  input.ConnectDevice(kWheel, false);
  input.ConnectDevice(kPad, false);
  control->Begin(std::make_unique<SteeringWheel>(), car());
  // Buttons are numbered from 0, so 1 is the second button.
  Frame({JoyButtonEvent(kPad, 1, true)});  // the second joystick: nothing
  EXPECT_EQ(pauses, 0);
  Frame({JoyButtonEvent(kWheel, 0, true)});  // the first button: nothing
  EXPECT_EQ(pauses, 0);
  Frame({JoyButtonEvent(kWheel, 1, true)});
  EXPECT_EQ(pauses, 1);
}

TEST_F(ControlTest, NothingReachesTheCarBeforeBegin) {
  // The component is already being updated but has no device yet. Escape is sent along with the
  // gas key to show that the pause key waits for Begin too.
  Frame({KeyEvent(SDL_SCANCODE_W, true), KeyEvent(SDL_SCANCODE_ESCAPE, true)});
  EXPECT_FALSE(GasPressed());
  EXPECT_EQ(pauses, 0);
}

}  // namespace
}  // namespace vk::game

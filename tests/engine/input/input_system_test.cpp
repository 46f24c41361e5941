/*
 * Feeds made-up SDL events to an input system and checks what game code reads back through the
 * static Input functions. Most tests take one path: events are queued in an InputWorld, Step runs
 * a frame, and the reads that follow see the state which that frame left. Edges such as GetKeyDown
 * therefore have to be read before the next Step, while held state carries over until a release, a
 * disconnect or a loss of focus. The frame order test builds its own runtime instead, and the
 * orientation table calls the conversion directly.
 */
#include "engine/input/input_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "tests/engine/input/input_world.h"

namespace vk::engine {
namespace {

using testing::InputWorld;
using namespace testing;  // the event makers

// Device ids, not joystick numbers. They differ from 0 and 1 so that a mix-up between the two
// shows in the button tests.
constexpr int32_t kPad = 3;
constexpr int32_t kWheel = 9;

// Turns -1..1 into a raw axis value, cutting toward zero: 0.6 gives 19660, not 19660.2. That loss
// is why axis checks on such values allow 1e-4. The result stops at -32767, so tests that need the
// lowest raw value write -32768 themselves.
int16_t Raw(float value) { return static_cast<int16_t>(value * 32767.0f); }

TEST(InputAxes, KeysFeedTheNamedAxes) {
  struct Case {
    const char* comment;
    std::vector<SDL_Scancode> held;
    const char* axis;
    float expected;
  };
  const Case cases[] = {
      {"right arrow steers right", {SDL_SCANCODE_RIGHT}, "Horizontal", 1.0f},
      {"A steers left", {SDL_SCANCODE_A}, "Horizontal", -1.0f},
      {"both arrows cancel", {SDL_SCANCODE_LEFT, SDL_SCANCODE_RIGHT}, "Horizontal", 0.0f},
      {"W is up", {SDL_SCANCODE_W}, "Vertical", 1.0f},
      {"down arrow is down", {SDL_SCANCODE_DOWN}, "Vertical", -1.0f},
      {"Enter submits", {SDL_SCANCODE_RETURN}, "Submit", 1.0f},
      {"keypad Enter submits", {SDL_SCANCODE_KP_ENTER}, "Submit", 1.0f},
      {"Escape returns", {SDL_SCANCODE_ESCAPE}, "Return", 1.0f},
      {"the keyboard has no triggers", {SDL_SCANCODE_W, SDL_SCANCODE_S, SDL_SCANCODE_SPACE}, "RT", 0.0f},
      {"Space is no pedal axis", {SDL_SCANCODE_SPACE}, "BrakePedal", 0.0f},
      {"nothing held", {}, "Horizontal", 0.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    // A new world for each case, so keys held in one case cannot leak into the next.
    InputWorld world;
    // Queued one by one because Step takes an initializer list, which cannot be made from the
    // vector in the table.
    for (SDL_Scancode code : c.held) world.input.QueueEvent(Platform(KeyEvent(code, true)));
    world.Step();
    EXPECT_FLOAT_EQ(Input::GetAxis(c.axis), c.expected);
  }
}

TEST(InputKeys, DownAndUpLastOneFrameWhileHeldLastsUntilRelease) {
  InputWorld world;
  world.Step({KeyEvent(SDL_SCANCODE_SPACE, true)});
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

  world.Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::Space));
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));

  // The key is still held here, so the repeat arrives as a second down event without a release in
  // between.
  world.Step({KeyEvent(SDL_SCANCODE_SPACE, true, /*repeat=*/true)});
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space)) << "a key repeat is not a new press";

  world.Step({KeyEvent(SDL_SCANCODE_SPACE, false)});
  EXPECT_FALSE(Input::GetKey(KeyCode::Space));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));

  world.Step();
  EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));
}

TEST(InputKeys, APressReleasedWithinOneFrameStillWentDown) {
  InputWorld world;
  // Both events land in one frame. Comparing only the held state at the frame's end with the one
  // before would miss the press, so both edges have to be recorded as the events arrive.
  world.Step({KeyEvent(SDL_SCANCODE_ESCAPE, true), KeyEvent(SDL_SCANCODE_ESCAPE, false)});
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

// Stands in for the window: hands events to the input system while it polls, as SDL's pump does.
class FakeWindow : public IFrameSystem {
 public:
  explicit FakeWindow(InputSystem& input) : input(input) {}
  void PollInput() override {
    for (const SDL_Event& event : pending) input.HandleEvent(Platform(event));
    // Without this the same press would be delivered again on every later frame.
    pending.clear();
  }
  // Filled by the test between frames and handed over at the next PollInput.
  std::vector<SDL_Event> pending;

 private:
  // Not owned; the input system has to outlive the window.
  InputSystem& input;
};

// Records what a component sees in Update, one entry per frame, so the test can tell in which
// frame the press showed up.
class SpaceProbe : public Component {
 public:
  std::vector<bool> downs;

 protected:
  void Update() override { downs.push_back(Input::GetKeyDown(KeyCode::Space)); }
};

TEST(InputFrames, WindowEventsCountInTheFrameTheyArriveWhicheverSystemPollsFirst) {
  for (bool windowFirst : {true, false}) {
    SCOPED_TRACE(windowFirst ? "window polls first" : "input polls first");
    // InputWorld adds its input system in the constructor, which would leave no choice of order,
    // so the runtime is built by hand.
    Runtime runtime;
    InputSystem input;
    FakeWindow window(input);
    if (windowFirst) runtime.AddSystem(window);
    runtime.AddSystem(input);
    if (!windowFirst) runtime.AddSystem(window);
    SpaceProbe& probe = GameObject::Create("probe").AddComponent<SpaceProbe>();

    runtime.Frame(0.02f);
    // With the input system polling first, this event reaches it after its own PollInput has run,
    // yet it must still count in that same frame: neither lost nor put off to the third entry.
    window.pending.push_back(KeyEvent(SDL_SCANCODE_SPACE, true));
    runtime.Frame(0.02f);
    runtime.Frame(0.02f);
    EXPECT_EQ(probe.downs, (std::vector<bool>{false, true, false}));
    // Both systems are declared after the runtime and so are destroyed before it; they are taken
    // out first so that it keeps no reference to a dead system.
    runtime.RemoveSystem(window);
    runtime.RemoveSystem(input);
  }
}

TEST(InputGamepad, SticksTriggersAndButtonsFeedTheAxes) {
  struct Case {
    const char* comment;
    SDL_Event event;
    const char* axis;
    float expected;
  };
  // The expected values fit a linear rescale past a dead zone. For the stick a zone of 0.2 gives
  // (0.6 - 0.2) / 0.8 = 0.5, and for the trigger 0.05 gives (0.525 - 0.05) / 0.95 = 0.5. Changing
  // either zone means changing these rows.
  const Case cases[] = {
      {"stick full right", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, 32767), "Horizontal", 1.0f},
      {"stick resting a little off centre", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, Raw(0.1f)), "Horizontal", 0.0f},
      {"past the dead zone the range is rescaled", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, Raw(-0.6f)),
       "Horizontal", -0.5f},
      {"stick pushed up is positive", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTY, -32768), "Vertical", 1.0f},
      {"right trigger is gas", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), "RT", 1.0f},
      {"left trigger half way", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, Raw(0.525f)), "LT", 0.5f},
      {"triggers do not steer", GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767), "Horizontal", 0.0f},
      {"A submits", GamepadButtonEvent(kPad, SDL_CONTROLLER_BUTTON_A, true), "Submit", 1.0f},
      {"B returns", GamepadButtonEvent(kPad, SDL_CONTROLLER_BUTTON_B, true), "Return", 1.0f},
      {"X is the handbrake button", GamepadButtonEvent(kPad, SDL_CONTROLLER_BUTTON_X, true), "BrakePedal", 1.0f},
      {"d-pad left steers", GamepadButtonEvent(kPad, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true), "Horizontal", -1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    InputWorld world;
    world.input.ConnectDevice(kPad, /*gamepad=*/true);
    world.Step({c.event});
    EXPECT_NEAR(Input::GetAxis(c.axis), c.expected, 1e-4f);
  }
}

TEST(InputGamepad, TheReadingFarthestFromZeroWins) {
  InputWorld world;
  world.input.ConnectDevice(kPad, true);
  world.Step({GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, Raw(0.6f))});
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  // The stick sends nothing new and keeps its 0.5. The key's -1 replaces it rather than adding to
  // it, which would give -0.5.
  world.Step({KeyEvent(SDL_SCANCODE_LEFT, true)});
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f);
}

TEST(InputGamepad, ADisconnectedControllerHoldsNothing) {
  InputWorld world;
  world.input.ConnectDevice(kPad, true);
  world.Step({GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, 32767),
              GamepadButtonEvent(kPad, SDL_CONTROLLER_BUTTON_A, true)});
  // Makes sure the stick was really held, or the zero after the disconnect would prove nothing.
  ASSERT_FLOAT_EQ(Input::GetAxis("Horizontal"), 1.0f);
  // No centring or button release comes before the removal, so the input system has to drop the
  // device's state itself.
  world.Step({DeviceRemoved(kPad)});
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Submit"), 0.0f);
  EXPECT_EQ(Input::JoystickCount(), 0);
  // Events of a device that is gone change nothing.
  world.Step({GamepadAxisEvent(kPad, SDL_CONTROLLER_AXIS_LEFTX, 32767)});
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST(InputWheel, SteeringAndPedalsAreRawJoystickAxes) {
  InputWorld world;
  world.input.ConnectDevice(kWheel, /*gamepad=*/false);
  // Wheel axes have no dead zone: 0.5 stays 0.5, where the stick's rescale would give 0.375. The
  // -32768 must also be clamped, since divided by 32767 it falls just below -1.
  world.Step({JoyAxisEvent(kWheel, 0, Raw(0.5f)), JoyAxisEvent(kWheel, 1, -32767), JoyAxisEvent(kWheel, 2, -32768),
              JoyAxisEvent(kWheel, 3, Raw(-0.5f))});
  EXPECT_NEAR(Input::GetAxis("Horizontal"), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f) << "the gas axis is turned so that pressing is positive";
  EXPECT_FLOAT_EQ(Input::GetAxis("BrakePedal"), -1.0f) << "a pedal at rest reads -1, not 0";
  EXPECT_NEAR(Input::GetAxis("HandBrakePedal"), -0.5f, 1e-4f);
  world.Step({JoyButtonEvent(kWheel, 0, true)});
  EXPECT_FLOAT_EQ(Input::GetAxis("Submit"), 1.0f);
}

TEST(InputWheel, AControllersOwnRawEventsNeverPressWheelPedals) {
  InputWorld world;
  world.input.ConnectDevice(kPad, true);
  // A controller also reports its trigger and buttons as a raw joystick.
  world.Step({JoyAxisEvent(kPad, 2, 32767), JoyButtonEvent(kPad, 0, true)});
  EXPECT_FLOAT_EQ(Input::GetAxis("BrakePedal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Submit"), 0.0f);
  EXPECT_TRUE(Input::GetJoystickButton(0, 0)) << "its raw buttons still answer by joystick number";
}

TEST(InputJoystickButtons, ButtonOfTheFirstJoystickWentDownOnce) {
  InputWorld world;
  world.input.ConnectDevice(kWheel, false);
  world.input.ConnectDevice(kPad, true);
  // Joystick numbers follow the order of connection, not the ids: the wheel has the higher id but
  // came first, so it is number 0.
  world.Step({JoyButtonEvent(kWheel, 1, true)});
  EXPECT_TRUE(Input::GetJoystickButtonDown(0, 1));
  EXPECT_FALSE(Input::GetJoystickButtonDown(1, 1));
  world.Step();
  EXPECT_FALSE(Input::GetJoystickButtonDown(0, 1));
  EXPECT_TRUE(Input::GetJoystickButton(0, 1));
  world.Step({JoyButtonEvent(kWheel, 1, false)});
  EXPECT_TRUE(Input::GetJoystickButtonUp(0, 1));
  EXPECT_FALSE(Input::GetJoystickButton(5, 1)) << "a joystick that is not there holds nothing";
}

TEST(InputAxes, AnUnknownAxisReadsZeroAndIsReportedOnce) {
  std::vector<std::string> lines;
  // The line is copied into a string because the view need not stay valid after the call.
  Log::SetSink([&lines](LogLevel, std::string_view line) { lines.emplace_back(line); });
  InputWorld world;
  // Holds the right arrow so that the correctly spelled axis would read 1; the zero below then
  // comes from the misspelled name.
  world.Step({KeyEvent(SDL_SCANCODE_RIGHT, true)});
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizonal"), 0.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizonal"), 0.0f);
  // Has to come before the ASSERT, which leaves the test on failure: the sink refers to the local
  // vector and would outlive it.
  Log::SetSink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("\"Horizonal\""), std::string::npos);
}

TEST(InputMouse, ButtonsAndPositionFromTheBottomLeftCorner) {
  InputWorld world;
  world.Step({MouseButton(SDL_BUTTON_LEFT, true, 100, 80)});
  // SDL counts y from the top, so with the world's 1080 pixel high screen y becomes 1080 - 80 =
  // 1000. The position comes from the button event alone, with no motion before it.
  EXPECT_EQ(Input::MousePosition(), Vector2(100, 1000));
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_FALSE(Input::GetMouseButton(1));
  world.Step({MouseMotion(300, 1080), MouseButton(SDL_BUTTON_RIGHT, true, 300, 1080)});
  EXPECT_EQ(Input::MousePosition(), Vector2(300, 0));
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  // The right button is number 1 here, although SDL numbers it 3 and gives 2 to the middle one.
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  world.Step({MouseButton(SDL_BUTTON_LEFT, false, 300, 1080)});
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_TRUE(Input::GetMouseButton(1));
}

TEST(InputText, TypedTextLastsOneFrame) {
  InputWorld world;
  world.Step({TextEvent("h\xc3\xa9"), KeyEvent(SDL_SCANCODE_BACKSPACE, true), TextEvent("y"),
              KeyEvent(SDL_SCANCODE_RETURN, true)});
  // Backspace and Enter add \b and \n at their place among the typed text, so the order of events
  // is kept.
  EXPECT_EQ(Input::InputString(), "h\xc3\xa9\by\n");
  world.Step();
  EXPECT_EQ(Input::InputString(), "");
}

TEST(InputFocus, LosingTheFocusLetsGoOfHeldKeysAndButtons) {
  InputWorld world;
  world.Step({KeyEvent(SDL_SCANCODE_W, true), MouseButton(SDL_BUTTON_LEFT, true, 5, 5)});
  ASSERT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);
  // No release events are sent; the system has to make them up, and the key's up edge still shows
  // for one frame.
  world.Step({FocusLost()});
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 0.0f);
}

TEST(InputAccelerometer, ReadsZeroUntilTheSensorReportsThenUnitsOfGravity) {
  InputWorld world;
  world.Step();
  EXPECT_EQ(Input::Acceleration(), Vector3::Zero());
  // Standing upright the ground pushes the phone up along its own y axis.
  world.Step({SensorEvent(0.0f, SDL_STANDARD_GRAVITY, 0.0f)});
  // The sensor reports the push against gravity in m/s², so the reading is divided by standard
  // gravity and its sign turned.
  EXPECT_NEAR(Input::Acceleration().x, 0.0f, 1e-6f);
  EXPECT_NEAR(Input::Acceleration().y, -1.0f, 1e-6f);
  EXPECT_NEAR(Input::Acceleration().z, 0.0f, 1e-6f);
}

TEST(InputAccelerometer, GravityPointsDownTheScreenInEveryOrientation) {
  using O = InputSystem::DisplayOrientation;
  const float g = SDL_STANDARD_GRAVITY;
  struct Case {
    const char* comment;
    O orientation;
    Vector3 reading;  // what the sensor reports, device axes
    Vector3 expected;
  };
  const Case cases[] = {
      {"portrait, upright", O::Portrait, {0, g, 0}, {0, -1, 0}},
      {"portrait upside down", O::PortraitFlipped, {0, -g, 0}, {0, -1, 0}},
      {"landscape, right edge up: the left edge is down", O::Landscape, {g, 0, 0}, {0, -1, 0}},
      {"landscape, left edge up", O::LandscapeFlipped, {-g, 0, 0}, {0, -1, 0}},
      {"lying flat, face up", O::Landscape, {0, 0, g}, {0, 0, -1}},
      // Turned 30 degrees clockwise from upright landscape: gravity leans toward the screen's right.
      {"landscape tilted right", O::Landscape, {0.8660254f * g, 0.5f * g, 0}, {0.5f, -0.8660254f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    // In landscape the screen's x is the device's y over g, and its y is minus the device's x over
    // g: (0.866g, 0.5g) becomes (0.5, -0.866).
    Vector3 a = InputSystem::AccelerationOnScreen(c.reading, c.orientation);
    EXPECT_NEAR(a.x, c.expected.x, 1e-5f);
    EXPECT_NEAR(a.y, c.expected.y, 1e-5f);
    EXPECT_NEAR(a.z, c.expected.z, 1e-5f);
  }
}

TEST(InputCursor, VisibilityIsKept) {
  InputWorld world;
  EXPECT_TRUE(Input::CursorVisible());
  Input::SetCursorVisible(false);
  EXPECT_FALSE(Input::CursorVisible());
  Input::SetCursorVisible(true);
  EXPECT_TRUE(Input::CursorVisible());
}

TEST(InputFacade, WithoutAnInputSystemNothingIsPressed) {
  // A system left over from another test would make the zeros below meaningless, so the test stops
  // here if there is one.
  ASSERT_EQ(InputSystem::Current(), nullptr);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_EQ(Input::TouchCount(), 0);
  EXPECT_EQ(Input::JoystickCount(), 0);
  EXPECT_EQ(Input::Acceleration(), Vector3::Zero());
}

}  // namespace
}  // namespace vk::engine

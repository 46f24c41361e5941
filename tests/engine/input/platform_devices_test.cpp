// Devices opened through the platform: SDL's virtual joysticks stand in for a plugged-in wheel and
// controller, and a pump plays the window's part.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"

namespace vk::engine {
namespace {

// Pumps the platform's event queue into the input system, as the window does.
class EventPump : public IFrameSystem {
 public:
  explicit EventPump(InputSystem& input) : input(input) {}
  void PollInput() override {
    // Drains the whole queue each frame. The input system gets a pointer to this one local, which
    // the next pass overwrites, so the pointer is good only during the call.
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) input.HandleEvent(PlatformEvent(&event));
  }

 private:
  InputSystem& input;
};

class PlatformDevices : public ::testing::Test {
 protected:
  PlatformDevices() : input(InputMapping::Defaults(), InputSystem::Options{true}), pump(input) {
    runtime.AddSystem(pump);
    runtime.AddSystem(input);
  }
  // Members die in reverse order, pump and input before runtime, so both systems are taken out
  // while everything still exists.
  ~PlatformDevices() override {
    runtime.RemoveSystem(pump);
    runtime.RemoveSystem(input);
  }
  void Step(int frames = 1) {
    for (int i = 0; i < frames; ++i) runtime.Frame(0.02f);
  }

  Runtime runtime;
  InputSystem input;
  // Holds a reference to input, so it has to be declared after it.
  EventPump pump;
};

TEST_F(PlatformDevices, APluggedInWheelIsOpenedReadAndLetGo) {
  ASSERT_NE(SDL_WasInit(SDL_INIT_JOYSTICK), 0u) << SDL_GetError();
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_WHEEL, 4, 2, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  Step();
  ASSERT_EQ(Input::JoystickCount(), 1);

  // A second handle on the same device to move its controls.
  SDL_Joystick* wheel = SDL_JoystickOpen(index);
  ASSERT_NE(wheel, nullptr) << SDL_GetError();
  // SDL applies virtual values at its next joystick update, which the pump's polling brings about.
  // -16384 is half of the negative range of 32768, hence -0.5 below; -32768 is all of it, hence
  // -1.
  SDL_JoystickSetVirtualAxis(wheel, 0, -16384);
  SDL_JoystickSetVirtualAxis(wheel, 2, -32768);
  SDL_JoystickSetVirtualButton(wheel, 1, SDL_PRESSED);
  Step(2);
  EXPECT_NEAR(Input::GetAxis("Horizontal"), -0.5f, 1e-3f);
  EXPECT_FLOAT_EQ(Input::GetAxis("BrakePedal"), -1.0f);
  EXPECT_TRUE(Input::GetJoystickButton(0, 1));
  EXPECT_FLOAT_EQ(Input::GetAxis("Return"), 1.0f);

  // The test's own handle is closed before the device goes; the frame after the detach lets the
  // input system hear of the removal.
  SDL_JoystickClose(wheel);
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0) << SDL_GetError();
  Step();
  EXPECT_EQ(Input::JoystickCount(), 0);
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), 0.0f);
}

TEST_F(PlatformDevices, APluggedInControllerFeedsItsSticksAndButtons) {
  // The two MAX constants serve as counts, so the controller enum's values are valid axis and
  // button numbers on this joystick, and the calls below can use them as such.
  int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  ASSERT_EQ(SDL_IsGameController(index), SDL_TRUE);
  Step();
  ASSERT_EQ(Input::JoystickCount(), 1);

  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr) << SDL_GetError();
  // 32767 is the top of the signed 16-bit range, so the trigger reads exactly 1.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
  Step(2);
  EXPECT_FLOAT_EQ(Input::GetAxis("RT"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("Submit"), 1.0f);
  EXPECT_FLOAT_EQ(Input::GetAxis("BrakePedal"), 0.0f) << "a controller's trigger is no wheel pedal";

  SDL_JoystickClose(pad);
  SDL_JoystickDetachVirtual(index);
  Step();
  EXPECT_EQ(Input::JoystickCount(), 0);
}

}  // namespace
}  // namespace vk::engine

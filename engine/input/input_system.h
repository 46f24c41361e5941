#pragma once
// The input devices: keyboard, mouse, touches, game controllers, raw joysticks (steering wheels and pedals)
// and the accelerometer, read through the static `Input` facade.
//
// It takes platform events from the window (Window::AddEventListener -> HandleEvent) and never pumps the
// event queue itself. States advance once per frame, at the first of PollInput or an event in that frame,
// so the window may run before or after this system. Tests and tools inject events with QueueEvent: they
// take effect in the next frame, exactly as if the window had delivered them then.
//
// One system at a time is current (the last made); without one the facade reports nothing pressed.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/platform_event.h"
#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/input/gamepad_control.h"
#include "engine/input/input_mapping.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"
#include "engine/scene/runtime.h"

namespace vk::engine {

class InputSystem : public IFrameSystem {
 public:
  struct Options {
    // Open the platform's controllers, joysticks and accelerometer as they are connected. A headless run
    // leaves this off and sees only injected devices.
    bool openDevices = false;
  };

  // How the screen is turned against the device's natural (portrait) orientation.
  enum class DisplayOrientation { Portrait, PortraitFlipped, Landscape, LandscapeFlipped };

  // The default mapping, no platform devices.
  InputSystem();
  InputSystem(InputMapping mapping, Options options);
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;
  ~InputSystem() override;

  static InputSystem* Current() { return current_; }
  // Touch screens the platform reports (0 on a computer without one).
  static int TouchDeviceCount();

  void PollInput() override;
  // An event delivered by the window in the current frame.
  void HandleEvent(const PlatformEvent& event);
  // An event for the next frame (copied: the caller's record may go at once).
  void QueueEvent(const PlatformEvent& event);
  // A device that sends events without being opened through the platform (tests, virtual devices).
  // Instance ids are the ones its events carry. Connecting a known id does nothing.
  void ConnectDevice(int32_t instanceId, bool gamepad);
  // Drops the device and everything it held.
  void DisconnectDevice(int32_t instanceId);

  const InputMapping& Mapping() const { return mapping_; }
  void SetMapping(InputMapping mapping) { mapping_ = std::move(mapping); }

  // -1..+1 (triggers and button axes 0..1): of all bindings of the axis, the reading farthest from 0.
  // An unknown name reads 0 and is logged once.
  float GetAxis(std::string_view name) const;
  bool GetKey(KeyCode key) const { return Key(key).held; }
  bool GetKeyDown(KeyCode key) const { return Key(key).down; }
  bool GetKeyUp(KeyCode key) const { return Key(key).up; }
  // 0 primary, 1 secondary, 2 middle, 3 and 4 the side buttons.
  bool GetMouseButton(int button) const { return MouseButton(button).held; }
  bool GetMouseButtonDown(int button) const { return MouseButton(button).down; }
  bool GetMouseButtonUp(int button) const { return MouseButton(button).up; }
  // Pixels, origin at the bottom-left corner.
  Vector2 MousePosition() const { return mousePosition_; }
  const std::vector<Touch>& Touches() const { return touches_; }
  // In units of gravity, in screen axes (x right, y up, z out of the screen), pointing where gravity
  // pulls: a phone standing upright reads (0, -1, 0). Zero without an accelerometer.
  Vector3 Acceleration() const { return acceleration_; }
  // Raw buttons of connected controllers and joysticks, numbered in connection order.
  int JoystickCount() const { return static_cast<int>(devices_.size()); }
  bool GetJoystickButton(int joystick, int button) const { return JoystickButtonState(joystick, button).held; }
  bool GetJoystickButtonDown(int joystick, int button) const { return JoystickButtonState(joystick, button).down; }
  bool GetJoystickButtonUp(int joystick, int button) const { return JoystickButtonState(joystick, button).up; }
  // Text typed in this frame (UTF-8); "\b" for each backspace and "\n" for each Enter, repeats included.
  const std::string& InputString() const { return inputString_; }
  bool CursorVisible() const { return cursorVisible_; }
  void SetCursorVisible(bool visible);

  // Scripted input (played back from a file): an axis held at `value` on top of its bindings until set
  // again (0 lets go), and the accelerometer's reading replaced until a device reports again.
  void SetScriptedAxis(std::string_view name, float value);
  void SetAcceleration(Vector3 acceleration) { acceleration_ = acceleration; }

  // Platform accelerometer reading (m/s^2 in device axes, positive away from the ground at rest) turned
  // into the screen frame and units of Acceleration().
  static Vector3 AccelerationOnScreen(Vector3 deviceReading, DisplayOrientation orientation);

 private:
  struct ButtonState {
    bool held = false;
    bool down = false;  // went down in this frame
    bool up = false;    // went up in this frame
    void Press();
    void Release();
  };
  struct Device {
    int32_t id = 0;
    bool gamepad = false;
    void* handle = nullptr;  // the platform's controller or joystick; null for injected devices
    std::array<float, static_cast<size_t>(GamepadAxis::Count)> gamepadAxes{};
    std::array<ButtonState, static_cast<size_t>(GamepadButton::Count)> gamepadButtons{};
    std::vector<float> axes;
    std::vector<ButtonState> buttons;
  };
  struct TouchTrack {
    int64_t device = 0;
    int64_t finger = 0;
    bool endPending = false;  // lifted in the frame it began: Ended (or Canceled) next frame
    bool cancel = false;
  };

  void EnsureFrame();
  void Advance();
  struct EventQueue;  // the platform's own event records; only the engine's source sees their type
  void Apply(const PlatformEvent& event);
  void OpenPlatformDevice(int deviceIndex);
  void ReleaseEverything();
  Device* FindDevice(int32_t id);
  const ButtonState& Key(KeyCode key) const;
  const ButtonState& MouseButton(int button) const;
  const ButtonState& JoystickButtonState(int joystick, int button) const;
  float Evaluate(const AxisBinding& binding) const;
  Vector2 WindowToPixels(float x, float y, uint32_t windowId) const;
  void TouchDown(int64_t device, int64_t finger, Vector2 position);
  void TouchMove(int64_t device, int64_t finger, Vector2 position);
  void TouchUp(int64_t device, int64_t finger, Vector2 position);
  int FindTouch(int64_t device, int64_t finger) const;

  static inline InputSystem* current_ = nullptr;
  InputSystem* previous_ = nullptr;

  InputMapping mapping_;
  Options options_;
  bool platformOpened_ = false;
  void* sensor_ = nullptr;
  int64_t frame_ = -1;
  std::array<ButtonState, static_cast<size_t>(KeyCode::Count)> keys_{};
  std::array<ButtonState, 5> mouseButtons_{};
  Vector2 mousePosition_;
  std::vector<Touch> touches_;
  std::vector<TouchTrack> tracks_;  // parallel to touches_
  std::vector<Device> devices_;
  Vector3 acceleration_;
  std::string inputString_;
  bool cursorVisible_ = true;
  std::unique_ptr<EventQueue> events_;
  mutable std::vector<std::string> unknownAxes_;
  std::vector<std::pair<std::string, float>> scriptedAxes_;
};

}  // namespace vk::engine

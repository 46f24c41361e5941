#pragma once
// One physical control feeding a named axis: a pair of keys or buttons (negative, positive), or an analog
// axis of a game controller or of a raw joystick (steering wheels and pedals are raw joysticks).

#include <cstdint>

#include "engine/input/gamepad_control.h"
#include "engine/input/key_code.h"

namespace vk::engine {

struct AxisBinding {
  enum class Kind : uint8_t { Key, GamepadButton, GamepadAxis, JoystickButton, JoystickAxis };
  static constexpr int kNone = -1;

  Kind kind = Kind::Key;
  // Key, GamepadButton, JoystickButton: the control giving +1 and the one giving -1 (kNone: absent).
  // Held together they cancel to 0. Values are KeyCode, GamepadButton or raw button numbers.
  int positive = kNone;
  int negative = kNone;
  // GamepadAxis, JoystickAxis: the axis (GamepadAxis or raw axis number).
  int axis = 0;
  bool invert = false;
  // Readings closer to 0 than this give 0; the rest is rescaled so the range still reaches +-1.
  float deadZone = 0.0f;

  static AxisBinding Keys(KeyCode negativeKey, KeyCode positiveKey) {
    return {Kind::Key, static_cast<int>(positiveKey), static_cast<int>(negativeKey)};
  }
  static AxisBinding Key(KeyCode key) { return {Kind::Key, static_cast<int>(key), kNone}; }
  static AxisBinding GamepadButtons(GamepadButton negativeButton, GamepadButton positiveButton) {
    return {Kind::GamepadButton, static_cast<int>(positiveButton), static_cast<int>(negativeButton)};
  }
  static AxisBinding Gamepad(GamepadButton button) { return {Kind::GamepadButton, static_cast<int>(button), kNone}; }
  static AxisBinding Gamepad(GamepadAxis gamepadAxis, float deadZone, bool invert = false) {
    return {Kind::GamepadAxis, kNone, kNone, static_cast<int>(gamepadAxis), invert, deadZone};
  }
  static AxisBinding JoystickButton(int button) { return {Kind::JoystickButton, button, kNone}; }
  static AxisBinding JoystickAxis(int rawAxis, float deadZone = 0.0f, bool invert = false) {
    return {Kind::JoystickAxis, kNone, kNone, rawAxis, invert, deadZone};
  }

  bool operator==(const AxisBinding&) const = default;
};

}  // namespace vk::engine

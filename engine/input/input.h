#pragma once
// What the game asks of the input devices, answered from the current InputSystem (see input_system.h).
// Without one every query reads released, zero or empty. Values hold for the whole frame.

#include <string>
#include <string_view>

#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace vk::engine {

class Input {
 public:
  // "Horizontal" and "Vertical" (-1..+1, right and up positive), "RT", "LT", "BrakePedal",
  // "HandBrakePedal", "Submit", "Return", and whatever else the mapping file names.
  static float GetAxis(std::string_view name);

  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);

  // 0 primary, 1 secondary, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  // Pixels, origin at the bottom-left corner.
  static Vector2 MousePosition();

  // Touches in the order they began; the mouse counts as one when the mapping asks it to.
  static int TouchCount();
  // `index` must be below TouchCount().
  static Touch GetTouch(int index);

  // Units of gravity in screen axes; zero without an accelerometer (see InputSystem::Acceleration).
  static Vector3 Acceleration();

  // Raw buttons of controllers and joysticks in connection order ("button 1 of the first joystick").
  static int JoystickCount();
  static bool GetJoystickButton(int joystick, int button);
  static bool GetJoystickButtonDown(int joystick, int button);
  static bool GetJoystickButtonUp(int joystick, int button);

  // Text typed in this frame, with "\b" for backspace and "\n" for Enter.
  static const std::string& InputString();

  static bool CursorVisible();
  static void SetCursorVisible(bool visible);
};

}  // namespace vk::engine

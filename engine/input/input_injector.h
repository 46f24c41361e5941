#pragma once
// Input made by a program rather than a device (scripted play, tools): each call hands the input system
// the same platform event a real device would, in the current frame, so everything downstream (axes,
// the UI's pointers, typed text) sees no difference.

#include <string_view>

#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace vk::engine {

class InputSystem;

class InputInjector {
 public:
  explicit InputInjector(InputSystem& input) : input_(input) {}

  void KeyDown(KeyCode key);
  void KeyUp(KeyCode key);
  // Screen pixels, origin at the bottom-left corner.
  void MoveMouse(Vector2 position);
  // 0 primary, 1 secondary, 2 middle; at the mouse's current position.
  void MouseButton(int button, bool down);
  // A finger by number at a screen position in pixels (origin bottom left). Began puts it down, Moved
  // moves it, Ended lifts it; Stationary changes nothing (the input system reports an unmoved finger as
  // stationary itself). Canceled takes every touch and key away, as losing the focus does.
  void Touch(int finger, TouchPhase phase, Vector2 position);
  // UTF-8 text as if typed.
  void Text(std::string_view utf8);

 private:
  InputSystem& input_;
  Vector2 mouse_;
};

}  // namespace vk::engine

#pragma once
// One line of a play script: what to do at the start of one frame.

#include <cstdint>
#include <string>

#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/input/key_code.h"
#include "engine/input/touch.h"

namespace vk::game {

struct ScriptAction {
  enum class Kind { Key, Axis, Click, Touch, Tilt, Text, Quit };
  // press: down in its frame, up in the next.
  enum class KeyAction { Press, Down, Up };

  int64_t frame = 0;  // the engine's frame count, from 1
  int line = 0;       // in the script file, from 1
  Kind kind = Kind::Quit;

  engine::KeyCode key = engine::KeyCode::None;
  KeyAction keyAction = KeyAction::Press;
  std::string name;    // axis
  float value = 0.0f;  // axis
  engine::Vector2 point;  // click: reference canvas (1920 x 1080, origin bottom left); touch: 0..1 of the screen
  int touchId = 0;
  engine::TouchPhase phase = engine::TouchPhase::Began;
  engine::Vector3 tilt;  // units of gravity, screen axes
  std::string text;
};

}  // namespace vk::game

#pragma once
// What a UI event tells its handler about the pointer behind it.

#include "engine/core/vector2.h"

namespace vk::engine {

class GameObject;

struct PointerEventData {
  static constexpr int kMouse = -1;

  int pointerId = kMouse;       // kMouse, or a touch's finger number
  Vector2 position;             // screen pixels, origin bottom left
  Vector2 pressPosition;        // where the press began
  GameObject* pointerEnter = nullptr;  // the object the pointer is over
  GameObject* pointerPress = nullptr;  // the object that took the press
  // Sent on purpose to a chosen element (keyboard and gamepad navigation) rather than by a pointer.
  bool synthetic = false;
};

}  // namespace vk::engine

#pragma once
// One finger on the screen as seen in the current frame.

#include "engine/core/vector2.h"

namespace vk::engine {

// Began: the first frame of the touch. Moved / Stationary: later frames, by whether it moved in this
// frame. Ended: the frame in which it lifted (a touch that lifts in the frame it began reports Began, then
// Ended in the next frame, so no tap is lost). Canceled: the system took it away (focus lost). A touch
// that Ended or was Canceled is gone in the following frame.
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  // Small id unique among the current touches; the lowest free number when the touch begins. The mouse
  // simulating a touch uses the same numbering.
  int fingerId = 0;
  Vector2 position;       // pixels, origin at the bottom-left corner of the screen
  Vector2 deltaPosition;  // pixels moved since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

}  // namespace vk::engine

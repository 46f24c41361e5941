/*
 * Turns the input system's current mouse and touch state into pointer samples, holding no pointer
 * state of its own between calls.
 */
#include "engine/ui/input_pointer_source.h"

#include "engine/input/input.h"

namespace vk::engine {

void InputPointerSource::ReadPointers(std::vector<PointerSample>& out) {
  if (includeMouse_) {
    PointerSample mouse;
    mouse.pointerId = PointerEventData::kMouse;
    mouse.position = Input::MousePosition();
    mouse.pressed = Input::GetMouseButton(0);
    mouse.down = Input::GetMouseButtonDown(0);
    mouse.up = Input::GetMouseButtonUp(0);
    out.push_back(mouse);
  }
  for (int i = 0; i < Input::TouchCount(); ++i) {
    Touch touch = Input::GetTouch(i);
    PointerSample sample;
    sample.pointerId = touch.fingerId;
    sample.position = touch.position;
    // A cancelled touch releases like an ended one, so a press it began still gets its up edge, in
    // a sample that is no longer pressed.
    bool ending = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
    sample.down = touch.phase == TouchPhase::Began;
    sample.up = ending;
    sample.pressed = !ending;
    out.push_back(sample);
  }
}

}  // namespace vk::engine

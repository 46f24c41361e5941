#pragma once
// Pointers as the UI sees them, once per frame: the mouse and each touch with where they are and whether
// their button (the primary mouse button, or the finger) went down, went up or is held. Input devices
// fill a source; ManualPointerSource is the simplest one (tests, tools, adapters).

#include <vector>

#include "engine/core/vector2.h"
#include "engine/ui/pointer_event_data.h"

namespace vk::engine {

struct PointerSample {
  int pointerId = PointerEventData::kMouse;
  Vector2 position;      // screen pixels, origin bottom left
  bool pressed = false;  // held now
  bool down = false;     // went down this frame
  bool up = false;       // went up this frame (a touch that ends disappears after this sample)
};

class IPointerSource {
 public:
  virtual ~IPointerSource() = default;
  // This frame's pointers; called once per frame by the event system, which ends the frame's edges.
  virtual void ReadPointers(std::vector<PointerSample>& out) = 0;
};

class ManualPointerSource : public IPointerSource {
 public:
  // The mouse, if any: moved to a position, its button pressed or released.
  void MoveMouse(Vector2 position);
  void PressMouse();
  void ReleaseMouse();
  // Touches come and go by finger number.
  void BeginTouch(int finger, Vector2 position);
  void MoveTouch(int finger, Vector2 position);
  void EndTouch(int finger);
  // Forgets the mouse (it left the window or was never there).
  void RemoveMouse() { hasMouse_ = false; }

  void ReadPointers(std::vector<PointerSample>& out) override;

 private:
  PointerSample* Find(int id);

  bool hasMouse_ = false;
  std::vector<PointerSample> pointers_;
};

}  // namespace vk::engine

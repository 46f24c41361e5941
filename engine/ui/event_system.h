#pragma once
// Turns pointers into UI events, once per frame (in its Update): the topmost raycast target under each
// pointer is what the pointer is over; moving from one element to another sends exit to the elements
// left (from the old one up to the first parent the two share) and enter to the elements reached; a
// press goes to the nearest handler up from the element under it, and a release over the same handler
// is a click. A press also selects the nearest selectable element (or clears the selection), which then
// takes typed text and editing keys.
// A pointer that kept still (no press or release) is not ray cast again while what it is over stays
// active; an element appearing under it is entered when it moves or presses. Touches work like the mouse and leave (exit) when they end.
//
// Keyboard and gamepad navigation send events to a chosen element directly with ExecuteEvents, marking
// them synthetic. The event system enabled last is Current().

#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/weak_handle.h"
#include "engine/ui/event_handlers.h"
#include "engine/ui/pointer_input.h"

namespace vk::engine {

class GameObject;
class Graphic;

class EventSystem : public Behaviour<EventSystem> {
 public:
  EventSystem() = default;
  EventSystem(const EventSystem& other) : Behaviour(other), source_(other.source_) {}

  static EventSystem* Current() { return stack_.empty() ? nullptr : stack_.back(); }

  // Not owned; nullptr for none. Must outlive its use here.
  void SetPointerSource(IPointerSource* source) { source_ = source; }
  IPointerSource* PointerSource() const { return source_; }

  // Raycast targets under a screen point over every canvas, topmost first (higher sorting orders first).
  void RaycastAll(Vector2 screen, std::vector<Graphic*>& hits);
  // The topmost one, or nullptr.
  Graphic* Raycast(Vector2 screen);
  // Whether the pointer is over a UI element since the last processed frame.
  bool IsPointerOverGameObject(int pointerId = PointerEventData::kMouse) const;
  GameObject* PointerEnter(int pointerId = PointerEventData::kMouse) const;

  GameObject* CurrentSelected() const { return selected_.Get(); }
  // Deselects the current element and selects `object` (nullptr: nothing), sending the events.
  void SetSelectedGameObject(GameObject* object);
  // Text and keys for the selected element.
  void SendText(std::string_view utf8Text);
  void SendEditKey(EditKey key);

  // One frame of pointer processing.
  void Process();

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override { Process(); }

 private:
  struct PointerState {
    int id = PointerEventData::kMouse;
    std::vector<WeakHandle<GameObject>> hovered;  // the entered element and its parents that took enter
    WeakHandle<GameObject> enter;
    WeakHandle<GameObject> press;
    Vector2 pressPosition;
    bool eligibleForClick = false;
    bool sampled = false;        // lastPosition holds the previous frame's sample
    bool overSomething = false;  // enter was set (it may have been destroyed since)
    Vector2 lastPosition;
  };

  PointerState& State(int id);
  void MoveOver(PointerState& state, GameObject* over, PointerEventData& data);
  void ExitAll(PointerState& state, PointerEventData& data);

  static inline std::vector<EventSystem*> stack_;
  IPointerSource* source_ = nullptr;
  std::vector<PointerState> states_;
  std::vector<PointerSample> samples_;
  std::vector<Graphic*> hits_;
  WeakHandle<GameObject> selected_;
};

}  // namespace vk::engine

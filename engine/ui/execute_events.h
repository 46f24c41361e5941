#pragma once
// Delivery of UI events to the handlers on objects. Only enabled components on active objects take
// events. Handlers may change the UI; destruction waits for the end of the frame, so the objects stay
// valid while an event is delivered.

#include "engine/ui/event_handlers.h"

namespace vk::engine {

class GameObject;

class ExecuteEvents {
 public:
  // Sends the event to every handler of its kind on `target` itself; true when there was one.
  static bool Execute(GameObject& target, UiEventKind kind, PointerEventData& data);
  // Whether `target` itself has an enabled handler of the kind.
  static bool CanHandle(const GameObject& target, UiEventKind kind);
  // The nearest object from `start` up through its parents with a handler of the kind, or nullptr.
  static GameObject* GetEventHandler(GameObject* start, UiEventKind kind);
  // Sends the event to GetEventHandler(start, kind) and returns that object (nullptr: nobody took it).
  static GameObject* ExecuteHierarchy(GameObject* start, UiEventKind kind, PointerEventData& data);
};

}  // namespace vk::engine

/*
 * Finds handlers by testing components for the event's interface, and calls them. Deliver is the
 * one place that ties a kind to its interface, both for asking and for calling. The climb up the
 * parents only asks; then the single object it found gets the event. Inactive objects and disabled
 * components take no part.
 */
#include "engine/ui/execute_events.h"

#include <vector>

#include "engine/scene/game_object.h"

namespace vk::engine {

namespace {

// With call false this only reports whether the component has the interface, and data stays
// untouched. A new kind needs its own case here, or the result is false.
bool Deliver(Component* c, UiEventKind kind, PointerEventData& data, bool call) {
  switch (kind) {
    case UiEventKind::PointerEnter:
      if (auto* h = dynamic_cast<IPointerEnterHandler*>(c)) {
        if (call) h->OnPointerEnter(data);
        return true;
      }
      return false;
    case UiEventKind::PointerExit:
      if (auto* h = dynamic_cast<IPointerExitHandler*>(c)) {
        if (call) h->OnPointerExit(data);
        return true;
      }
      return false;
    case UiEventKind::PointerDown:
      if (auto* h = dynamic_cast<IPointerDownHandler*>(c)) {
        if (call) h->OnPointerDown(data);
        return true;
      }
      return false;
    case UiEventKind::PointerUp:
      if (auto* h = dynamic_cast<IPointerUpHandler*>(c)) {
        if (call) h->OnPointerUp(data);
        return true;
      }
      return false;
    case UiEventKind::PointerClick:
      if (auto* h = dynamic_cast<IPointerClickHandler*>(c)) {
        if (call) h->OnPointerClick(data);
        return true;
      }
      return false;
    case UiEventKind::Select:
      if (auto* h = dynamic_cast<ISelectHandler*>(c)) {
        if (call) h->OnSelect();
        return true;
      }
      return false;
    case UiEventKind::Deselect:
      if (auto* h = dynamic_cast<IDeselectHandler*>(c)) {
        if (call) h->OnDeselect();
        return true;
      }
      return false;
    case UiEventKind::Submit:
      if (auto* h = dynamic_cast<ISubmitHandler*>(c)) {
        if (call) h->OnSubmit();
        return true;
      }
      return false;
  }
  return false;
}

}  // namespace

bool ExecuteEvents::Execute(GameObject& target, UiEventKind kind, PointerEventData& data) {
  if (!target.ActiveInHierarchy()) return false;
  // A handler may add components; take the list as it is now.
  std::vector<Component*> components;
  for (const auto& c : target.Components()) components.push_back(c.get());
  bool handled = false;
  for (Component* c : components) {
    // Checked just before each delivery, so a component disabled by an earlier handler is passed
    // over.
    if (!c->IsActiveAndEnabled()) continue;
    // Deliver stands to the left of the || so that it still runs after another component has
    // handled the event.
    handled = Deliver(c, kind, data, true) || handled;
  }
  return handled;
}

bool ExecuteEvents::CanHandle(const GameObject& target, UiEventKind kind) {
  if (!target.ActiveInHierarchy()) return false;
  PointerEventData unused;
  for (const auto& c : target.Components()) {
    if (c->IsActiveAndEnabled() && Deliver(c.get(), kind, unused, false)) return true;
  }
  return false;
}

// Begins with the object itself; one that is inactive or has no handler is stepped over and the
// climb goes on. A null start gives nullptr.
GameObject* ExecuteEvents::GetEventHandler(GameObject* start, UiEventKind kind) {
  for (GameObject* o = start; o != nullptr;) {
    if (CanHandle(*o, kind)) return o;
    Transform* parent = o->transform().Parent();
    o = parent != nullptr ? &parent->gameObject() : nullptr;
  }
  return nullptr;
}

// Returns the object that was chosen, which EventSystem::Process remembers as the press target.
GameObject* ExecuteEvents::ExecuteHierarchy(GameObject* start, UiEventKind kind, PointerEventData& data) {
  GameObject* target = GetEventHandler(start, kind);
  if (target != nullptr) Execute(*target, kind, data);
  return target;
}

}  // namespace vk::engine

#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/graphic.h"

namespace vk::engine {

namespace {

bool IsAncestorOrSelf(const GameObject* ancestor, const GameObject* object) {
  for (const GameObject* o = object; o != nullptr;) {
    if (o == ancestor) return true;
    const Transform* parent = o->transform().Parent();
    o = parent != nullptr ? &parent->gameObject() : nullptr;
  }
  return false;
}

GameObject* ParentOf(GameObject* o) {
  Transform* parent = o->transform().Parent();
  return parent != nullptr ? &parent->gameObject() : nullptr;
}

}  // namespace

void EventSystem::OnEnable() { stack_.push_back(this); }

// If this was the current system, the one enabled before it becomes current again. Hover and press
// state is dropped without exit events.
void EventSystem::OnDisable() {
  stack_.erase(std::remove(stack_.begin(), stack_.end(), this), stack_.end());
  states_.clear();
}

void EventSystem::RaycastAll(Vector2 screen, std::vector<Graphic*>& hits) {
  hits.clear();
  std::vector<Canvas*> canvases = Canvas::All();
  // Higher sorting orders lie on top; equal orders: the later canvas on top, as it draws later.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const Canvas* a, const Canvas* b) { return a->SortingOrder() < b->SortingOrder(); });
  // Canvas::Raycast clears the list it fills, so each canvas's hits are gathered apart and then
  // appended.
  std::vector<Graphic*> found;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    (*it)->Raycast(screen, found);
    hits.insert(hits.end(), found.begin(), found.end());
  }
}

Graphic* EventSystem::Raycast(Vector2 screen) {
  RaycastAll(screen, hits_);
  return hits_.empty() ? nullptr : hits_.front();
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const { return PointerEnter(pointerId) != nullptr; }

GameObject* EventSystem::PointerEnter(int pointerId) const {
  for (const auto& s : states_) {
    if (s.id == pointerId) return s.enter.Get();
  }
  return nullptr;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
  GameObject* old = selected_.Get();
  if (old == object) return;
  PointerEventData data;
  // The new selection is stored before any event goes out, so a deselect handler already sees it
  // and can replace it.
  selected_ = object != nullptr ? object->Handle() : WeakHandle<GameObject>();
  if (old != nullptr) ExecuteEvents::Execute(*old, UiEventKind::Deselect, data);
  // A deselect handler may have chosen another selection; it wins.
  if (selected_.Get() == object && object != nullptr) ExecuteEvents::Execute(*object, UiEventKind::Select, data);
}

void EventSystem::SendText(std::string_view utf8Text) {
  GameObject* target = selected_.Get();
  if (target == nullptr || !target->ActiveInHierarchy()) return;
  for (const auto& c : target->Components()) {
    if (auto* h = dynamic_cast<ITextInputHandler*>(c.get()); h != nullptr && c->IsActiveAndEnabled()) {
      h->OnTextInput(utf8Text);
    }
  }
}

void EventSystem::SendEditKey(EditKey key) {
  GameObject* target = selected_.Get();
  if (target == nullptr || !target->ActiveInHierarchy()) return;
  for (const auto& c : target->Components()) {
    if (auto* h = dynamic_cast<ITextInputHandler*>(c.get()); h != nullptr && c->IsActiveAndEnabled()) h->OnEditKey(key);
  }
}

// Finds the state or adds one. The reference points into the vector, so it must not be kept across
// a call that adds or removes states.
EventSystem::PointerState& EventSystem::State(int id) {
  for (auto& s : states_) {
    if (s.id == id) return s;
  }
  states_.push_back(PointerState{});
  states_.back().id = id;
  return states_.back();
}

void EventSystem::ExitAll(PointerState& state, PointerEventData& data) {
  // Innermost first, as they were entered outermost last.
  std::vector<WeakHandle<GameObject>> hovered = std::move(state.hovered);
  state.hovered.clear();
  state.enter.Reset();
  state.overSomething = false;
  for (auto it = hovered.rbegin(); it != hovered.rend(); ++it) {
    if (GameObject* o = it->Get()) ExecuteEvents::Execute(*o, UiEventKind::PointerExit, data);
  }
}

// Going from an icon on button A to button B in the same panel, the icon and A exit, the panel
// keeps the pointer and B enters. Going from a child to its direct parent only exits the child;
// the other way round only enters it.
void EventSystem::MoveOver(PointerState& state, GameObject* over, PointerEventData& data) {
  GameObject* old = state.enter.Get();
  if (over == nullptr || old == nullptr) {
    // An old element whose handle no longer resolves may leave entered parents in the list, so
    // they exit here and the new chain is entered afresh.
    ExitAll(state, data);
    if (over == nullptr) return;
  } else if (old == over) {
    return;
  }
  // The first element up from the old one that also holds the new one keeps the pointer.
  GameObject* common = nullptr;
  for (GameObject* o = state.enter.Get(); o != nullptr; o = ParentOf(o)) {
    if (IsAncestorOrSelf(o, over)) {
      common = o;
      break;
    }
  }
  // Exit what is left: hovered objects that are not the common parent or above it.
  std::vector<WeakHandle<GameObject>> keep;
  for (auto it = state.hovered.rbegin(); it != state.hovered.rend(); ++it) {
    GameObject* o = it->Get();
    if (o == nullptr) continue;
    if (common != nullptr && IsAncestorOrSelf(o, common)) continue;
    ExecuteEvents::Execute(*o, UiEventKind::PointerExit, data);
  }
  for (auto& h : state.hovered) {
    GameObject* o = h.Get();
    if (o != nullptr && common != nullptr && IsAncestorOrSelf(o, common)) keep.push_back(h);
  }
  state.hovered = std::move(keep);
  state.enter = over->Handle();
  data.pointerEnter = over;
  // Enter from the new element up to (not including) the common parent, outermost first.
  std::vector<GameObject*> entering;
  // Empty when the new element is itself the common parent; without a common parent the chain runs
  // up to the root.
  for (GameObject* o = over; o != nullptr && o != common; o = ParentOf(o)) entering.push_back(o);
  for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
    state.hovered.push_back((*it)->Handle());
    ExecuteEvents::Execute(**it, UiEventKind::PointerEnter, data);
  }
}

void EventSystem::Process() {
  samples_.clear();
  if (source_ != nullptr) source_->ReadPointers(samples_);
  // Pointers that are gone (the mouse left, a touch was lost) exit what they were over.
  for (auto& s : states_) {
    bool present = std::any_of(samples_.begin(), samples_.end(), [&](const PointerSample& p) { return p.pointerId == s.id; });
    if (!present) {
      PointerEventData data;
      data.pointerId = s.id;
      ExitAll(s, data);
      s.press.Reset();
    }
  }
  std::erase_if(states_, [&](const PointerState& s) {
    return std::none_of(samples_.begin(), samples_.end(), [&](const PointerSample& p) { return p.pointerId == s.id; });
  });

  for (const PointerSample& sample : samples_) {
    PointerState& state = State(sample.pointerId);
    // A pointer that kept still, with no press or release, stays over what it was over while that is
    // still shown: the ray cast over every canvas is for pointers that moved (or pressed, so a press
    // always lands on what is there now).
    GameObject* over = state.enter.Get();
    bool still = state.sampled && sample.position == state.lastPosition && !sample.down && !sample.up &&
                 (over == nullptr ? !state.overSomething : over->ActiveInHierarchy());
    if (!still) {
      Graphic* top = Raycast(sample.position);
      over = top != nullptr ? &top->gameObject() : nullptr;
    }
    state.sampled = true;
    state.lastPosition = sample.position;
    PointerEventData data;
    data.pointerId = sample.pointerId;
    data.position = sample.position;
    data.pressPosition = state.pressPosition;
    data.pointerPress = state.press.Get();
    MoveOver(state, over, data);
    state.overSomething = over != nullptr;
    data.pointerEnter = over;

    if (sample.down) {
      state.pressPosition = sample.position;
      data.pressPosition = sample.position;
      GameObject* pressed = ExecuteEvents::ExecuteHierarchy(over, UiEventKind::PointerDown, data);
      if (pressed == nullptr) pressed = ExecuteEvents::GetEventHandler(over, UiEventKind::PointerClick);
      state.press = pressed != nullptr ? pressed->Handle() : WeakHandle<GameObject>();
      state.eligibleForClick = true;
      SetSelectedGameObject(ExecuteEvents::GetEventHandler(over, UiEventKind::Select));
    }
    if (sample.up) {
      GameObject* pressed = state.press.Get();
      data.pointerPress = pressed;
      if (pressed != nullptr) ExecuteEvents::Execute(*pressed, UiEventKind::PointerUp, data);
      GameObject* clickHandler = ExecuteEvents::GetEventHandler(over, UiEventKind::PointerClick);
      if (pressed != nullptr && pressed == clickHandler && state.eligibleForClick) {
        ExecuteEvents::Execute(*pressed, UiEventKind::PointerClick, data);
      }
      state.press.Reset();
      state.eligibleForClick = false;
      // A lifted finger is no longer over anything.
      if (sample.pointerId != PointerEventData::kMouse) ExitAll(state, data);
    }
  }
}

}  // namespace vk::engine

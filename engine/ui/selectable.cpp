/*
 * Turns pointer and selection events into a single tint. Each handler or setter changes its own
 * field and calls ApplyState, which gets the state from CurrentState and colours the target
 * graphic.
 */
#include "engine/ui/selectable.h"

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"

namespace vk::engine {

void Selectable::Awake() {
  // Without a chosen target the widget tints its own graphic.
  if (target_ == nullptr) target_ = gameObject().GetComponent<Graphic>();
}

void Selectable::SetInteractable(bool on) {
  interactable_ = on;
  ApplyState();
}

bool Selectable::IsInteractable() const {
  return interactable_ && CanvasGroup::EffectOn(gameObject()).interactable;
}

void Selectable::SetTargetGraphic(Graphic* graphic) {
  target_ = graphic;
  ApplyState();
}

void Selectable::SetColors(const ColorBlock& colors) {
  colors_ = colors;
  ApplyState();
}

// The first match wins, so disabled hides everything else. Pressed needs the pointer both down and
// inside: dragging off a held widget drops the pressed tint, and dragging back restores it.
Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (down_ && inside_) return State::Pressed;
  if (inside_) return State::Highlighted;
  if (selected_) return State::Selected;
  return State::Normal;
}

void Selectable::ApplyState() {
  // The target stays null when the object has no graphic to fall back on.
  if (target_ == nullptr) return;
  switch (CurrentState()) {
    case State::Normal: target_->SetColor(colors_.normalColor); break;
    case State::Highlighted: target_->SetColor(colors_.highlightedColor); break;
    case State::Pressed: target_->SetColor(colors_.pressedColor); break;
    case State::Selected: target_->SetColor(colors_.selectedColor); break;
    case State::Disabled: target_->SetColor(colors_.disabledColor); break;
  }
}

void Selectable::OnPointerEnter(PointerEventData&) {
  inside_ = true;
  ApplyState();
}

void Selectable::OnPointerExit(PointerEventData&) {
  inside_ = false;
  ApplyState();
}

void Selectable::OnPointerDown(PointerEventData&) {
  down_ = true;
  ApplyState();
}

void Selectable::OnPointerUp(PointerEventData&) {
  down_ = false;
  ApplyState();
}

void Selectable::OnSelect() {
  selected_ = true;
  ApplyState();
}

void Selectable::OnDeselect() {
  selected_ = false;
  ApplyState();
}

void Selectable::OnDisable() {
  // Clears the pointer flags so the widget does not come back looking hovered or held; the
  // selection flag is kept.
  inside_ = false;
  down_ = false;
  ApplyState();
}

// The copy constructor took over the original's target pointer, so it is remapped for the clone.
void Selectable::RemapReferences(const CloneMap& map) { target_ = map.Remap(target_); }

}  // namespace vk::engine

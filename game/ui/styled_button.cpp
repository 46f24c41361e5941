/*
 * Derives a button's look from its interaction state: the kind picks the colour block, and Refresh
 * reads CurrentState() to set text colour, ring and scale. The pointer handlers let Button process
 * the event first, so Refresh sees the new state. LateUpdate repeats Refresh, which catches
 * changes that come without a pointer event.
 */
#include "game/ui/styled_button.h"

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/cursor_controller.h"
#include "game/ui/event_controller.h"

namespace vk::game {
namespace {

engine::ColorBlock ColorsOf(UiButtonKind kind) {
  engine::ColorBlock c;
  switch (kind) {
    case UiButtonKind::Primary:
      c.normalColor = UiColors::Accent;
      c.highlightedColor = UiColors::AccentHover;
      c.pressedColor = UiColors::AccentPressed;
      break;
    case UiButtonKind::Secondary:
      c.normalColor = UiColors::Secondary;
      c.highlightedColor = UiColors::SecondaryHover;
      c.pressedColor = UiColors::SecondaryPressed;
      break;
    case UiButtonKind::Danger:
      c.normalColor = UiColors::Danger;
      c.highlightedColor = engine::Color(0.93f, 0.38f, 0.38f, 1.0f);
      c.pressedColor = engine::Color(0.72f, 0.22f, 0.22f, 1.0f);
      break;
  }
  // The event system's selection (the last pressed widget) is for text fields; a button looks normal.
  c.selectedColor = c.normalColor;
  c.disabledColor = UiColors::Disabled;
  return c;
}

}  // namespace

// The parts are stored before SetKind because it ends in Refresh, which paints them; null parts
// are skipped there.
void StyledButton::SetParts(UiButtonKind kind, engine::Text* label, engine::Image* icon, engine::Image* ring) {
  label_ = label;
  icon_ = icon;
  ring_ = ring;
  SetKind(kind);
}

void StyledButton::SetKind(UiButtonKind kind) {
  kind_ = kind;
  SetColors(ColorsOf(kind));
  Refresh();
}

bool StyledButton::FocusRingShown() const { return ring_ != nullptr && ring_->gameObject().ActiveSelf(); }

void StyledButton::Refresh() {
  State state = CurrentState();
  bool disabled = state == State::Disabled;
  // Disabled wins over the kind: a disabled Primary button gets TextDisabled, not TextOnAccent.
  engine::Color text = disabled ? UiColors::TextDisabled
                       : kind_ == UiButtonKind::Primary ? UiColors::TextOnAccent
                                                        : UiColors::Text;
  if (label_ != nullptr) label_->SetColor(text);
  if (icon_ != nullptr) icon_->SetColor(text);
  bool focused = state == State::Highlighted || state == State::Pressed;
  // Refresh runs every frame, so SetActive is called only when the ring has to change.
  if (ring_ != nullptr && ring_->gameObject().ActiveSelf() != focused) ring_->gameObject().SetActive(focused);
  // A pressed button 300 wide is drawn 288 wide; the layout size itself stays the same.
  float scale = state == State::Pressed ? 0.96f : 1.0f;
  transform().SetLocalScale({scale, scale, 1.0f});
}

void StyledButton::OnEnable() {
  Button::OnEnable();
  Refresh();
}

void StyledButton::OnPointerEnter(engine::PointerEventData& data) {
  if (!data.synthetic) {
    // While keys drive the menu the cursor is hidden, and a mouse resting under it must not take the focus.
    if (!CursorController::Visible()) return;
    // The mouse took over: arrows continue from here, and the old keyboard focus lets go.
    EventController::SwitchImage(gameObject());
  }
  Button::OnPointerEnter(data);
  Refresh();
}

void StyledButton::OnPointerExit(engine::PointerEventData& data) {
  // Mirrors OnPointerEnter: with the cursor hidden, a real exit must not clear the highlight that
  // the keys put here.
  if (!data.synthetic && !CursorController::Visible()) return;
  Button::OnPointerExit(data);
  Refresh();
}

void StyledButton::OnPointerDown(engine::PointerEventData& data) {
  Button::OnPointerDown(data);
  Refresh();
}

void StyledButton::OnPointerUp(engine::PointerEventData& data) {
  Button::OnPointerUp(data);
  Refresh();
}

void StyledButton::RemapReferences(const engine::CloneMap& map) {
  // The copy constructor copies the part pointers as they are, so a clone has to be pointed from
  // the original's parts to its own.
  Button::RemapReferences(map);
  label_ = map.Remap(label_);
  icon_ = map.Remap(icon_);
  ring_ = map.Remap(ring_);
}

}  // namespace vk::game

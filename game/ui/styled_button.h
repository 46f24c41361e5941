#pragma once
// A button in the game's look: a rounded body tinted by state, a label (and an optional icon), and a
// focus ring. The ring shows while a pointer is over the button or the keyboard or gamepad selection is
// on it (both arrive as pointer enter and exit), so hover and focus always look the same. Pressed
// shrinks the button a little; disabled greys it out.

#include "engine/ui/button.h"
#include "game/ui/ui_style.h"

namespace vk::engine {
class Image;
class Text;
}  // namespace vk::engine

namespace vk::game {

class StyledButton : public engine::Behaviour<StyledButton, engine::Button> {
 public:
  StyledButton() = default;
  StyledButton(const StyledButton& other)
      : Behaviour(other), kind_(other.kind_), label_(other.label_), icon_(other.icon_), ring_(other.ring_) {}

  void SetParts(UiButtonKind kind, engine::Text* label, engine::Image* icon, engine::Image* ring);
  UiButtonKind Kind() const { return kind_; }
  void SetKind(UiButtonKind kind);
  engine::Text* Label() const { return label_; }
  engine::Image* IconImage() const { return icon_; }
  bool FocusRingShown() const;
  // Applies the current state to the parts now (it also happens every frame).
  void Refresh();

  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnEnable() override;
  void LateUpdate() override { Refresh(); }

 private:
  UiButtonKind kind_ = UiButtonKind::Secondary;
  engine::Text* label_ = nullptr;
  engine::Image* icon_ = nullptr;
  engine::Image* ring_ = nullptr;
};

}  // namespace vk::game

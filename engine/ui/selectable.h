#pragma once
// Base of interactive widgets: tints its target graphic by state (normal, highlighted while a pointer is
// over it, pressed while held, selected, disabled) and takes pointer and selection events. It is
// interactable when its own flag is on and no canvas group above switches interaction off.

#include "engine/render/color.h"
#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"

namespace vk::engine {

class Graphic;

struct ColorBlock {
  Color normalColor = Color::White();
  Color highlightedColor = Color(0.96f, 0.96f, 0.96f, 1.0f);
  Color pressedColor = Color(0.78f, 0.78f, 0.78f, 1.0f);
  Color selectedColor = Color(0.96f, 0.96f, 0.96f, 1.0f);
  Color disabledColor = Color(0.78f, 0.78f, 0.78f, 0.5f);
};

class Selectable : public Component,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on);
  // Own flag and every canvas group above.
  bool IsInteractable() const;

  Graphic* TargetGraphic() const { return target_; }
  void SetTargetGraphic(Graphic* graphic);
  const ColorBlock& Colors() const { return colors_; }
  void SetColors(const ColorBlock& colors);

  State CurrentState() const;
  bool IsPointerInside() const { return inside_; }
  bool IsPointerDown() const { return down_; }
  bool IsSelected() const { return selected_; }

  void OnPointerEnter(PointerEventData& data) override;
  void OnPointerExit(PointerEventData& data) override;
  void OnPointerDown(PointerEventData& data) override;
  void OnPointerUp(PointerEventData& data) override;
  void OnSelect() override;
  void OnDeselect() override;

  void RemapReferences(const CloneMap& map) override;

 protected:
  Selectable() = default;
  // A copy keeps the settings, not the pointer state.
  Selectable(const Selectable& other)
      : Component(other), interactable_(other.interactable_), target_(other.target_), colors_(other.colors_) {}

  void Awake() override;
  void OnEnable() override { ApplyState(); }
  void OnDisable() override;
  // Recolours the target graphic for the current state.
  void ApplyState();

 private:
  bool interactable_ = true;
  Graphic* target_ = nullptr;
  ColorBlock colors_;
  bool inside_ = false;
  bool down_ = false;
  bool selected_ = false;
};

}  // namespace vk::engine

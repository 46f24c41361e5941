/*
 * Click and submit invoke the same listeners, after checking at delivery that the button may act.
 */
#include "engine/ui/button.h"

namespace vk::engine {

void Button::OnPointerClick(PointerEventData&) {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Invoke();
}

void Button::OnSubmit() {
  if (!IsActiveAndEnabled() || !IsInteractable()) return;
  onClick_.Invoke();
}

}  // namespace vk::engine

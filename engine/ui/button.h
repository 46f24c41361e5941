#pragma once
// A clickable widget: a click (press and release over it, or a synthetic click from navigation) or a
// submit calls the OnClick listeners while it is interactable.

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace vk::engine {

class Button : public Behaviour<Button, Selectable>, public IPointerClickHandler, public ISubmitHandler {
 public:
  UiEvent<>& OnClick() { return onClick_; }

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit() override;

 private:
  UiEvent<> onClick_;
};

}  // namespace vk::engine

#include "game/ui/ui_root.h"

#include "engine/scene/game_object.h"
#include "engine/ui/event_system.h"
#include "game/ui/blocker_window.h"
#include "game/ui/event_controller.h"
#include "game/ui/toast.h"
#include "game/ui/ui_effect.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

UiRoot& UiRoot::Build(const std::string& name, int sortingOrder) {
  engine::GameObject& canvas = UiStyle::Canvas(name, sortingOrder);
  UiRoot& root = canvas.AddComponent<UiRoot>();
  root.windows_ = &UiStyle::Stretched(canvas.transform(), "Windows").transform();
  root.blocker_ = &UiStyle::Blocker(canvas.transform());
  // Toasts draw over every window and the blocker.
  engine::GameObject& toasts = UiStyle::Canvas(name + "Toasts", sortingOrder + 100);
  root.toast_ = &Toast::Build(toasts.transform());
  root.events_ = &canvas.AddComponent<engine::EventSystem>();
  root.events_->SetPointerSource(&root.pointers_);
  canvas.AddComponent<UIEffect>().selectionColor = {UiColors::Selection, UiColors::TextOnAccent};
  engine::GameObject& navigation = engine::GameObject::Create(name + "Navigation");
  EventController::Create(navigation);
  root.navigation_ = navigation.Handle();
  return root;
}

BlockerController& UiRoot::Blocker() const { return blocker_->Controller(); }

void UiRoot::Navigate(WindowsController& windows) {
  auto previous = windows.GetEvents().onOpen;
  windows.GetEvents().onOpen = [previous](Window& w) {
    if (previous) previous(w);
    EventController::SwitchPage(&w.gameObject());
  };
  EventController::OnCancel([&windows] { windows.Return(); });
}

void UiRoot::OnDestroy() {
  if (events_ != nullptr) events_->SetPointerSource(nullptr);
  if (engine::GameObject* navigation = navigation_.Get()) engine::Destroy(*navigation);
}

}  // namespace vk::game

/*
 * Turns one scene object into the cover that holds the popup in front. Awake creates and publishes
 * the BlockerController and hides the object; that controller then calls Begin to show it,
 * SetWindow to move a popup under it and End to hide it again. A press on the cover runs Return,
 * which closes the popup through a WindowsController.
 */
#include "game/ui/blocker_window.h"

#include "engine/scene/game_object.h"
#include "game/ui/blocker_controller.h"
#include "game/ui/window.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

BlockerWindow::BlockerWindow() = default;

BlockerWindow::BlockerWindow(const BlockerWindow& other) : Behaviour(other) {}

BlockerWindow::~BlockerWindow() {
  // Another cover may have registered since, so Main is cleared only while it still points to this
  // one's controller.
  if (controller_ && BlockerController::Main() == controller_.get()) BlockerController::SetMain(nullptr);
}

void BlockerWindow::Awake() {
  controller_ = std::make_unique<BlockerController>(*this);
  BlockerController::SetMain(controller_.get());
  gameObject().SetActive(false);
}

Window* BlockerWindow::GetWindow() const { return window_.Get(); }

void BlockerWindow::Begin(WindowsController& controller) {
  windowsController_ = &controller;
  transform().SetAsLastSibling();
  gameObject().SetActive(true);
}

void BlockerWindow::SetWindow(Window& window) {
  window_ = window.HandleAs<Window>();
  window.transform().SetParent(&transform(), false);
  window.transform().SetAsLastSibling();
}

void BlockerWindow::Return() {
  Window* window = GetWindow();
  if (window == nullptr) return;
  WindowsController* controller = window->GetWindowsController();
  // A popup without a controller of its own is closed by the one Begin stored.
  if (controller == nullptr) controller = windowsController_;
  if (controller != nullptr) controller->Close(*window);
}

void BlockerWindow::End() {
  windowsController_ = nullptr;
  window_.Reset();
  gameObject().SetActive(false);
}

// Synthetic clicks, such as those from key and gamepad navigation, are ignored here.
void BlockerWindow::OnPointerClick(engine::PointerEventData& data) {
  // Clicks on the popup's own background bubble up to here; only a press on the cover closes it.
  if (data.pointerEnter == &gameObject() && !data.synthetic) Return();
}

}  // namespace vk::game

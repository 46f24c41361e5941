/*
 * Passes static navigation calls on to the AxisInput of the controller that woke last, and keeps
 * the current page and two flags. Locking disables only the axis component and forgets the page,
 * while Disable deactivates the whole object. SwitchPage undoes Disable but not a lock, which only
 * Unlock or ResetStatics clears. Suspend and Resume pause the axis without touching the page or
 * the flags.
 */
#include "game/ui/event_controller.h"

#include "engine/scene/game_object.h"
#include "game/ui/axis_input.h"
#include "game/ui/cursor_controller.h"

namespace vk::game {

EventController::~EventController() {
  // Destroying an older controller must not clear the statics of the one that replaced it.
  if (this_ == this) {
    this_ = nullptr;
    axisInput = nullptr;
  }
}

EventController& EventController::Create(engine::GameObject& host) {
  // Added before the controller, whose Awake looks for an AxisInput on the same object.
  host.AddComponent<AxisInput>();
  if (host.GetComponent<CursorController>() == nullptr) host.AddComponent<CursorController>();
  return host.AddComponent<EventController>();
}

void EventController::Awake() {
  axisInput = gameObject().GetComponent<AxisInput>();
  if (axisInput == nullptr) axisInput = &gameObject().AddComponent<AxisInput>();
  this_ = this;
  axisInput->Begin(horizontal, vertical, submit, cancel);
  // A lock set before this controller existed still applies to its new axis.
  axisInput->SetEnabled(!locked);
  active = gameObject().ActiveSelf();
}

void EventController::ResetStatics() {
  active = true;
  locked = false;
}

engine::GameObject* EventController::CurrentPage() { return this_ != nullptr ? this_->currentPage.Get() : nullptr; }

void EventController::SwitchPage(engine::GameObject* page) {
  if (this_ == nullptr) return;
  // Runs before the lock check, so even a locked call reactivates a disabled object, though the
  // page is then ignored.
  Enable();
  if (locked) return;
  // The old page is read here, before currentPage is overwritten below.
  axisInput->SwitchPage(this_->currentPage.Get(), page);
  this_->currentPage = page != nullptr ? page->Handle() : engine::WeakHandle<engine::GameObject>();
}

void EventController::UpdatePage() {
  if (this_ == nullptr || locked) return;
  axisInput->ScanPage(this_->currentPage.Get());
}

void EventController::SetBeginningImage(engine::GameObject* image) {
  if (axisInput != nullptr) axisInput->SetWaitingImage(image);
}

void EventController::SwitchImage(engine::GameObject& image) {
  if (axisInput == nullptr || locked) return;
  axisInput->SwitchImage(image);
}

void EventController::OnCancel(std::function<void()> action) {
  if (axisInput != nullptr) axisInput->SetOnCancel(std::move(action));
}

std::function<void()> EventController::CancelAction() {
  return axisInput != nullptr ? axisInput->OnCancelAction() : std::function<void()>();
}

void EventController::Lock() {
  if (locked) return;
  locked = true;
  if (axisInput != nullptr) axisInput->SetEnabled(false);
  if (this_ != nullptr) this_->currentPage.Reset();
  CursorController::Show();
}

void EventController::Unlock(engine::GameObject* page) {
  if (!locked) return;
  // Cleared before SwitchPage, which returns early while locked. Lock reset currentPage, so the
  // old page passed on is null.
  locked = false;
  if (axisInput != nullptr) axisInput->SetEnabled(true);
  SwitchPage(page);
}

void EventController::Suspend() {
  if (axisInput != nullptr) axisInput->SetEnabled(false);
}

void EventController::Resume() {
  // While locked the axis stays off; Unlock enables it later.
  if (axisInput != nullptr && !locked) axisInput->SetEnabled(true);
}

void EventController::Disable() {
  if (!active || this_ == nullptr) return;
  this_->currentPage.Reset();
  // The remembered selections go too, so pages start afresh after Enable.
  axisInput->ClearHistory();
  this_->gameObject().SetActive(false);
  active = false;
  CursorController::Hide();
}

void EventController::Enable() {
  if (active || this_ == nullptr) return;
  this_->gameObject().SetActive(true);
  active = true;
  CursorController::Show();
}

void EventController::OnLoadScene() {
  // Input waits while a scan is pending, so a scan left over from the previous scene must not keep
  // holding it.
  if (axisInput != nullptr) axisInput->ResetBlockade();
}

bool EventController::IsCurrentPage(const engine::GameObject* object) {
  return this_ != nullptr && object != nullptr && this_->currentPage.Get() == object;
}

}  // namespace vk::game

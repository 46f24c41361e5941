/*
 * Switches the cursor through static calls and, after HideAndWait, polls in a routine until the
 * mouse leaves its starting position. The waitForMovement flag links the two: Show and Hide clear
 * it, which ends a running watcher at its next check.
 */
#include "game/ui/cursor_controller.h"

#include "engine/input/input.h"

namespace vk::game {

CursorController::~CursorController() {
  if (this_ == this) this_ = nullptr;
}

bool CursorController::Visible() { return engine::Input::CursorVisible(); }

void CursorController::Show() {
  engine::Input::SetCursorVisible(true);
  if (this_ != nullptr) this_->waitForMovement = false;
}

void CursorController::Hide() {
  engine::Input::SetCursorVisible(false);
  if (this_ != nullptr) this_->waitForMovement = false;
}

void CursorController::HideAndWait() {
  engine::Input::SetCursorVisible(false);
  if (this_ == nullptr || !this_->IsActiveAndEnabled()) return;
  // One watcher is enough; a running one keeps watching from where the mouse is now.
  this_->StopRoutine(this_->routine_);
  // The old watcher is stopped first, since the new one sets the shared flag again and would keep
  // both running.
  this_->routine_ = this_->StartRoutine(this_->WaitForMovement());
}

engine::Routine CursorController::WaitForMovement() {
  waitForMovement = true;
  // Only positions at the checks are compared, so a move that returns here between two checks goes
  // unnoticed.
  engine::Vector2 start = engine::Input::MousePosition();
  for (;;) {
    co_await engine::WaitForSecondsRealtime(kCheckInterval);
    if (!waitForMovement) co_return;
    if (engine::Input::MousePosition() == start) continue;
    engine::Input::SetCursorVisible(true);
    waitForMovement = false;
    co_return;
  }
}

}  // namespace vk::game

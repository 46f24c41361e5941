/*
 * Keeps the stacking order of popups as weak handles and has the cover hold the front one. Opening
 * a popup saves the current front before replacing it. Closing moves the front back to its
 * container, then restores the newest covered popup still alive, or ends the cover.
 */
#include "game/ui/blocker_controller.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "game/ui/blocker_window.h"
#include "game/ui/window.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

// With A in front, adding B pushes A and makes B lastWindow_; DisableBlocker later pops A back.
void BlockerController::AddBlocker(WindowsController& controller, Window& window) {
  if (Window* front = LastWindow()) {
    windows_.push_back(front->HandleAs<Window>());
  } else {
    blocker_->Begin(controller);
  }
  EnableBlocker(window);
}

void BlockerController::EnableBlocker(Window& window) {
  blocker_->SetWindow(window);
  lastWindow_ = window.HandleAs<Window>();
}

void BlockerController::DisableBlocker() {
  // The popup leaves the cover before End deactivates it, or it would stay a child of a hidden
  // object.
  if (Window* front = LastWindow()) RemoveBlocker(*front);
  // Covered popups that went away meanwhile are skipped.
  while (!windows_.empty()) {
    Window* next = windows_.back().Get();
    windows_.pop_back();
    if (next != nullptr) {
      EnableBlocker(*next);
      return;
    }
  }
  blocker_->End();
  lastWindow_.Reset();
}

void BlockerController::RemoveBlocker(Window& window) {
  WindowsController* controller = window.GetWindowsController();
  if (controller != nullptr && controller->Container() != nullptr) {
    window.transform().SetParent(controller->Container(), false);
  }
}

void BlockerController::RemoveCovered(Window& window) {
  std::erase_if(windows_, [&](const engine::WeakHandle<Window>& h) { return h.Get() == &window || h.Get() == nullptr; });
  RemoveBlocker(window);
}

}  // namespace vk::game

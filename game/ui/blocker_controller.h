#pragma once
// The one dark cover that popups show in front of, shared by every window stack. The popup in front is
// LastWindow; a popup opened over another pushes the first onto the covered stack, and closing the front
// popup brings the newest covered one back in front. The cover hides when the last popup closes.

#include <vector>

#include "engine/scene/weak_handle.h"

namespace vk::game {

class BlockerWindow;
class Window;
class WindowsController;

class BlockerController {
 public:
  explicit BlockerController(BlockerWindow& blocker) : blocker_(&blocker) {}
  BlockerController(const BlockerController&) = delete;
  BlockerController& operator=(const BlockerController&) = delete;

  // The scene's blocker, or nullptr; set by the BlockerWindow that made it.
  static BlockerController* Main() { return main_; }
  static void SetMain(BlockerController* controller) { main_ = controller; }

  void AddBlocker(WindowsController& controller, Window& window);
  void EnableBlocker(Window& window);
  void DisableBlocker();
  // The popup's UI object goes back under its own controller's container.
  void RemoveBlocker(Window& window);
  // Forgets a covered popup that closed while behind another (closing stacked windows).
  void RemoveCovered(Window& window);

  Window* LastWindow() const { return lastWindow_.Get(); }
  int CoversAmount() const { return static_cast<int>(windows_.size()); }
  BlockerWindow& Blocker() const { return *blocker_; }

 private:
  static inline BlockerController* main_ = nullptr;
  BlockerWindow* blocker_;
  std::vector<engine::WeakHandle<Window>> windows_;
  engine::WeakHandle<Window> lastWindow_;
};

}  // namespace vk::game

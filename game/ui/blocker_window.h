#pragma once
// The dark full-screen cover behind popups. Its children draw in front of it, so the popup in front is
// moved under it. Pressing the cover itself (not the popup) closes the popup in front, cancellable or
// not, as a tap beside a dialog does.

#include <memory>

#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"

namespace vk::game {

class BlockerController;
class Window;
class WindowsController;

class BlockerWindow : public engine::Behaviour<BlockerWindow>, public engine::IPointerClickHandler {
 public:
  BlockerWindow();
  BlockerWindow(const BlockerWindow& other);
  ~BlockerWindow() override;

  BlockerController& Controller() const { return *controller_; }
  Window* GetWindow() const;
  WindowsController* GetWindowsController() const { return windowsController_; }

  // Shows the cover for a controller's popups, on top of everything else on its canvas.
  void Begin(WindowsController& controller);
  void SetWindow(Window& window);
  // Closes the popup in front through its controller.
  void Return();
  void End();

  void OnPointerClick(engine::PointerEventData& data) override;

 protected:
  void Awake() override;

 private:
  std::unique_ptr<BlockerController> controller_;
  engine::WeakHandle<Window> window_;
  WindowsController* windowsController_ = nullptr;
};

}  // namespace vk::game

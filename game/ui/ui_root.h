#pragma once
// Everything a screen's UI stands on, made with one call: the canvas on the reference size, the pointer
// event system fed by the input devices, a container for windows, the shared popup blocker, the toast,
// the keyboard and gamepad navigation (EventController with its cursor handling) and the hover effect.
//
//   UiRoot& ui = UiRoot::Build("MainMenuUI");
//   WindowsController windows(&menu, &ui.Windows(), &ui.Blocker(), true);
//   ui.Navigate(windows);   // the top window is what the arrows move over; Return goes back

#include <string>

#include "engine/scene/component.h"
#include "engine/scene/weak_handle.h"
#include "engine/ui/input_pointer_source.h"

namespace vk::engine {
class EventSystem;
class GameObject;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class BlockerController;
class BlockerWindow;
class EventController;
class Toast;
class UIEffect;
class WindowsController;

class UiRoot : public engine::Behaviour<UiRoot> {
 public:
  UiRoot() = default;
  UiRoot(const UiRoot& other) : Behaviour(other) {}

  // The root canvas object carries this component; the navigation lives on its own root object (it
  // deactivates itself when disabled).
  static UiRoot& Build(const std::string& name = "UI", int sortingOrder = 0);

  engine::GameObject& Canvas() const { return gameObject(); }
  engine::Transform& Windows() const { return *windows_; }
  BlockerController& Blocker() const;
  Toast& GetToast() const { return *toast_; }
  engine::EventSystem& Events() const { return *events_; }
  // Pointers from the input devices (the mouse and touches).
  engine::InputPointerSource& Pointers() { return pointers_; }

  // Makes `windows` drive the navigation: each window that comes on top becomes the page, and the
  // return action (Escape, the gamepad's B) goes back one window.
  static void Navigate(WindowsController& windows);

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  engine::InputPointerSource pointers_;
  engine::Transform* windows_ = nullptr;
  BlockerWindow* blocker_ = nullptr;
  Toast* toast_ = nullptr;
  engine::EventSystem* events_ = nullptr;
  engine::WeakHandle<engine::GameObject> navigation_;
};

}  // namespace vk::game

/*
 * Turns the controller's calls into hook calls and changes of the object's active state, while the
 * window's own requests to leave go back through the stored controller and do nothing until one is
 * set.
 */
#include "game/ui/window.h"

#include "engine/scene/game_object.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

bool Window::IsOpen() const { return gameObject().ActiveSelf(); }

void Window::Quit() {
  if (windowsController != nullptr) windowsController->Close(*this);
}

void Window::Quit(std::any value) {
  if (windowsController != nullptr) windowsController->InvokeCallback(*this, std::move(value));
}

void Window::SetOwner(Window* window) {
  owner = window != nullptr ? window->HandleAs<Window>() : engine::WeakHandle<Window>();
}

// Owner and controller are stored before the hook, so OnCreate can use both; the active state is
// left alone.
void Window::Create(WindowsController& controller, Window* ownerWindow) {
  SetOwner(ownerWindow);
  windowsController = &controller;
  OnCreate();
}

void Window::Open(WindowsController& controller, Window* ownerWindow) {
  SetOwner(ownerWindow);
  windowsController = &controller;
  gameObject().SetActive(true);
  OnOpen();
}

void Window::Suspend() {
  OnSuspend();
  gameObject().SetActive(false);
}

void Window::Resume() {
  gameObject().SetActive(true);
  OnResume();
}

void Window::Close() {
  OnClose();
  gameObject().SetActive(false);
}

}  // namespace vk::game

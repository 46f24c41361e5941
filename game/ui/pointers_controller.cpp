/*
 * Measures the screen for pointer scaling and turns polled mouse state into calls on a screen's
 * controller. Each Update moves the pointer, reports the right button, then the left, then
 * movement. A left press replaces the pointer object, so a Pointer reference must not be kept past
 * the next press.
 */
#include <cmath>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "game/ui/pointers_controller.h"

namespace vk::game {

float PointersController::ScreenDpi() { return screenDpi_; }

PointersController::PointersController() {
  float w = static_cast<float>(engine::Screen::Width()), h = static_cast<float>(engine::Screen::Height());
  aspectRatio = h > 0.0f ? w / h : 1.0f;
  float dpi = ScreenDpi();
  // For 1920 x 1080 with an unknown density of 0, the diagonal is 2203 / 300, about 7.34.
  if (dpi > 1000.0f || dpi < 50.0f) dpi = 300.0f;
  screenSize = std::sqrt(w * w + h * h) / dpi;
}

MouseController::MouseController(IMouseController* screen)
    : controller(screen), mousePointer(std::make_unique<MousePointer>(*this, engine::Input::MousePosition())) {}

void MouseController::ActivePointer(engine::Vector2) { activePointer = true; }

void MouseController::Update() {
  MousePointer& p = *mousePointer;
  p.oldPosition = p.position;
  p.position = engine::Input::MousePosition();
  if (controller == nullptr) return;
  // Right button events are sent even over widgets; the UI check applies to left presses and
  // movement.
  if (engine::Input::GetMouseButtonDown(1)) {
    controller->OnRightButtonDown(p);
  } else if (engine::Input::GetMouseButtonUp(1)) {
    controller->OnRightButtonUp(p);
  } else if (engine::Input::GetMouseButton(1)) {
    controller->OnRightButton(p);
  }
  if (p.IsDown()) {
    // A fresh press: it is the screen's only if it began off the widgets.
    auto fresh = std::make_unique<MousePointer>(*this, p.position);
    // Keeps this frame's movement in Delta, which would otherwise be zero for a new pointer.
    fresh->oldPosition = p.oldPosition;
    fresh->SetActive(fresh->IsNotOverUI());
    // This destroys the pointer `p` refers to, so the code after it goes through mousePointer.
    mousePointer = std::move(fresh);
    if (mousePointer->Active()) controller->OnLeftButtonDown(*mousePointer);
  } else if (p.IsUp()) {
    if (p.Active()) {
      controller->OnLeftButtonUp(p);
    } else {
      p.SetActive(true);
    }
  } else if (p.IsPressed()) {
    if (p.Active()) controller->OnLeftButton(p);
  }
  // Handled after the buttons, so a held press is reported from the next update on, without an
  // OnLeftButtonDown.
  if (activePointer) {
    activePointer = false;
    mousePointer->SetActive(true);
  }
  // Sent on every update off the widgets, even when the mouse has not moved.
  if (mousePointer->IsNotOverUI()) controller->OnMove(*mousePointer);
}

}  // namespace vk::game

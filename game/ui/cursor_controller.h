#pragma once
// Hides the mouse cursor while menus are driven by keys or a gamepad, and shows it again as soon as
// the mouse moves (checked every 0.1 s of real time).

#include "engine/core/vector2.h"
#include "engine/scene/component.h"

namespace vk::game {

class CursorController : public engine::Behaviour<CursorController> {
 public:
  static constexpr float kCheckInterval = 0.1f;

  CursorController() = default;
  CursorController(const CursorController& other) : Behaviour(other) {}
  ~CursorController() override;

  static CursorController* Main() { return this_; }
  // Without a controller in the scene these only set the cursor.
  static void Show();
  static void Hide();
  static void HideAndWait();
  static bool Visible();
  bool WaitingForMovement() const { return waitForMovement; }

 protected:
  void Awake() override { this_ = this; }

 private:
  engine::Routine WaitForMovement();

  static inline CursorController* this_ = nullptr;
  bool waitForMovement = false;
  uint64_t routine_ = 0;
};

}  // namespace vk::game

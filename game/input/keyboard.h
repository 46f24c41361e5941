#pragma once
// The keyboard: W gas, S brake, Space handbrake, the "Horizontal" axis (arrows, A and D) to steer. A
// controller's triggers and handbrake button work alongside, so a player need not switch the option to
// pick up a gamepad.

#include "game/input/i_control.h"

namespace vk::game {

class Keyboard : public IControl {
 public:
  bool Assistance() const override { return true; }
  bool Gas() const override;
  bool Brake() const override;
  bool HandBrake() const override;
  float WheelRotation() const override;
  void Refresh() override {}
};

}  // namespace vk::game

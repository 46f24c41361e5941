#pragma once
// A game controller: right trigger gas, left trigger brake, the "BrakePedal" axis (button X by default)
// handbrake, the left stick or d-pad to steer.

#include "game/input/i_control.h"

namespace vk::game {

class Gamepad : public IControl {
 public:
  bool Assistance() const override { return true; }
  bool Gas() const override;
  bool Brake() const override;
  bool HandBrake() const override;
  float WheelRotation() const override;
  void Refresh() override {}
};

}  // namespace vk::game

#pragma once
// A steering wheel with pedals (a raw joystick): "Vertical" above 0 is gas, the "BrakePedal" and
// "HandBrakePedal" axes are the brake and the handbrake. Pedals rest at 0 or at -1 depending on the
// device, so both readings count as released and anything else as pressed. The wheel's own angle goes
// to the car unfiltered.

#include "game/input/i_control.h"

namespace vk::game {

class SteeringWheel : public IControl {
 public:
  bool Assistance() const override { return false; }
  bool Gas() const override;
  bool Brake() const override;
  bool HandBrake() const override;
  float WheelRotation() const override;
  void Refresh() override {}

  // A pedal reading that is neither resting position.
  static bool PedalPressed(float reading) { return reading != 0.0f && reading > -1.0f; }
};

}  // namespace vk::game

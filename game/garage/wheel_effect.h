#pragma once
// A rear wheel's drift effect on its own object: a tyre trail (the object's TrailRenderer emits) or tyre
// smoke (the object's ParticleSystem plays, with a puff as the tail steps out). The wheel starts and
// stops it as drifts begin and end.

#include "engine/scene/component.h"
#include "game/car/wheel.h"

namespace vk::game {

class WheelEffect : public engine::Behaviour<WheelEffect>, public IWheelEffect {
 public:
  static constexpr int startPuff = 6;  // particles emitted at once when the smoke starts

  void StartEffect() override;
  void StopEffect() override;
  bool Playing() const { return playing; }

 private:
  bool playing = false;
};

}  // namespace vk::game

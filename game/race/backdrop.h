#pragma once
// The distant mountains round the horizon: a ring that travels with the main camera (so it is always
// the same far away) at a fixed depth inside the fog, drawn before everything else without writing
// depth, so whatever stands in front covers it. By night the black fog hides the horizon; the ring goes.

#include "engine/scene/component.h"

namespace vk::game {

class Backdrop : public engine::Behaviour<Backdrop> {
 public:
  // Where in the fog the ring stands: 0 at the fog's start, 1 at its end.
  static constexpr float fogShare = 0.25f;

  // Radius of the ring for the fog in the render settings now.
  static float Radius();

 protected:
  void LateUpdate() override;
};

}  // namespace vk::game

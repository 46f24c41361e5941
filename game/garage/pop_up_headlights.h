#pragma once
// Pop-up headlights: half a second after the car is assembled the lamps turn up by the model's opening
// angle over one second; by day they fold away again after another half second, at night they stay up.
// The routine runs on this component, which sits on the pivot and so lives as long as the lamps do.

#include "engine/core/quaternion.h"
#include "engine/core/routine.h"
#include "engine/scene/component.h"

namespace vk::game {

class PopUpHeadlights : public engine::Behaviour<PopUpHeadlights> {
 public:
  static constexpr float wait = 0.5f;      // seconds before opening, and before folding away by day
  static constexpr float turnTime = 1.0f;  // seconds each turn takes

  PopUpHeadlights() = default;
  PopUpHeadlights(int degree, bool night) : degree(degree), night(night) {}

  // Folded down, and fully up.
  static engine::Quaternion Down();
  static engine::Quaternion Up(int degree);

  bool Finished() const { return finished; }

 protected:
  void Start() override;

 private:
  engine::Routine Open();
  engine::Routine Turn(engine::Quaternion from, engine::Quaternion to);

  int degree = 0;
  bool night = false;
  bool finished = false;
};

}  // namespace vk::game

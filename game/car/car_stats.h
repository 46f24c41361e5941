#pragma once
// The driving stats of one upgrade level of a car (CarPhysics::Stats).

namespace vk::game {

struct CarStats {
  float maxSpeed = 180.0f;    // km/h
  float timeTo100 = 8.0f;     // seconds, shown only
  float handling = 1.0f;      // shown only
  float brake = 1.0f;         // km/h lost per step at full brake
  double acceleration = 0.5;  // km/h gained per step at full push and gear factor 1
};

}  // namespace vk::game

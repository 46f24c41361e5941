#pragma once
// Time and unit constants of the driving model; CarPhysics inherits them so they read CarPhysics::fps.

namespace vk::game {

struct CarPhysicsConstants {
  static constexpr float fps = 50.0f;               // per-second quantities of the car are divided by it
  static constexpr float fixedDeltaTime = 0.02f;    // pedal and steering timers advance by it each step
  static constexpr float unitToMeter = 125.0f;      // turns the car's speed value into movement per step
  static constexpr float msToKmh = 0.2777778f;      // 1 / 3.6
};

}  // namespace vk::game

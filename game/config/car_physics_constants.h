#pragma once
// Time and unit constants of the driving model; CarPhysics inherits them so they read CarPhysics::fps.

#include "engine/core/time.h"

namespace vk::game {

struct CarPhysicsConstants {
  // Pedal and steering timers advance by the fixed step; per-second quantities are divided by the steps
  // per second.
  static constexpr float fixedDeltaTime = engine::Time::kDefaultFixedDeltaTime;
  static constexpr float fps = 1.0f / fixedDeltaTime;
  static constexpr float unitToMeter = 125.0f;      // turns the car's speed value into movement per step
  static constexpr float msToKmh = 0.2777778f;      // 1 / 3.6
};

static_assert(CarPhysicsConstants::fps == 50.0f, "the car's tuning is written for 50 physics steps a second");

}  // namespace vk::game

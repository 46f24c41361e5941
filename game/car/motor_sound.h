#pragma once
// The engine sound state the motor produces each step (Motor::Sound); the car audio plays it.

#include <algorithm>
#include <string>

namespace vk::game {

struct MotorSound {
  enum class Type { Idle = 0, Gears = 1, V_Max = 2 };

  Type type = Type::Idle;
  int clipId = 0;         // the gear, capped at 2 (the gear pitch table has three ramps)
  float progress = 0.0f;  // position within the gear, 0 to 1

  MotorSound() = default;
  explicit MotorSound(Type t) : type(t) {}
  MotorSound(Type t, int gear, float gearProgress) : type(t), clipId(std::min(gear, 2)), progress(gearProgress) {}

  // "Type: {0}\t\tGear: {1}\t\tProgress: {2}"
  std::string ToString() const;
  bool operator==(const MotorSound&) const = default;
};

const char* ToString(MotorSound::Type type);

}  // namespace vk::game

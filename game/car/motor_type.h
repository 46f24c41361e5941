#pragma once

namespace vk::game {

// MotorBase::Type: which behaviour turns the gear into an acceleration factor.
enum class MotorType { NaturallyAspirated = 0, Turbo = 1 };

const char* ToString(MotorType type);

}  // namespace vk::game

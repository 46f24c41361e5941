/*
 * Splits an experience total into a level and a remainder by paying for one level after another.
 * The constructor starts at level 1 and Recompute climbs from there; Add changes the remainder and
 * climbs again only once it passes the requirement.
 */
#include "game/progression/exp.h"

#include <algorithm>
#include <limits>

#include "game/config/engine.h"
#include "game/persistence/float_text.h"
#include "game/progression/progress.h"

namespace vk::game {

Exp::Exp(int32_t total) : value(total), level(1), original(total), multiplier(Engine::Account::expMultiplier) {
  Recompute();
}

Exp Exp::Get() { return Exp(vk::game::Progress::GetExp()); }

// Continues from the current level and multiplier, not from level 1. A total of 5000 pays 2080 and
// 2163, ending at level 3 with 757 of 2249.
void Exp::Recompute() {
  if (level >= Engine::Account::maxLevel) return;
  int32_t requirement = 0;
  for (;;) {
    // The factor is a float and the product is taken in single precision, as the curve's figures need.
    float product = multiplier * static_cast<float>(Engine::Account::requiredExp);
    requirement = static_cast<int32_t>(product);
    if (value < requirement) break;
    value -= requirement;
    ++level;
    multiplier *= Engine::Account::expMultiplier;
    if (level >= Engine::Account::maxLevel) break;
  }
  // On reaching the top level this keeps the last requirement paid, so Progress still has a
  // divisor.
  required = requirement;
}

bool Exp::Add(int32_t amount) {
  int64_t sum = static_cast<int64_t>(value) + amount;
  value = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                   std::numeric_limits<int32_t>::max()));
  if (value <= required) return false;
  Recompute();
  return true;
}

std::string Exp::ToString() const {
  std::string text = "Level: ";
  text += std::to_string(level);
  text += "\t\tProgress: ";
  text += FloatText::Format(Progress());
  return text;
}

}  // namespace vk::game

/*
 * Makes the awards of a race and adds them up. The route and medal awards pass through
 * SetMoneyReward, which picks the base value, and Set, which applies the full-route bonus, while
 * the win award skips both. All of them end in Add, which appends to the one static list that
 * AllExp and AllMoney sum.
 */
#include "game/progression/award.h"

#include <algorithm>

#include "game/config/engine.h"
#include "game/progression/progress.h"

namespace vk::game {

std::vector<Award> Award::awards_;

void Award::ClearAwards() { Awards().clear(); }

Award Award::Add(int32_t value, std::string text) {
  Award award;
  award.value = value;
  award.text = std::move(text);
  // The list gets its own copy, so changing the returned award alters neither the list nor the
  // sums.
  Awards().push_back(award);
  return award;
}

Award Award::Set(int32_t value, std::string text) {
  bool fullRoute = Progress::CurrentSelection().mapSection == Engine::Map::sectionAmount - 1;
  return Add(fullRoute ? value * Engine::Account::fullMapExpMultilier : value, std::move(text));
}

Award Award::SetWithoutBonus(int32_t value, std::string text) { return Add(value, std::move(text)); }

Award Award::SetMoneyReward(int id, std::string text) {
  // A map index outside the list falls into the nearest group rather than outside the table.
  int row = std::clamp(Progress::CurrentSelection().map / 7, 0, 2);
  // An id outside 0 to 4 takes the nearest column. Map 8 gives row 8 / 7 = 1, so gold (id 3) is
  // worth 400, or 1600 on the full route.
  return Set(moneyRewards[row][std::clamp(id, 0, 4)], std::move(text));
}

Award Award::RouteCompleted() { return SetMoneyReward(0, "Completed"); }
Award Award::BronzeMedal() { return SetMoneyReward(1, "Bronze medal"); }
Award Award::SilverMedal() { return SetMoneyReward(2, "Silver medal"); }
Award Award::GoldMedal() { return SetMoneyReward(3, "Gold medal"); }
Award Award::PlatinumMedal() { return SetMoneyReward(4, "Platinum medal"); }

Award Award::FirstFewWins(int leftRewards) {
  const char* ordinal = leftRewards == 3 ? "First" : leftRewards == 2 ? "Second" : "Third";
  return Add(150, std::string(ordinal) + " win");
}

int32_t Award::AllExp() {
  // Summed in 64 bits, so a large total stops at the int32_t limits instead of overflowing.
  int64_t sum = 0;
  for (const Award& award : Awards()) sum += award.Exp();
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

int32_t Award::AllMoney() {
  int64_t sum = 0;
  for (const Award& award : Awards()) sum += award.Money();
  return static_cast<int32_t>(std::clamp<int64_t>(sum, INT32_MIN, INT32_MAX));
}

}  // namespace vk::game

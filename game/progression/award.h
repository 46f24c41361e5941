#pragma once
// An award of a finished race: worth the same number as cash and as experience. Making an award
// appends it to the awards of the current race (Awards()), which the race bootstrap empties with
// ClearAwards() at the start of each race.

#include <cstdint>
#include <string>
#include <vector>

namespace vk::game {

class Award {
 public:
  // Base values: row = map index / 7 (maps 0-6, 7-13, 14-20); column = Completed, Bronze, Silver, Gold,
  // Platinum.
  static constexpr int32_t moneyRewards[3][5] = {
      {200, 250, 300, 350, 400},
      {250, 300, 350, 400, 500},
      {300, 400, 450, 550, 700},
  };

  int32_t value = 0;
  std::string text;  // the line shown on the account screen

  int32_t Money() const { return value; }
  int32_t Exp() const { return value; }

  // Each returns the award made, which is also appended to Awards().
  static Award Add(int32_t value, std::string text);
  // Times 4 on the full route (section 3) of the current selection.
  static Award Set(int32_t value, std::string text);
  static Award SetWithoutBonus(int32_t value, std::string text);
  static Award SetMoneyReward(int id, std::string text);
  static Award RouteCompleted();
  static Award BronzeMedal();
  static Award SilverMedal();
  static Award GoldMedal();
  static Award PlatinumMedal();
  // The daily win award, 150, never multiplied: "First win", "Second win" or "Third win" for 3, 2 or
  // fewer rewards left.
  static Award FirstFewWins(int leftRewards);

  // The current race's awards, in the order they were made; cleared for each race and by the unwiring.
  static std::vector<Award>& Awards() { return awards_; }
  static void ClearAwards();
  // Both the sum of the values of the current race's awards.
  static int32_t AllExp();
  static int32_t AllMoney();

 private:
  static std::vector<Award> awards_;
};

}  // namespace vk::game

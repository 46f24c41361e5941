/*
 * Checks how a total of experience becomes a level, what awards are worth and how the daily
 * rewards are used up and refilled. Exp splits a total into a level and the value inside it, while
 * Award takes its worth from the selected map and section and adds itself to a shared list that
 * the race totals sum. Selection therefore has to come before an award is made. The daily rewards
 * join both sides: a stored count and date decide how many remain, and taking one adds an award to
 * the same list.
 */
#include <gtest/gtest.h>

#include "game/progression/exp.h"
#include "progression_fixture.h"

namespace vk::game {
namespace {

using ExpTest = testing::ProgressionFixture;
using AwardTest = testing::ProgressionFixture;
using DailyRewardsTest = testing::ProgressionFixture;

// The experience needed to leave each level, found by walking the totals.
int32_t RequirementOfLevel(int level) {
  // Starts at zero and adds each level's requirement to reach the first total of the next. For
  // level 3 the total goes 0, 2080, 4243, and Exp(4243) then gives 2249.
  int32_t total = 0;
  for (int l = 1; l < level; ++l) total += Exp(total).required;
  return Exp(total).required;
}

TEST_F(ExpTest, TheLevelCurveMatchesItsFigures) {
  struct Case {
    int level;
    int32_t required;
  };
  for (const Case& c : {Case{1, 2080}, Case{2, 2163}, Case{3, 2249}, Case{4, 2339}, Case{5, 2433}, Case{10, 2960},
                        Case{20, 4382}, Case{50, 14213}, Case{100, 101009}, Case{199, 4905253}}) {
    EXPECT_EQ(RequirementOfLevel(c.level), c.required) << "level " << c.level;
  }
  // Each boundary total already belongs to the higher level: levels 1 to 9 need 22008 together, so
  // 22007 is the last total of level 9.
  EXPECT_EQ(Exp(2080).level, 2);
  EXPECT_EQ(Exp(22007).level, 9);
  EXPECT_EQ(Exp(22008).level, 10);
  EXPECT_EQ(Exp(127484585).level, 199);
  Exp top(127484586);
  EXPECT_EQ(top.level, 200);
  EXPECT_EQ(top.value, 0);
  // Level 200 is the last, so the surplus of 9000000 stays in value and is not turned into further
  // levels.
  EXPECT_EQ(Exp(127484586 + 9000000).value, 9000000);  // past the last level value keeps growing
}

TEST_F(ExpTest, SnapshotsAroundTheFirstBoundary) {
  Exp below(2079);
  EXPECT_EQ(below.level, 1);
  EXPECT_EQ(below.value, 2079);
  EXPECT_EQ(below.required, 2080);
  EXPECT_EQ(below.original, 2079);
  EXPECT_FLOAT_EQ(below.Progress(), 2079.0f / 2080.0f);
  Exp on(2080);
  EXPECT_EQ(on.level, 2);
  EXPECT_EQ(on.value, 0);
  EXPECT_EQ(on.required, 2163);
  EXPECT_EQ(on.ToString(), "Level: 2\t\tProgress: 0");
}

// A snapshot changes level only when its value exceeds the requirement. 2079 + 1 equals 2080 and
// stays on level 1, although a fresh Exp of 2080 is level 2; adding 100 more gives 2180 - 2080 =
// 100 on level 2.
TEST_F(ExpTest, AddAnnouncesALevelOnlyPastTheRequirement) {
  Progress::SetExp(2079);
  Exp snapshot = Exp::Get();
  EXPECT_FALSE(snapshot.Add(1));
  EXPECT_EQ(snapshot.level, 1);
  EXPECT_EQ(snapshot.value, 2080);
  Progress::SetExp(2080);
  EXPECT_EQ(Exp::Get().level, 2);
  EXPECT_TRUE(snapshot.Add(100));
  EXPECT_EQ(snapshot.level, 2);
  EXPECT_EQ(snapshot.value, 100);
}

TEST_F(AwardTest, ValuesByMapGroupSectionAndKind) {
  struct Case {
    int map;
    int section;
    // Points to one of the static functions that make an award, so a row can name the kind it
    // tests.
    Award (*make)();
    int32_t value;
    const char* text;
  };
  const Case cases[] = {
      {15, 3, &Award::BronzeMedal, 1600, "Bronze medal"},
      {3, 1, &Award::BronzeMedal, 250, "Bronze medal"},
      {20, 2, &Award::RouteCompleted, 300, "Completed"},
      {20, 3, &Award::RouteCompleted, 1200, "Completed"},
      {0, 0, &Award::SilverMedal, 300, "Silver medal"},
      {7, 0, &Award::GoldMedal, 400, "Gold medal"},
      {13, 3, &Award::PlatinumMedal, 2000, "Platinum medal"},
      {14, 0, &Award::PlatinumMedal, 700, "Platinum medal"},
  };
  for (const Case& c : cases) {
    // The value is fixed from the selection at the moment the award is made, so this must come
    // first. On map 20 a completed route is worth 300 in section 2 and four times that, 1200, in
    // section 3.
    Select(c.map, 0, c.section);
    Award award = c.make();
    EXPECT_EQ(award.value, c.value) << c.text << " on map " << c.map << " section " << c.section;
    EXPECT_EQ(award.Money(), award.Exp());
    EXPECT_EQ(award.text, c.text);
  }
  // Nothing clears the list between rows, so making an award must have added it exactly once.
  EXPECT_EQ(Award::Awards().size(), std::size(cases));
}

// Section 3 raises the route and the medal, while the 150 for early wins and the plain 10 count as
// they are: 1200 + 1600 + 150 + 10 = 2960.
TEST_F(AwardTest, TheRaceTotalsSumEveryAward) {
  Select(15, 0, 3);
  Award::RouteCompleted();
  Award::BronzeMedal();
  Award::FirstFewWins(3);
  Award::SetWithoutBonus(10, "x");
  EXPECT_EQ(Award::AllExp(), 1200 + 1600 + 150 + 10);
  EXPECT_EQ(Award::AllMoney(), Award::AllExp());
  Award::ClearAwards();
  EXPECT_EQ(Award::AllMoney(), 0);
}

TEST_F(DailyRewardsTest, TheFirstThreeRacesOfADayWinOnceEach) {
  Select(2, 0, 3);  // the daily award is not multiplied on the full route
  int updates = 0;
  Progress::LoadDailyRewards("2024-03-01", [&] { ++updates; });
  EXPECT_EQ(updates, 1);  // a fresh profile gets three at once
  EXPECT_EQ(Progress::LeftDailyRewards(), 3);
  EXPECT_EQ(Storage::Get(StringCell::LastPlayed), "2024-03-01");
  // Four races against three rewards: the last call must add no award and must not push the count
  // below zero.
  for (int race = 0; race < 4; ++race) Progress::GetDailyReward();
  ASSERT_EQ(Award::Awards().size(), 3u);
  EXPECT_EQ(Award::Awards()[0].text, "First win");
  EXPECT_EQ(Award::Awards()[1].text, "Second win");
  EXPECT_EQ(Award::Awards()[2].text, "Third win");
  for (const Award& award : Award::Awards()) EXPECT_EQ(award.value, 150);
  EXPECT_EQ(Progress::LeftDailyRewards(), 0);
}

TEST_F(DailyRewardsTest, RefillsOnlyOnTheFirstStartOfADay) {
  // This first load refills too, so an empty callback has to be accepted.
  Progress::LoadDailyRewards("2024-03-01", {});
  Progress::GetDailyReward();
  Progress::StoreDailyRewards();
  EXPECT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 2);

  // Started again the same day: the stored count, no refill (memory forgotten, the store kept).
  Progress::Reset();
  int updates = 0;
  Progress::LoadDailyRewards("2024-03-01", [&] { ++updates; });
  EXPECT_EQ(updates, 0);
  EXPECT_EQ(Progress::LeftDailyRewards(), 2);

  // The next day: three again whatever was left.
  Progress::GetDailyReward();
  Progress::GetDailyReward();
  Progress::StoreDailyRewards();
  Progress::Reset();  // the next start reads the stored count
  // The two remaining rewards were used up, so 0 is stored; a different date sets the count to 3
  // and calls the callback once.
  Progress::LoadDailyRewards("2024-03-02", [&] { ++updates; });
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(Progress::LeftDailyRewards(), 3);
  EXPECT_EQ(Storage::Get(StringCell::LastPlayed), "2024-03-02");
}

// Only the shape is checked, as in 2024-03-01, because the day itself depends on when the test
// runs.
TEST_F(DailyRewardsTest, TodayIsALocalDate) {
  std::string today = Progress::Today();
  ASSERT_EQ(today.size(), 10u);
  EXPECT_EQ(today[4], '-');
  EXPECT_EQ(today[7], '-');
}

}  // namespace
}  // namespace vk::game

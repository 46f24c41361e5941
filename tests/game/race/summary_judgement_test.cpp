/*
 * Checks how a finished run is judged: each test puts the selected section's record, ghost time,
 * medals or the daily win count into a known state, calls SummaryJudgement::Judge with the run's
 * seconds and medal times, and reads both the returned Result and what changed in Progress and the
 * award list. That state is shared and static, so it has to be set before Judge is called. The
 * ghost save and the record sound come in as callbacks, so the tests can count calls or report a
 * failed save without files or audio.
 */
#include "game/race/summary_judgement.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/persistence/storage.h"
#include "tests/game/progression/progression_fixture.h"

namespace vk::game {
namespace {

using testing::ProgressionFixture;

// Medal times (ms) of the fixture's section: bronze, silver, gold, platinum.
constexpr std::array<int32_t, 4> kTimes = {100000, 90000, 80005, 70000};

class SummaryJudgementTest : public ProgressionFixture {
 protected:
  // Three daily wins are left before each test, so a first run also earns "First win 150", unless
  // the test sets another count.
  void SetUp() override {
    ProgressionFixture::SetUp();
    Select(2, 0, 1);  // map 2 (first group), Downhill, section B
    Progress::SetLeftDailyRewardsCount(3);
  }
  // Gives each award as its text and value in list order, so comparing the result also checks the
  // order in which the awards were given.
  static std::vector<std::string> AwardTexts() {
    std::vector<std::string> texts;
    for (const Award& a : Award::Awards()) texts.push_back(a.text + " " + std::to_string(a.value));
    return texts;
  }
  // Stands for a ghost save that succeeds; tests that care about the save pass their own callback.
  static bool Saved() { return true; }
};

struct MedalCase {
  const char* name;
  float seconds;
  // One bit for each medal: bit 0 bronze, bit 1 silver, bit 2 gold, bit 3 platinum. 0b0011 is
  // bronze and silver.
  uint8_t heldBefore;
  // The best medal of this run alone: 0 for none, 1 for bronze, up to 4 for platinum.
  int image;
  uint8_t heldAfter;
  std::vector<std::string> awards;  // after "Completed" and the daily win
};

class MedalRules : public SummaryJudgementTest, public ::testing::WithParamInterface<MedalCase> {};

TEST_P(MedalRules, MedalsByCutScoresAndTheImageOfThisRun) {
  const MedalCase& c = GetParam();
  Progress::CurrentSection().medal.content = c.heldBefore;
  SummaryJudgement::Result r = SummaryJudgement::Judge(c.seconds, kTimes, Saved);
  EXPECT_EQ(r.medalImage, c.image);
  EXPECT_EQ(Progress::CurrentSection().medal.content, c.heldAfter);
  std::vector<std::string> expected = {"Completed 200", "First win 150"};
  expected.insert(expected.end(), c.awards.begin(), c.awards.end());
  EXPECT_EQ(AwardTexts(), expected);
}

// Times are compared in whole hundredths, and a run earns each medal whose time it meets. 95 s is
// 9500: within bronze's 10000 but over silver's 9000, so the image is 1 even with all four held.
// 100.01 s is 10001, just over bronze.
INSTANTIATE_TEST_SUITE_P(
    Cases, MedalRules,
    ::testing::Values(
        // 80.005 s is 8000.5 hundredths, cut half to even to 8000: equal to the run's 8000 earns gold.
        MedalCase{"GoldAtEqualHundredths", 80.0f, 0, 3, 0b0111, {"Bronze medal 250", "Silver medal 300", "Gold medal 350"}},
        MedalCase{"OneMillisecondSlowerStillEqualHundredths", 80.004f, 0, 3, 0b0111,
                  {"Bronze medal 250", "Silver medal 300", "Gold medal 350"}},
        MedalCase{"HeldMedalsGiveNothingAgain", 80.0f, 0b0011, 3, 0b0111, {"Gold medal 350"}},
        MedalCase{"ImageIsThisRunOnly", 95.0f, 0b1111, 1, 0b1111, {}},
        MedalCase{"AllFour", 69.0f, 0, 4, 0b1111,
                  {"Bronze medal 250", "Silver medal 300", "Gold medal 350", "Platinum medal 400"}},
        MedalCase{"TooSlowForAny", 100.01f, 0, 0, 0, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// A medal time of zero can't be met, so a section without times leaves the medals as they were.
TEST_F(SummaryJudgementTest, SectionWithoutMedalTimesAwardsNoMedal) {
  SummaryJudgement::Result r = SummaryJudgement::Judge(50.0f, {0, 0, 0, 0}, Saved);
  EXPECT_EQ(r.medalImage, 0);
  EXPECT_EQ(Progress::CurrentSection().medal.content, 0);
}

// Records are in milliseconds, index 0 for Simple physics and 1 for Advanced. A run of 80.0 s
// equals 80000 and must be strictly faster to count.
TEST_F(SummaryJudgementTest, EqualRecordIsNotNewAndShowsTheOldRecord) {
  Progress::CurrentSection().record = {80000, 0};
  int sounds = 0;
  SummaryJudgement::Result r = SummaryJudgement::Judge(80.0f, kTimes, Saved, [&] { ++sounds; });
  EXPECT_FALSE(r.newRecord);
  EXPECT_EQ(r.recordText, "01:20.00");
  EXPECT_EQ(Progress::CurrentSection().record[0], 80000);
  EXPECT_EQ(sounds, 0);
}

TEST_F(SummaryJudgementTest, FasterRunIsANewRecordWithItsSound) {
  Progress::CurrentSection().record = {80000, 0};
  int sounds = 0;
  SummaryJudgement::Result r = SummaryJudgement::Judge(79.99f, kTimes, Saved, [&] { ++sounds; });
  EXPECT_TRUE(r.newRecord);
  EXPECT_EQ(r.recordText, "New record!");
  EXPECT_EQ(r.timeText, "01:19.99");
  EXPECT_EQ(Progress::CurrentSection().record[0], 79990);
  EXPECT_EQ(sounds, 1);
}

// A record of 0 means none yet in that mode. The 90 s run is therefore new for Simple, although
// Advanced holds 50 s, and the Advanced entry must stay untouched.
TEST_F(SummaryJudgementTest, FirstRunOfAModeIsAlwaysNewEvenWhenTheOtherModeIsFaster) {
  Progress::CurrentSection().record = {0, 50000};  // only an Advanced record, and faster
  Preference::physics = Preference::Physics::Simple;
  SummaryJudgement::Result r = SummaryJudgement::Judge(90.0f, kTimes, Saved);
  EXPECT_TRUE(r.newRecord);
  EXPECT_EQ(Progress::CurrentSection().record[0], 90000);
  EXPECT_EQ(Progress::CurrentSection().record[1], 50000);
}

// The section has one ghost time for both modes, judged apart from the record: 80 s loses to the
// 70 s record but beats the 90 s ghost.
TEST_F(SummaryJudgementTest, RunSlowerThanItsRecordButFasterThanTheGhostReplacesTheGhost) {
  Progress::CurrentSection().record = {70000, 0};
  Progress::CurrentSection().ghostTime = 90000;  // recorded in the other mode
  int saves = 0;
  SummaryJudgement::Result r = SummaryJudgement::Judge(80.0f, kTimes, [&] { return ++saves, true; });
  EXPECT_FALSE(r.newRecord);
  EXPECT_TRUE(r.ghostSaved);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(Progress::CurrentSection().ghostTime, 80000);
}

// The save callback must not run for a slower run, as it would replace the faster ghost. When the
// callback returns false, the ghost time stays 0, so no time is noted without a ghost behind it.
TEST_F(SummaryJudgementTest, SlowerThanTheGhostOrNothingRecordedKeepsTheGhostTime) {
  Progress::CurrentSection().ghostTime = 70000;
  int saves = 0;
  SummaryJudgement::Result slower = SummaryJudgement::Judge(80.0f, kTimes, [&] { return ++saves, true; });
  EXPECT_FALSE(slower.ghostSaved);
  EXPECT_EQ(saves, 0);
  Progress::CurrentSection().ghostTime = 0;
  SummaryJudgement::Result empty = SummaryJudgement::Judge(80.0f, kTimes, [] { return false; });
  EXPECT_FALSE(empty.ghostSaved);
  EXPECT_EQ(Progress::CurrentSection().ghostTime, 0);
}

// The third group's base awards are 300 for completing and 400 for bronze, giving 1200 and 1600
// after the factor of four; the daily win stays at 150.
TEST_F(SummaryJudgementTest, FullRouteMultipliesTheSetAwardsByFourButNotTheDailyWin) {
  Select(15, 1, 3);  // map 15 (third group), Hillclimb, full route
  Progress::SetLeftDailyRewardsCount(3);
  SummaryJudgement::Judge(95.0f, kTimes, Saved);
  EXPECT_EQ(AwardTexts(), (std::vector<std::string>{"Completed 1200", "First win 150", "Bronze medal 1600"}));
}

TEST_F(SummaryJudgementTest, DailyWinsComeFirstSecondThirdThenStop) {
  Progress::SetLeftDailyRewardsCount(3);
  std::vector<std::string> wins;
  for (int race = 0; race < 4; ++race) {
    Award::ClearAwards();  // as each race's start does
    SummaryJudgement::Judge(120.0f, kTimes, Saved);
    for (const Award& a : Award::Awards()) {
      // At 120 s no medal is earned, so this only has to drop "Completed".
      if (a.text.find("win") != std::string::npos) wins.push_back(a.text);
    }
  }
  EXPECT_EQ(wins, (std::vector<std::string>{"First win", "Second win", "Third win"}));
  EXPECT_EQ(Progress::LeftDailyRewards(), 0);
}

TEST_F(SummaryJudgementTest, CreditsCashAndExperienceAlikeAndSavesTheRecord) {
  // A negative payment adds cash, so the run starts from 100. With no daily win left it earns 200
  // + 250 + 300 = 750, added to cash and experience alike.
  Progress::Pay(-100);
  Progress::SetExp(2000);
  Progress::SetLeftDailyRewardsCount(0);
  SummaryJudgement::Result r = SummaryJudgement::Judge(85.0f, kTimes, Saved);  // completed + bronze + silver
  // The result keeps the experience from before the award, not the new total of 2750.
  EXPECT_EQ(r.exp.original, 2000);
  EXPECT_EQ(r.exp.level, 1);
  EXPECT_EQ(Progress::Cash(), 100 + 750);
  EXPECT_EQ(Storage::Get(IntCell::Cash), 850);
  EXPECT_EQ(Progress::GetExp(), 2750);
  // The stored record text holds the new record and the medals (memory forgotten, the store kept).
  Progress::Reset();
  Progress::Load();
  Select(2, 0, 1);
  EXPECT_EQ(Progress::CurrentSection().record[0], 85000);
  EXPECT_EQ(Progress::CurrentSection().medal.content, 0b0011);
}

}  // namespace
}  // namespace vk::game

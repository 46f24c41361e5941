/*
 * Checks the race clock from its text format up to a running component. Timer holds the time in
 * float seconds, gives the score in whole milliseconds and shows hundredths, so the tests cover
 * the rounding between these units. The last test drives a Timer through a Runtime, where it moves
 * only after Launch, before Stop and while the time scale isn't zero.
 */
#include "game/race/timer.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace vk::game {
namespace {

struct ClockCase {
  float seconds;
  const char* text;
};

class ClockText : public ::testing::TestWithParam<ClockCase> {};

TEST_P(ClockText, ReadsAsMinutesSecondsHundredths) {
  EXPECT_EQ(Timer::ConvertSecondsToMinutes(GetParam().seconds), GetParam().text);
}

// The time is rounded to hundredths before it is split into parts, so a carry reaches the minutes:
// 59.996 s becomes 6000 hundredths and reads 01:00.00, not 00:60.00.
INSTANTIATE_TEST_SUITE_P(Times, ClockText,
                         ::testing::Values(ClockCase{0.0f, "00:00.00"},        //
                                           ClockCase{60.0f, "01:00.00"},       // a whole minute
                                           ClockCase{59.994f, "00:59.99"},     // rounds down
                                           ClockCase{59.996f, "01:00.00"},     // hundredths never read 100
                                           ClockCase{83.456f, "01:23.46"},     //
                                           ClockCase{6000.0f, "100:00.00"},    // minutes grow past two digits
                                           ClockCase{9.05f, "00:09.05"},       // leading zeros
                                           ClockCase{0.125f, "00:00.12"}));    // a half goes to the even neighbour

// Scores are milliseconds: 83456 is 83.456 s, rounded to 83.46.
TEST(Timer, ScoreConvertsToSecondsAtTwoDecimalsAndToClockText) {
  EXPECT_FLOAT_EQ(Timer::ConvertScoreToSeconds(83456), 83.46f);
  EXPECT_EQ(Timer::ConvertScoreToMinutes(83456), "01:23.46");
  EXPECT_EQ(Timer::ConvertScoreToMinutes(59996), "01:00.00");
  EXPECT_EQ(Timer::ConvertScoreToMinutes(0), "00:00.00");
}

// The parts come smallest first, and the one called milliseconds holds hundredths: 46, 23, 1 is 60
// + 23 + 0.46 = 83.46 s.
TEST(Timer, ClockFromPartsAndBackToANumber) {
  Timer::Clock clock(46, 23, 1);
  EXPECT_EQ(clock.ToString(), "01:23.46");
  EXPECT_NEAR(clock.ToNumber(), 83.46f, 1e-4f);
  clock.Set(59.996f);
  EXPECT_EQ(clock.minutes, 1);
  EXPECT_EQ(clock.seconds, 0);
  EXPECT_EQ(clock.milliseconds, 0);
}

TEST(Timer, StepsAddExactlyTwentyMillisecondsWithoutDrift) {
  // An hour and a half of steps: a naive float sum would be off by far more than a millisecond.
  float t = 0.0f;
  // These are 270000 steps of 20 ms, 5400 s in all. Above 4096 s neighbouring floats lie about
  // 0.0005 s apart, so a plain sum would round at each step.
  for (int i = 0; i < 50 * 60 * 90; ++i) t = Timer::Advance(t);
  Timer timer;
  timer.time = t;
  EXPECT_EQ(timer.GetScore(), 90 * 60 * 1000);
  EXPECT_EQ(timer.GetTimeInMinutes().ToString(), "90:00.00");
}

// Adding works on a stopped timer too: 1500 ms and 0.25 s give 1750 ms.
TEST(Timer, AddScoreAndAddTimeMoveTheTime) {
  Timer timer;
  EXPECT_FALSE(timer.Running());
  timer.AddScore(1500);
  timer.AddTime(0.25f);
  EXPECT_EQ(timer.GetScore(), 1750);
  timer.Launch();
  EXPECT_TRUE(timer.Running());
  timer.Stop();
  EXPECT_FALSE(timer.Running());
}

TEST(Timer, RunsOnlyBetweenLaunchAndStopAndStandsWhilePaused) {
  engine::Runtime runtime;
  // The fixed step equals the frame length, so each frame adds one 20 ms step and 50 frames make
  // 1000 ms.
  engine::Time::SetFixedDeltaTime(0.02f);
  Timer& timer = engine::GameObject::Create("Timer").AddComponent<Timer>();
  auto frames = [&](int n) {
    for (int i = 0; i < n; ++i) runtime.Frame(0.02f);
  };
  frames(10);
  EXPECT_EQ(timer.GetScore(), 0);  // stands until "Go"
  timer.Launch();
  frames(50);
  EXPECT_EQ(timer.GetScore(), 1000);
  engine::Time::SetTimeScale(0.0f);
  frames(50);
  EXPECT_EQ(timer.GetScore(), 1000);
  // The time scale is static, so it is put back to 1 for the 25 frames that add the last 500 ms
  // and for whatever runs later.
  engine::Time::SetTimeScale(1.0f);
  frames(25);
  timer.Stop();
  frames(25);
  EXPECT_EQ(timer.GetScore(), 1500);
  EXPECT_EQ(timer.GetTimeInMinutes().ToString(), "00:01.50");
}

}  // namespace
}  // namespace vk::game

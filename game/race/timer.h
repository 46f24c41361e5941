#pragma once
// The race clock: whole milliseconds counted in physics steps of 0.02 s, and the clock text
// minutes ":" seconds "." hundredths used wherever the game shows a time.
//
// The clock stands when made, runs from "Go" (Launch) and stands again at the finish (Stop). While the
// game is paused no physics step runs, so it stands then too. Each step adds exactly 20 ms and rounds to
// whole milliseconds (half to even), so float error never accumulates over a long route.

#include <cstdint>
#include <string>

#include "engine/scene/component.h"

namespace vk::game {

class Timer : public engine::Behaviour<Timer> {
 public:
  // A time split for display. Despite its name, `milliseconds` holds hundredths (0 to 99).
  class Clock {
   public:
    Clock() = default;
    explicit Clock(float seconds) { Set(seconds); }
    Clock(int32_t hundredths, int32_t seconds, int32_t minutes)
        : milliseconds(hundredths), seconds(seconds), minutes(minutes) {}

    // Refills in place: the time rounded half to even to whole hundredths, then split.
    void Set(float seconds);
    float ToNumber() const;
    // "mm:ss.hh"; minutes grow past two digits ("100:00.00" for 6000 s).
    std::string ToString() const;

    int32_t milliseconds = 0;
    int32_t seconds = 0;
    int32_t minutes = 0;
  };

  void Launch() { stop = false; }
  void Stop() { stop = true; }
  bool Running() const { return !stop; }
  void AddTime(float seconds) { time += seconds; }
  void AddScore(int32_t score) { time += static_cast<float>(score) / 1000.0f; }
  // The time in whole milliseconds, rounded half to even.
  int32_t GetScore() const;
  float GetTimeInSeconds() const { return time; }
  // The reused clock, refilled from the time.
  const Clock& GetTimeInMinutes();

  // score / 1000 rounded half to even at two decimals.
  static float ConvertScoreToSeconds(int32_t score);
  static std::string ConvertSecondsToMinutes(float seconds);
  static std::string ConvertScoreToMinutes(int32_t score);

  // One clock step: +0.02 s, rounded to whole milliseconds. Exposed for the headless tools.
  static float Advance(float time);

  float time = 0.0f;
  bool stop = true;

 protected:
  void FixedUpdate() override;

 private:
  Clock clock;
};

}  // namespace vk::game

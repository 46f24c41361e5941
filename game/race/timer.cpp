/*
 * Advances the race time by one fixed step per FixedUpdate until stop is set, and converts times
 * and scores into clock text. Every conversion to text goes through Clock, so all displayed times
 * round alike.
 */
#include "game/race/timer.h"

#include <cstdio>

#include "engine/core/rounding.h"
#include "game/config/engine.h"

namespace vk::game {

void Timer::Clock::Set(float t) {
  // Halves to even on the float's own value, widened to double so the product is exact enough.
  int64_t h = engine::RoundHalfEvenToInt(static_cast<double>(t) * Engine::Time::visibleDecimals);
  if (h < 0) h = 0;  // times are never negative in the game
  // h counts hundredths, and so does the milliseconds field: 8346 splits into 1, 23 and 46, shown
  // as 01:23.46.
  minutes = static_cast<int32_t>(h / 6000);
  seconds = static_cast<int32_t>((h / 100) % 60);
  milliseconds = static_cast<int32_t>(h % 100);
}

float Timer::Clock::ToNumber() const {
  return static_cast<float>(milliseconds) * 0.01f + static_cast<float>(seconds) + static_cast<float>(minutes) * 60.0f;
}

std::string Timer::Clock::ToString() const {
  char text[48];
  std::snprintf(text, sizeof text, "%02d:%02d.%02d", minutes, seconds, milliseconds);
  return text;
}

int32_t Timer::GetScore() const {
  return static_cast<int32_t>(engine::RoundHalfEvenToInt(static_cast<double>(time) * Engine::Time::decimals));
}

const Timer::Clock& Timer::GetTimeInMinutes() {
  // The returned reference is to the shared clock member, which the next call overwrites.
  clock.Set(time);
  return clock;
}

float Timer::ConvertScoreToSeconds(int32_t score) {
  // Rounds to hundredths before Clock sees the value: 83456 becomes 83.46.
  return static_cast<float>(engine::RoundHalfEvenDecimals(static_cast<double>(score) / 1000.0, 2));
}

std::string Timer::ConvertSecondsToMinutes(float seconds) { return Clock(seconds).ToString(); }

std::string Timer::ConvertScoreToMinutes(int32_t score) {
  return ConvertSecondsToMinutes(ConvertScoreToSeconds(score));
}

float Timer::Advance(float t) {
  double next = static_cast<double>(t) + static_cast<double>(Engine::fixedDeltaTime);
  // Rounding after every step keeps float error from building up over a long race.
  return static_cast<float>(engine::RoundHalfEven(next * Engine::Time::decimals) / Engine::Time::decimals);
}

void Timer::FixedUpdate() {
  if (!stop) time = Advance(time);
}

}  // namespace vk::game

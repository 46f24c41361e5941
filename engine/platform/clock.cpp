/*
 * Converts local calendar fields to time points and formats the installed clock's time as local
 * text. LocalText reads through Now, so it also throws while no clock is installed.
 */
#include "engine/platform/clock.h"

#include <ctime>
#include <stdexcept>

namespace vk::engine {

IClock::TimePoint SetClock::Local(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  local.tm_isdst = -1;  // let the time zone say
  // mktime normalises fields beyond their range: 32 January becomes 1 February.
  return std::chrono::system_clock::from_time_t(std::mktime(&local));
}

IClock::TimePoint Clock::Now() {
  if (current_ == nullptr) throw std::logic_error("engine::Clock is read before the composition root wired it");
  return current_->Now();
}

std::string Clock::LocalText(const char* format) {
  std::time_t now = std::chrono::system_clock::to_time_t(Now());
  std::tm local{};
  localtime_r(&now, &local);
  char text[64];
  // strftime returns 0 when the text and its terminator exceed 64 bytes, which gives an empty
  // string.
  size_t length = std::strftime(text, sizeof text, format, &local);
  return std::string(text, length);
}

}  // namespace vk::engine

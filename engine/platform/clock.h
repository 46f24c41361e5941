#pragma once
// The wall clock: today's date and the time of day, for daily rewards, run dates and backup names.
// Nothing in the simulation reads it (gameplay counts physics steps). The composition root installs the
// system clock; tests install a SetClock to put the date where a behaviour shows (across midnight).

#include <chrono>
#include <string>

namespace vk::engine {

class IClock {
 public:
  using TimePoint = std::chrono::system_clock::time_point;

  virtual ~IClock() = default;
  virtual TimePoint Now() const = 0;
};

// The machine's clock.
class SystemClock : public IClock {
 public:
  TimePoint Now() const override { return std::chrono::system_clock::now(); }
};

// A clock that shows what it was set to until it is set again or advanced.
class SetClock : public IClock {
 public:
  explicit SetClock(TimePoint now = {}) : now_(now) {}
  // The given local date and time of day (as the machine's time zone reads it).
  static TimePoint Local(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

  TimePoint Now() const override { return now_; }
  void Set(TimePoint now) { now_ = now; }
  void Advance(std::chrono::seconds by) { now_ += by; }

 private:
  TimePoint now_;
};

// The process's clock, as wired. Reading it before the composition root installed one is a programming
// error: it throws std::logic_error with a fixed message.
class Clock {
 public:
  static void Install(IClock* clock) { current_ = clock; }  // not owned; null uninstalls
  static bool IsInstalled() { return current_ != nullptr; }
  static IClock::TimePoint Now();
  // Now in local time through strftime: LocalText("%Y-%m-%d") is today's date.
  static std::string LocalText(const char* format);
  static std::string Today() { return LocalText("%Y-%m-%d"); }

 private:
  static inline IClock* current_ = nullptr;
};

}  // namespace vk::engine

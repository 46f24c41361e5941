#pragma once
// Process-wide logging to standard error. The level is warning (headless runs and tests stay quiet) until
// SetLevel, or SetLevelFromEnvironment, which the composition root calls: VK_LOG_LEVEL is one of error,
// warning, info, debug.

#include <functional>
#include <sstream>
#include <string>
#include <string_view>

namespace vk::engine {

enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

class Log {
 public:
  static void SetLevel(LogLevel level) { level_ = level; }
  static void SetLevelFromEnvironment();
  static LogLevel Level() { return level_; }
  static bool Enabled(LogLevel level) { return level <= Level(); }
  static void Write(LogLevel level, std::string_view message);
  // Tests capture lines by replacing the sink; an empty function restores standard error.
  static void SetSink(std::function<void(LogLevel, std::string_view)> sink);

  template <class... Args>
  static void Error(const Args&... args) { Emit(LogLevel::Error, args...); }
  template <class... Args>
  static void Warning(const Args&... args) { Emit(LogLevel::Warning, args...); }
  template <class... Args>
  static void Info(const Args&... args) { Emit(LogLevel::Info, args...); }
  template <class... Args>
  static void Debug(const Args&... args) { Emit(LogLevel::Debug, args...); }

 private:
  static inline LogLevel level_ = LogLevel::Warning;
  static inline std::function<void(LogLevel, std::string_view)> sink_;

  template <class... Args>
  static void Emit(LogLevel level, const Args&... args) {
    if (!Enabled(level)) return;
    std::ostringstream out;
    (out << ... << args);
    Write(level, out.str());
  }
};

}  // namespace vk::engine

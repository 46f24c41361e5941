#pragma once

#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace vk::server {

// Ordered from least to most verbose; a logger writes every line at or below its level.
enum class LogLevel { Error = 0, Warning = 1, Info = 2, Debug = 3 };

std::optional<LogLevel> ParseLogLevel(std::string_view text);

// The message with every control character and backslash written as \xNN, so that nothing a
// client sends (a path, an address, a field name) can end a log line or start a forged one.
std::string EscapeForLog(std::string_view message);

// Timestamped lines on one stream, one line per message (see EscapeForLog), safe to use from every request thread. Callers never pass
// passwords, tokens, the shared secret or raw form bodies here.
class Logger {
public:
  explicit Logger(LogLevel level, std::FILE* out = stderr);

  bool Enabled(LogLevel level) const { return level <= this->level; }
  void Write(LogLevel level, std::string_view message);

  void Error(std::string_view message) { Write(LogLevel::Error, message); }
  void Warning(std::string_view message) { Write(LogLevel::Warning, message); }
  void Info(std::string_view message) { Write(LogLevel::Info, message); }
  void Debug(std::string_view message) { Write(LogLevel::Debug, message); }

private:
  LogLevel level;
  std::FILE* out;
  std::mutex mutex;
};

}  // namespace vk::server

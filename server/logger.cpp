/*
 * Formats each message as a single stamped line on one stdio stream and parses level names from
 * text. Write drops lines above the logger's level, builds the stamp and escaped text in locals,
 * and takes the mutex just for the print and flush, so threads wait for the stream and not for the
 * formatting.
 */
#include "server/logger.h"

#include <chrono>
#include <ctime>

namespace vk::server {

namespace {

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Error: return "error";
    case LogLevel::Warning: return "warning";
    case LogLevel::Info: return "info";
    case LogLevel::Debug: return "debug";
  }
  return "?";
}

}  // namespace

std::string EscapeForLog(std::string_view message) {
  std::string out;
  out.reserve(message.size());
  for (const char c : message) {
    const auto byte = static_cast<unsigned char>(c);
    // The backslash is escaped too, which keeps the output unambiguous: a real line feed becomes
    // \x0a, while those four characters typed by a client become \x5cx0a.
    if (byte < 0x20 || byte == 0x7F || c == '\\') {
      static constexpr char hex[] = "0123456789abcdef";
      out += "\\x";
      out.push_back(hex[byte >> 4]);
      out.push_back(hex[byte & 15]);
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::optional<LogLevel> ParseLogLevel(std::string_view text) {
  if (text == "error") return LogLevel::Error;
  if (text == "warning") return LogLevel::Warning;
  if (text == "info") return LogLevel::Info;
  if (text == "debug") return LogLevel::Debug;
  return std::nullopt;
}

Logger::Logger(LogLevel level, std::FILE* out) : level(level), out(out) {}

void Logger::Write(LogLevel lineLevel, std::string_view message) {
  if (!Enabled(lineLevel)) return;
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  // gmtime_r fills the caller's struct; gmtime would share a static one between threads, and the
  // lock is not held yet.
  gmtime_r(&seconds, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  const std::string text = EscapeForLog(message);
  std::lock_guard lock(mutex);
  std::fprintf(out, "%s.%03dZ %s %.*s\n", stamp, static_cast<int>(millis), LevelName(lineLevel),
               static_cast<int>(text.size()), text.data());
  std::fflush(out);
}

}  // namespace vk::server

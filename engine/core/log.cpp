/*
 * Picks the log threshold from VK_LOG_LEVEL and delivers finished lines to the sink or to standard
 * error. The threshold is tested in Emit, before a line is formatted, so a direct call to Write
 * prints whatever its level.
 */
#include "engine/core/log.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace vk::engine {
namespace {

LogLevel LevelFromEnvironment() {
  // Matching is exact and case-sensitive: "Debug" or an unset variable gives Warning.
  const char* text = std::getenv("VK_LOG_LEVEL");
  if (text == nullptr) return LogLevel::Warning;
  if (std::strcmp(text, "error") == 0) return LogLevel::Error;
  if (std::strcmp(text, "info") == 0) return LogLevel::Info;
  if (std::strcmp(text, "debug") == 0) return LogLevel::Debug;
  return LogLevel::Warning;
}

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

void Log::SetLevelFromEnvironment() { level_ = LevelFromEnvironment(); }
void Log::SetSink(std::function<void(LogLevel, std::string_view)> sink) { sink_ = std::move(sink); }

void Log::Write(LogLevel level, std::string_view message) {
  if (sink_) {
    sink_(level, message);
    return;
  }
  // A string_view need not end in a zero byte, so the length is passed as the precision.
  std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

}  // namespace vk::engine

// vellimorsk online-check: tells the player whether the online settings can be used, and why not.

#include <cstdio>
#include <string>
#include <vector>

#include "game/config/command.h"
#include "game/online/online_settings.h"

namespace vk::game {

namespace {

// Returns 2 when arguments are given, 0 when the settings are usable and 1 when they are not, so a
// caller can tell a wrong call from settings that need work.
int RunOnlineCheck(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "online-check takes no arguments\n");
    return 2;
  }
  const std::filesystem::path file = OnlineSettings::DefaultConfigFile();
  const OnlineSettings settings = OnlineSettings::Load();
  std::printf("config file: %s\n", file.empty() ? "(none: HOME is not set)" : file.c_str());
  std::printf("origin: %s\n", settings.origin.empty() ? "(not set)" : settings.origin.c_str());
  // The secret itself is never printed.
  std::printf("secret: %s\n", settings.secret.empty() ? "(not set)" : "set");
  // %g drops trailing zeros, so the default of 12.0f prints as "timeout: 12 s". A refused timeout
  // is not shown here, only in the problem lines below.
  std::printf("timeout: %g s\n", static_cast<double>(settings.connectionTimeout));
  std::printf("CA file: %s\n", settings.caFile.empty() ? "(the system's)" : settings.caFile.c_str());
  // Loading goes on after a bad value, so several problems can be listed in one run.
  for (const std::string& problem : settings.problems) std::printf("problem: %s\n", problem.c_str());
  std::printf("%s\n", settings.Usable() ? "online requests can be made" : "online requests are off");
  return settings.Usable() ? 0 : 1;
}

}  // namespace

}  // namespace vk::game

VK_COMMAND(online_check, "online-check", "", "check the online settings (server origin, secret, timeout)",
           vk::game::RunOnlineCheck);

#pragma once
// Where the game's web server is and the secret shared with it. Read from the config file
// $XDG_CONFIG_HOME/vellimorsk/online.conf (default ~/.config/vellimorsk/online.conf; the variable
// VELLIMORSK_ONLINE_CONFIG names another file), one "name = value" a line, '#' starts a comment:
//
//   origin = https://vellimorsk.example.org
//   secret = <the 12-character secret of the build>
//   timeout = 12            # seconds until a request is given up (real time)
//   ca_file = /etc/ssl/vellimorsk-ca.pem   # trust this CA instead of the system's
//
// Each may be overridden by the environment: VELLIMORSK_ONLINE_ORIGIN, VELLIMORSK_ONLINE_SECRET,
// VELLIMORSK_ONLINE_TIMEOUT, VELLIMORSK_ONLINE_CA_FILE. Nothing has a built-in value: without an origin
// and a secret every request ends as a lost connection and the reason is logged.
//
// The origin must be https://, except on loopback (localhost, 127.x.x.x, [::1]) where http:// is
// allowed for a local test server. It holds a scheme, a host and an optional port, nothing else.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vk::game {

struct OnlineSettings {
  static constexpr const char* configVariable = "VELLIMORSK_ONLINE_CONFIG";
  static constexpr const char* originVariable = "VELLIMORSK_ONLINE_ORIGIN";
  static constexpr const char* secretVariable = "VELLIMORSK_ONLINE_SECRET";
  static constexpr const char* timeoutVariable = "VELLIMORSK_ONLINE_TIMEOUT";
  static constexpr const char* caFileVariable = "VELLIMORSK_ONLINE_CA_FILE";
  static constexpr float defaultTimeout = 12.0f;

  // Normalised: lower-case scheme and host, no trailing '/'.
  std::string origin;
  std::string secret;
  float connectionTimeout = defaultTimeout;
  std::string caFile;
  // Why requests cannot be made with these settings; empty when they can. Never holds the secret.
  std::vector<std::string> problems;
  // Neither an origin nor a secret was given anywhere: the player has not set up online play, which is
  // normal for offline play rather than a fault.
  bool notSetUp = false;

  bool Usable() const { return problems.empty() && !origin.empty() && !secret.empty(); }

  using Environment = std::function<const char*(const char*)>;

  // The file (missing is fine) and then the environment; every problem found is in `problems`.
  static OnlineSettings Load(const std::filesystem::path& configFile, const Environment& environment);
  // The default file (or the one VELLIMORSK_ONLINE_CONFIG names) and the process environment.
  static OnlineSettings Load();
  // Settings given directly (tools and tests), checked like loaded ones.
  static OnlineSettings Make(std::string_view origin, std::string_view secret, float timeout = defaultTimeout,
                             std::string_view caFile = {});

  // $XDG_CONFIG_HOME/vellimorsk, or ~/.config/vellimorsk (relative XDG values are ignored, as XDG says).
  static std::filesystem::path ResolveUserConfigFolder(const char* xdgConfigHome, const char* home);
  static std::filesystem::path UserConfigFolder();
  static std::filesystem::path DefaultConfigFile();

  // The normalised origin, or nothing with `problem` filled.
  static std::optional<std::string> CheckOrigin(std::string_view origin, std::string& problem);
  static bool IsLoopbackHost(std::string_view host);
};

}  // namespace vk::game

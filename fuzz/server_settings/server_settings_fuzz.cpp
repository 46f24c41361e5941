// The server's settings over any command line and secret file. The input is the secret file's
// bytes, a NUL, then one argument a line. Parsing succeeds or throws SettingsError naming the
// problem; what it accepts holds a non-empty secret and either both TLS files or neither.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "server/server_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string secretPath = "/tmp/vk-fuzz-secret-" + std::to_string(getpid());
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find('\0');
  const std::string_view secret = input.substr(0, split);
  std::vector<std::string> arguments;
  if (split != std::string_view::npos) {
    std::string_view rest = input.substr(split + 1);
    while (!rest.empty()) {
      const std::size_t end = rest.find('\n');
      arguments.emplace_back(rest.substr(0, end));
      rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    }
  }
  std::ofstream(secretPath, std::ios::binary | std::ios::trunc) << secret;
  const auto environment = [](const char* name) -> const char* {
    return std::string_view(name) == "VELLIMORSK_SERVER_SECRET_FILE" ? secretPath.c_str() : nullptr;
  };
  try {
    const auto settings = vk::server::ServerSettings::Parse(arguments, environment);
    if (settings.helpRequested) return 0;
    if (settings.secret.empty()) std::abort();
    if (settings.tlsCertificate.empty() != settings.tlsKey.empty()) std::abort();
    if (settings.listenPort < 0 || settings.listenPort > 65535 || settings.threads < 0) std::abort();  // 0: chosen at start
  } catch (const vk::server::SettingsError&) {
  }
  return 0;
}

// The player's online.conf, damaged in any way: loading never throws, and settings it calls usable
// have an origin it accepts again and a secret.

#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "game/online/online_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = "/tmp/vk-fuzz-online-" + std::to_string(getpid()) + ".conf";
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                static_cast<std::streamsize>(size));
  const auto settings = vk::game::OnlineSettings::Load(path, [](const char*) -> const char* { return nullptr; });
  if (settings.Usable()) {
    std::string problem;
    if (!vk::game::OnlineSettings::CheckOrigin(settings.origin, problem) || settings.secret.empty()) std::abort();
  }
  return 0;
}

// Any byte string given to the ghost reader is read or refused with GhostFileError; a stream that reads
// must write back to a stream that reads to the same ghost.

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/ghost/ghost_file.h"

namespace {

bool SameBits(const vk::game::GhostFile& a, const vk::game::GhostFile& b) {
  auto bits = [](float f) { return std::bit_cast<uint32_t>(f); };
  if (bits(a.timeScale) != bits(b.timeScale) || bits(a.speedScale) != bits(b.speedScale) || !(a.car == b.car) ||
      a.route.size() != b.route.size()) {
    return false;
  }
  for (size_t i = 0; i < a.route.size(); ++i) {
    const auto& x = a.route[i];
    const auto& y = b.route[i];
    if (bits(x.posX) != bits(y.posX) || bits(x.posY) != bits(y.posY) || bits(x.posZ) != bits(y.posZ) ||
        bits(x.rotX) != bits(y.rotX) || bits(x.rotY) != bits(y.rotY) || bits(x.rotZ) != bits(y.rotZ) ||
        bits(x.rotW) != bits(y.rotW) || bits(x.wheelY) != bits(y.wheelY)) {
      return false;
    }
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vk::game::GhostFile file;
  try {
    file = vk::game::GhostFile::FromBytes(std::span<const uint8_t>(data, size));
  } catch (const vk::game::GhostFileError&) {
    return 0;
  }
  std::vector<uint8_t> written = file.ToBytes();
  if (!SameBits(vk::game::GhostFile::FromBytes(written), file)) std::abort();
  return 0;
}

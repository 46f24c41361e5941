#pragma once
// A ghost file as one JSON object, for players and tools:
//   {"timeScale": f, "speedScale": f, "car": {"id": s, "upgrade": n},
//    "route": [[posX, posY, posZ, rotX, rotY, rotZ, rotW, wheelY], ...]}
// Floats are printed with the fewest digits that read back to the same single-precision value; the
// non-finite values JSON has no number for are written as the strings "NaN", "Infinity", "-Infinity".
// A null car id prints as null.

#include <stdexcept>
#include <string>
#include <string_view>

#include "game/ghost/ghost_file.h"

namespace vk::game {

class GhostFileJson {
 public:
  static std::string ToJson(const GhostFile& file);
  // Throws std::runtime_error naming the missing or malformed member.
  static GhostFile FromJson(std::string_view json);
};

}  // namespace vk::game

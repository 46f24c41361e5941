#pragma once
// A land's look on the world's render settings: by day its sky gradient, ambient light and fog; by night
// the night rule (black fog from 0 to 40, ambient intensity 0.5, the night sky). The race applies it when
// it sets up the land; the `shot` command and the map previews in the game use it too.

#include "game/race/land_info.h"

namespace vk::game {

class LandLook {
 public:
  static constexpr float nightFogEnd = 40.0f;
  // How far beyond the end of a day land's fog a camera sees: nearer, its far plane would cut hills and
  // rocks that still show through the haze.
  static constexpr float farBeyondFog = 50.0f;
  static void Apply(const LandInfo& land);
};

}  // namespace vk::game

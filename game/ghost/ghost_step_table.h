#pragma once
// The replay's step table: how many physics steps each replayed segment of a ghost lasts, as a cycle
// of whole counts whose average is ten times the replay time scale. A ghost slowed by 1.15 replays its
// segments as 12, 11, 12, 11, ... steps instead of 10.

#include <array>
#include <cstdint>

#include "game/car/car_info.h"
#include "game/progression/preference.h"

namespace vk::game {

class GhostStepTable {
 public:
  // The longest cycle an 8-bit length can hold; a time scale whose cycle would be longer (more than two
  // decimals after the medal multiplier, which no shipped file or option gives) keeps its first 255
  // entries, so its average is off by less than one step in 255.
  static constexpr int maxEntries = 255;

  // The table for a file's time scale under a ghost option: Silver and Gold slow the ghost by the
  // direction's medal multiplier first. Arithmetic is single precision, as the table's values depend on it.
  static GhostStepTable UpdateDelays(float timeScale, Preference::CarGhost option, MapType mapType);
  // The same for a time scale already multiplied.
  static GhostStepTable ForTimeScale(float timeScale);

  uint8_t Amount() const { return updateDelaysAmount; }
  uint8_t operator[](int index) const { return updateDelays[static_cast<size_t>(index)]; }
  // The position after `index` in the cycle.
  int Next(int index) const { return index + 1 >= updateDelaysAmount ? 0 : index + 1; }

 private:
  std::array<uint8_t, maxEntries> updateDelays{10};
  uint8_t updateDelaysAmount = 1;
};

}  // namespace vk::game

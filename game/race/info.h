#pragma once
// The race selection, filled by the menus before the race scene loads and kept across scene loads.
// Derived values read the map records through Library::stock, which must be set.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/car/car_info.h"
#include "game/progression/award.h"
#include "game/race/map_info.h"

namespace vk::game {

class Info {
 public:
  static inline int32_t map = 0;                 // index in Stock::maps, display order 0..20
  static inline MapType mapType = MapType::Downhill;
  static inline int32_t mapSection = 0;          // 0 A, 1 B, 2 C, 3 the full route
  static inline bool freeRide = false;
  static inline const std::array<std::string, 2> mapTypesNames = {"DOWNHILL", "HILLCLIMB"};
  static inline std::vector<Award> awards;       // granted during the current race
  static inline CarInfo carInfo;

  static constexpr int32_t lastMap = 20;

  static int32_t MapUniqueId();
  static int32_t GetMapUniqueId(int32_t mapIndex);
  static int32_t MapId() { return GetSectionUniqueId(MapUniqueId(), static_cast<int>(mapType), mapSection); }
  static int32_t GetSectionUniqueId(int32_t mapUniqueId, int mapType, int mapSection) {
    return mapUniqueId * 8 + mapType * 4 + mapSection + 1;
  }
  // Build index of a map scene; both directions share it.
  static int32_t MapSceneId() { return GetMapSceneId(map, mapSection); }
  static constexpr int32_t GetMapSceneId(int32_t mapIndex, int32_t section) { return mapIndex * 4 + section + 2; }

  static bool IsDownhill() { return mapType == MapType::Downhill; }
  static bool IsLastSection() { return mapSection == 3; }
  static bool IsNight();
  static const class LandInfo& LandInfo();
  static const MapInfo::Section& Section();
  // The map asset's name, then D or U, then A, B, C or F.
  static std::string MapName();

  static bool IsNextMapExists() { return !(mapSection == 3 && map >= lastMap); }
  // Moves to the next section to play: Downhill A B C F then the next map's A; Hillclimb C B A F then the
  // next map's C. The full route of the last map stays.
  static void GetNextMap();

  // Back to the start-up selection (tests).
  static void Reset();

 private:
  static const MapInfo& SelectedMap();
};

}  // namespace vk::game

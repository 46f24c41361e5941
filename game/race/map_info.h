#pragma once
// One map: its stable id, its land, the two directions with their four sections and medal times, and the
// asset name its scenes, road line, previews and ghost files are named after. Read from
// data/maps/<asset>.json, listed in display order by data/maps/index.json.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/car/car_info.h"
#include "game/race/land_info.h"

namespace vk::game {

class MapInfo {
 public:
  class Section {
   public:
    // Bronze, silver, gold, platinum in milliseconds; zeros until medal times are generated.
    std::array<int32_t, 4> times = {0, 0, 0, 0};
  };

  class Type {
   public:
    Section sectionA;
    Section sectionB;
    Section sectionC;
    Section fullRoute;

    // 0, 1, 2 give A, B, C; any other id the full route.
    const Section& GetSectionById(int id) const;
    Section& GetSectionById(int id);
    // The section of Info.mapSection.
    const Section& SelectedSection() const;
  };

  int32_t uniqueId = 0;
  std::string name;       // shown to the player
  std::string assetName;  // names the map's files ("Map01"); Info.MapName starts with it
  std::vector<std::string> previews;  // packed-folder paths of the section pictures, A B C F
  LandInfo landInfo;
  Type downhill;
  Type uphill;

  // uphill for any non-zero mapType, else downhill.
  const Type& GetType(int mapType) const;
  const Type& GetType(MapType mapType) const { return GetType(static_cast<int>(mapType)); }
  // The type of Info.mapType.
  const Type& SelectedType() const;

  // The section letters in section order, and the letter of a section id (F for the full route).
  static constexpr std::array<char, 4> sectionLetters = {'A', 'B', 'C', 'F'};
  static char SectionLetter(int id) { return id >= 0 && id < 3 ? sectionLetters[id] : 'F'; }

  // Throws MapDataError naming the map and the field. `land` is the record named by its "land" field.
  static MapInfo FromJson(const nlohmann::json& json, const std::string& assetName, const LandInfo& land);
  // The generated medal times (medals/<asset>.json of the packed folder, made with the built-in ghosts
  // by the content build) in place of the record's own: {"downhill": {"A": [bronze, silver, gold,
  // platinum], ...}, "hillclimb": {...}}. A missing file leaves the times as they are. Throws
  // MapDataError for a damaged file or times that do not fall from bronze to platinum.
  void ReadMedalTimes(const std::filesystem::path& file);
};

}  // namespace vk::game

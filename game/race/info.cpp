/*
 * Looks the static race selection up in the Stock's map records and steps it on to the next
 * section, throwing when no Stock is registered or the index is outside its maps.
 */
#include "game/race/info.h"

#include <stdexcept>

#include "game/race/library.h"
#include "game/race/stock.h"

namespace vk::game {

const MapInfo& Info::SelectedMap() {
  if (Library::stock == nullptr) throw std::logic_error("Info needs the map records: no Stock is registered");
  const auto& maps = Library::stock->maps;
  if (map < 0 || static_cast<size_t>(map) >= maps.size()) throw std::out_of_range("Info.map is not a map of the Stock");
  return maps[static_cast<size_t>(map)];
}

int32_t Info::MapUniqueId() { return SelectedMap().uniqueId; }

// Works for a map other than the selected one. A negative index turns into a huge size_t, so at()
// throws for it as well.
int32_t Info::GetMapUniqueId(int32_t mapIndex) {
  if (Library::stock == nullptr) throw std::logic_error("Info needs the map records: no Stock is registered");
  return Library::stock->maps.at(static_cast<size_t>(mapIndex)).uniqueId;
}

bool Info::IsNight() { return SelectedMap().landInfo.night; }

const LandInfo& Info::LandInfo() { return SelectedMap().landInfo; }

const MapInfo::Section& Info::Section() { return SelectedMap().GetType(mapType).GetSectionById(mapSection); }

std::string Info::MapName() {
  std::string name = SelectedMap().assetName;
  name += IsDownhill() ? 'D' : 'U';
  name += MapInfo::SectionLetter(mapSection);
  return name;
}

void Info::GetNextMap() {
  if (mapSection == 3) {
    if (map + 1 > lastMap) return;
    ++map;
    mapSection = IsDownhill() ? 0 : 2;
  } else if (IsDownhill()) {
    ++mapSection;
  } else {
    // Counts down and wraps to the full route after A: 2, 1, 0, 3. From 3 the branch above starts
    // the next map at 2.
    mapSection = mapSection == 0 ? 3 : mapSection - 1;
  }
}

void Info::Reset() {
  map = 0;
  mapType = MapType::Downhill;
  mapSection = 0;
  freeRide = false;
  awards.clear();
  carInfo = CarInfo();
}

}  // namespace vk::game

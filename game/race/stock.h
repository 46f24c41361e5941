#pragma once
// Every car and map record, in the menu and race scenes. When created it loads the records from the
// packed folder (unless they were given) and registers itself in Library::stock.

#include <filesystem>
#include <vector>

#include "engine/scene/component.h"
#include "game/car/car_info.h"
#include "game/race/map_info.h"

namespace vk::game {

class Stock : public engine::Behaviour<Stock> {
 public:
  static constexpr size_t mapCount = 21;

  std::vector<CarInfo> cars;
  std::vector<MapInfo> maps;  // display order

  const MapInfo& SelectedMap() const;

  // The map records of a data folder: maps/index.json lists the assets in display order, each
  // maps/<asset>.json names its land in lands/<land>.json. Throws MapDataError for a missing or damaged
  // record and for unique ids used twice.
  static std::vector<MapInfo> LoadMaps(const std::filesystem::path& dataFolder);
  // The folder LoadMaps reads in the game: $VK_DATA_DIR or the packed folder.
  static std::filesystem::path DataFolder();

 protected:
  void Awake() override;
  void OnDestroy() override;
};

}  // namespace vk::game

/*
 * Loads the map and car records and publishes them through Library::stock while the component
 * lives. LoadMaps follows the order in the index, reading each map's record, land and medal times,
 * and the resulting positions are what Info::map selects by. Any bad record throws, so no partial
 * list is returned.
 */
#include "game/race/stock.h"

#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "game/car/car_data_folder.h"
#include "game/race/info.h"
#include "game/race/library.h"

namespace vk::game {
namespace {

nlohmann::json ReadJson(const std::filesystem::path& file, const char* what) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MapDataError(std::string("cannot read the ") + what + " " + file.string());
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw MapDataError(file.string() + " is not valid JSON: " + e.what());
  }
}

}  // namespace

// The checked access throws std::out_of_range for a bad selection; a negative index becomes huge
// in the cast and is caught too.
const MapInfo& Stock::SelectedMap() const { return maps.at(static_cast<size_t>(Info::map)); }

std::filesystem::path Stock::DataFolder() { return CarDataFolder::Path(); }

std::vector<MapInfo> Stock::LoadMaps(const std::filesystem::path& dataFolder) {
  const auto index = ReadJson(dataFolder / "maps" / "index.json", "map index");
  auto order = index.find("order");
  if (order == index.end() || !order->is_array()) throw MapDataError("maps/index.json: \"order\" must list the maps");
  // Maps that name the same land share one loaded record, so each land file is read once per call.
  std::map<std::string, LandInfo> lands;
  std::vector<MapInfo> maps;
  std::set<int32_t> ids;
  for (const auto& entry : *order) {
    if (!entry.is_string()) throw MapDataError("maps/index.json: \"order\" must hold map names");
    const std::string asset = entry.get<std::string>();
    const auto json = ReadJson(dataFolder / "maps" / (asset + ".json"), "map record");
    auto land = json.find("land");
    if (land == json.end() || !land->is_string()) throw MapDataError("map \"" + asset + "\": \"land\" must name a land");
    const std::string landId = land->get<std::string>();
    auto known = lands.find(landId);
    if (known == lands.end()) {
      known = lands.emplace(landId, LandInfo::Load(dataFolder / "lands" / (landId + ".json"))).first;
    }
    MapInfo map = MapInfo::FromJson(json, asset, known->second);
    map.ReadMedalTimes(dataFolder / "medals" / (asset + ".json"));
    // insert reports false for an id already in the set, which exposes the duplicate.
    if (!ids.insert(map.uniqueId).second) {
      throw MapDataError("map \"" + asset + "\": the unique id " + std::to_string(map.uniqueId) + " is used twice");
    }
    maps.push_back(std::move(map));
  }
  return maps;
}

void Stock::Awake() {
  if (maps.empty()) maps = LoadMaps(DataFolder());
  if (cars.empty()) cars = CarInfo::LoadAll(CarDataFolder::CarsFolder());
  Library::stock = this;
}

void Stock::OnDestroy() {
  // Another Stock may have registered since; its registration must survive this one's destruction.
  if (Library::stock == this) Library::stock = nullptr;
}

}  // namespace vk::game

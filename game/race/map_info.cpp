/*
 * Builds a MapInfo from its JSON record and later lays generated medal times over it. FromJson
 * checks the id and name, reads any medal times through ReadType and derives the preview paths.
 * ReadMedalTimes uses ReadType too, but on a copy, and takes the times over only when the whole
 * file has passed. The Selected... methods depend on the global choice in Info, so their answer
 * changes with it.
 */
#include "game/race/map_info.h"

#include <cstdint>

#include <fstream>

#include <nlohmann/json.hpp>

#include "game/race/info.h"

namespace vk::game {

const MapInfo::Section& MapInfo::Type::GetSectionById(int id) const {
  switch (id) {
    case 0: return sectionA;
    case 1: return sectionB;
    case 2: return sectionC;
    default: return fullRoute;
  }
}

MapInfo::Section& MapInfo::Type::GetSectionById(int id) {
  // Reuses the const overload so the id mapping lives in one place. Casting const away is allowed
  // because this object is itself not const.
  return const_cast<Section&>(static_cast<const Type&>(*this).GetSectionById(id));
}

const MapInfo::Section& MapInfo::Type::SelectedSection() const { return GetSectionById(Info::mapSection); }

const MapInfo::Type& MapInfo::GetType(int mapType) const { return mapType != 0 ? uphill : downhill; }

const MapInfo::Type& MapInfo::SelectedType() const { return GetType(static_cast<int>(Info::mapType)); }

namespace {

// Fills in only what the JSON holds: an absent direction or section letter leaves the times
// already in `type`. For a new map those are zeros; for the copy made in ReadMedalTimes they are
// the record's own.
void ReadType(const nlohmann::json& medals, const char* direction, MapInfo::Type& type, const std::string& where) {
  auto it = medals.find(direction);
  if (it == medals.end()) return;  // no medal times yet: four zeros each
  if (!it->is_object()) throw MapDataError(where + ": \"medals." + direction + "\" must be an object");
  for (int s = 0; s < 4; ++s) {
    const std::string letter(1, MapInfo::sectionLetters[static_cast<size_t>(s)]);
    auto times = it->find(letter);
    if (times == it->end()) continue;
    // Gives the path used in messages, such as "medals.downhill.A".
    const std::string field = std::string("medals.") + direction + "." + letter;
    if (!times->is_array() || times->size() != 4) throw MapDataError(where + ": \"" + field + "\" needs four times");
    auto& section = type.GetSectionById(s);
    for (size_t i = 0; i < 4; ++i) {
      const auto& time = (*times)[i];  // unsigned past int64 reads negative: refused too
      if (!time.is_number_integer() || time.get<int64_t>() < 0 || time.get<int64_t>() > INT32_MAX) {
        throw MapDataError(where + ": \"" + field + "\" holds whole milliseconds of 0 or more");
      }
      section.times[i] = (*times)[i].get<int32_t>();
    }
  }
}

}  // namespace

void MapInfo::ReadMedalTimes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return;
  const std::string where = "the medal times " + file.string();
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw MapDataError(where + " are not valid JSON: " + e.what());
  }
  if (!json.is_object()) throw MapDataError(where + ": the file must hold a JSON object");
  // All reading and checking happens on this copy, so an exception leaves the map's own times
  // untouched.
  MapInfo read = *this;
  ReadType(json, "downhill", read.downhill, where);
  ReadType(json, "hillclimb", read.uphill, where);
  for (const Type* type : {&read.downhill, &read.uphill}) {
    for (int s = 0; s < 4; ++s) {
      const auto& t = type->GetSectionById(s).times;
      // Less time is better, so each medal must be strictly faster than the one before: 90000,
      // 80000, 72000, 65000 passes. Four zeros mean no times yet, while a mix such as 90000,
      // 80000, 0, 0 is refused. Times the file did not replace are checked as well, because the
      // test runs over the merged copy.
      bool falling = t[0] > t[1] && t[1] > t[2] && t[2] > t[3] && t[3] > 0;
      bool unset = t[0] == 0 && t[1] == 0 && t[2] == 0 && t[3] == 0;
      if (!falling && !unset) {
        throw MapDataError(where + ": section " + std::string(1, SectionLetter(s)) + " of " +
                           (type == &read.downhill ? "downhill" : "hillclimb") +
                           " needs times falling from bronze to platinum");
      }
    }
  }
  downhill = read.downhill;
  uphill = read.uphill;
}

MapInfo MapInfo::FromJson(const nlohmann::json& json, const std::string& assetName, const LandInfo& land) {
  const std::string where = "map \"" + assetName + "\"";
  if (!json.is_object()) throw MapDataError(where + ": the record must be a JSON object");
  MapInfo map;
  map.assetName = assetName;
  map.landInfo = land;
  try {
    auto id = json.find("uniqueId");
    if (id == json.end() || !id->is_number_integer()) throw MapDataError(where + ": \"uniqueId\" must be a whole number");
    // Compared in 64 bits before narrowing, since 4294967301 would otherwise turn into the id 5.
    if (id->get<int64_t>() > INT32_MAX) throw MapDataError(where + ": \"uniqueId\" is out of range");
    map.uniqueId = id->get<int32_t>();
    if (map.uniqueId <= 0) throw MapDataError(where + ": \"uniqueId\" must be above 0");
    auto name = json.find("name");
    if (name == json.end() || !name->is_string()) throw MapDataError(where + ": \"name\" must be a text");
    map.name = name->get<std::string>();
    // Medals are optional in the record; without them the times stay at zero.
    if (auto medals = json.find("medals"); medals != json.end()) {
      if (!medals->is_object()) throw MapDataError(where + ": \"medals\" must be an object");
      ReadType(*medals, "downhill", map.downhill, where);
      ReadType(*medals, "hillclimb", map.uphill, where);
    }
  } catch (const nlohmann::json::exception& e) {
    throw MapDataError(where + ": " + e.what());
  }
  // Added in section order, so previews[id] belongs to section id: for Map01, previews[3] is
  // maps/Map01/preview_F.png. Only the paths are made here; no file is opened.
  for (char letter : sectionLetters) map.previews.push_back("maps/" + assetName + "/preview_" + letter + ".png");
  return map;
}

}  // namespace vk::game

/*
 * Turns one map's JSON record, and that of the land it names, into a filled MapRecipe, checking
 * ranges and keywords on the way. Load looks the asset up through MapAssets, then reads the map's
 * file, the land's file and last the map's own overrides, which must come after the land's values
 * to replace them. Both records pass through Read and the numeric settings through Number, so a
 * bad file or value stops the load.
 */
#include "content/maps/map_recipe.h"

#include <fstream>

#include <nlohmann/json.hpp>

namespace vk::content {
namespace {

// The parser's own exception is caught so that the error names the file. An empty file ends up
// there too, as it is not valid JSON.
nlohmann::json Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw game::MapDataError("cannot read " + file.string());
  try {
    return nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw game::MapDataError(file.string() + " is not valid JSON: " + e.what());
  }
}

// Both limits are allowed values. A missing field and one of another type, such as the string "5",
// give the same error, while whole numbers pass as well as fractions.
float Number(const nlohmann::json& json, const char* name, float low, float high, const std::string& where) {
  auto it = json.find(name);
  if (it == json.end() || !it->is_number()) throw game::MapDataError(where + ": \"" + name + "\" must be a number");
  float v = it->get<float>();
  if (v < low || v > high) {
    throw game::MapDataError(where + ": \"" + name + "\" must lie in " + std::to_string(low) + ".." + std::to_string(high));
  }
  return v;
}

}  // namespace

std::vector<std::string> MapAssets(const std::filesystem::path& dataFolder) {
  auto index = Read(dataFolder / "maps" / "index.json");
  std::vector<std::string> out;
  for (const auto& e : index.at("order")) out.push_back(e.get<std::string>());
  return out;
}

MapRecipe MapRecipe::Load(const std::filesystem::path& dataFolder, const std::string& asset) {
  MapRecipe r;
  r.asset = asset;
  auto assets = MapAssets(dataFolder);
  // Zero is a real index, so -1 stands for not found. The loop runs to the end, so of an asset
  // listed twice the later place counts: in a, b, a the index of a is 2.
  r.index = -1;
  for (size_t i = 0; i < assets.size(); ++i) {
    if (assets[i] == asset) r.index = static_cast<int>(i);
  }
  if (r.index < 0) throw game::MapDataError("map \"" + asset + "\" is not listed in maps/index.json");
  const std::string where = "map \"" + asset + "\"";
  auto json = Read(dataFolder / "maps" / (asset + ".json"));
  try {
    r.name = json.at("name").get<std::string>();
    r.seed = json.at("seed").get<uint64_t>();
    const auto& road = json.at("road");
    r.climb = Number(road, "climb", 100, 900, where);
    // The range is checked before the cast, which then drops the fraction: 4.9 gives 4 hairpins.
    r.hairpins = static_cast<int>(Number(road, "hairpins", 0, 12, where));
    r.twist = Number(road, "twist", 0.2f, 2.0f, where);
    r.widthMin = Number(road, "widthMin", 4.5f, 12, where);
    // The lower limit is the widthMin just read, so that line must come first: with widthMin 8, a
    // widthMax of 7 is refused. As widthMin ends at 12, the range up to 14 is never empty.
    r.widthMax = Number(road, "widthMax", r.widthMin, 14, where);
    r.camber = Number(road, "camber", 0, 12, where);
    const std::string landId = json.at("land").get<std::string>();
    auto land = Read(dataFolder / "lands" / (landId + ".json"));
    r.land.info = game::LandInfo::FromJson(land, landId);
    const auto& p = land.at("palette");
    auto color = [&](const char* n) { return game::ReadColor(p.at(n), std::string("palette.") + n); };
    r.land.grass = color("grass");
    r.land.grass2 = color("grass2");
    r.land.shoulder = color("shoulder");
    r.land.rock = color("rock");
    r.land.rock2 = color("rock2");
    r.land.snow = color("snow");
    r.land.road = color("road");
    r.land.line = color("line");
    r.land.foliage = color("foliage");
    r.land.trunk = color("trunk");
    r.land.barrier = color("barrier");
    r.land.backdrop = color("backdrop");
    // Water may be left out or null, and hasWater then stays false; the other colours are
    // required.
    if (p.contains("water") && !p.at("water").is_null()) {
      r.land.hasWater = true;
      r.land.water = color("water");
    }
    const std::string barrier = land.at("barrier").get<std::string>();
    if (barrier == "rail") r.land.barrierKind = LandLook::Barrier::Rail;
    else if (barrier == "wall") r.land.barrierKind = LandLook::Barrier::Wall;
    else if (barrier == "snowbank") r.land.barrierKind = LandLook::Barrier::SnowBank;
    else throw game::MapDataError("land \"" + landId + "\": \"barrier\" is rail, wall or snowbank");
    const std::string plants = land.at("vegetation").get<std::string>();
    if (plants == "spruce") r.land.plants = LandLook::Plants::Spruce;
    else if (plants == "pine") r.land.plants = LandLook::Plants::Pine;
    else if (plants == "beech") r.land.plants = LandLook::Plants::Beech;
    else if (plants == "shrub") r.land.plants = LandLook::Plants::Shrub;
    else if (plants == "desert") r.land.plants = LandLook::Plants::Desert;
    else if (plants == "deadwood") r.land.plants = LandLook::Plants::Deadwood;
    else throw game::MapDataError("land \"" + landId + "\": unknown \"vegetation\" " + plants);
    const std::string rocks = land.at("rocks").get<std::string>();
    if (rocks == "boulder") r.land.rocks = LandLook::Rocks::Boulder;
    else if (rocks == "pillar") r.land.rocks = LandLook::Rocks::Pillar;
    else if (rocks == "chalk") r.land.rocks = LandLook::Rocks::Chalk;
    else if (rocks == "ice") r.land.rocks = LandLook::Rocks::Ice;
    else if (rocks == "lava") r.land.rocks = LandLook::Rocks::Lava;
    else throw game::MapDataError("land \"" + landId + "\": unknown \"rocks\" " + rocks);
    const std::string cover = land.at("cover").get<std::string>();
    if (cover == "flowers") r.land.cover = LandLook::Cover::Flowers;
    else if (cover == "ferns") r.land.cover = LandLook::Cover::Ferns;
    else if (cover == "leaves") r.land.cover = LandLook::Cover::Leaves;
    else if (cover == "drygrass") r.land.cover = LandLook::Cover::DryGrass;
    else if (cover == "grass") r.land.cover = LandLook::Cover::Grass;
    else if (cover == "snow") r.land.cover = LandLook::Cover::Snow;
    else if (cover == "embers") r.land.cover = LandLook::Cover::Embers;
    else throw game::MapDataError("land \"" + landId + "\": unknown \"cover\" " + cover);
    // Only a missing strata means false; a value that is not a boolean throws and is reported by
    // the catch below.
    r.land.strata = land.value("strata", false);
    r.land.treeDensity = Number(land, "treeDensity", 0, 1, "land \"" + landId + "\"");
    r.land.rockDensity = Number(land, "rockDensity", 0, 1, "land \"" + landId + "\"");
    r.land.snowLine = Number(land, "snowLine", 0, 5, "land \"" + landId + "\"");
    // A map may set its own snow, woods and rocks within its land's look, so the maps of one land differ.
    if (json.contains("look")) {
      const auto& look = json.at("look");
      if (!look.is_object()) throw game::MapDataError(where + ": \"look\" must be an object");
      for (const auto& [key, value] : look.items()) {
        // A misspelt key such as "snowline" would otherwise be ignored and the land's value used
        // without notice.
        if (key != "snowLine" && key != "treeDensity" && key != "rockDensity") {
          throw game::MapDataError(where + ": \"look\" has no field \"" + key + "\" (snowLine, treeDensity, rockDensity)");
        }
      }
      // Fields the map leaves out keep the land's value: with 0.5 for both densities in the land,
      // a look holding only treeDensity 0.2 gives 0.2 for trees and still 0.5 for rocks.
      if (look.contains("snowLine")) r.land.snowLine = Number(look, "snowLine", 0, 5, where + " look");
      if (look.contains("treeDensity")) r.land.treeDensity = Number(look, "treeDensity", 0, 1, where + " look");
      if (look.contains("rockDensity")) r.land.rockDensity = Number(look, "rockDensity", 0, 1, where + " look");
    }
  } catch (const nlohmann::json::exception& e) {
    // Missing keys and wrong types met through at() and get() arrive here and gain the map's name,
    // even when the value belongs to its land's record.
    throw game::MapDataError(where + ": " + e.what());
  }
  return r;
}

}  // namespace vk::content

/*
 * Turns a land's JSON record into a LandInfo, refusing one with a missing required field or a
 * mistyped or out-of-range value. Load parses the file and hands the result to FromJson, which
 * pulls each required value through Field and checks colours and fog distances on the way. The
 * caller gets no half-filled land: a bad value throws MapDataError before anything is returned.
 * Exceptions of the JSON library are caught and rethrown as MapDataError, so callers handle one
 * type for bad records.
 */
#include "game/race/land_info.h"

#include <cstdint>
#include <fstream>

#include <nlohmann/json.hpp>

namespace vk::game {

engine::Color ReadColor(const nlohmann::json& json, const std::string& field) {
  if (!json.is_array() || (json.size() != 3 && json.size() != 4)) {
    throw MapDataError("\"" + field + "\" must be an array of 3 or 4 numbers");
  }
  // Alpha starts at 1, so three numbers give an opaque colour: [0.2, 0.4, 0.6] becomes (0.2, 0.4,
  // 0.6, 1).
  float c[4] = {0, 0, 0, 1};
  for (size_t i = 0; i < json.size(); ++i) {
    if (!json[i].is_number()) throw MapDataError("\"" + field + "\" must hold numbers only");
    c[i] = json[i].get<float>();
    if (c[i] < 0.0f || c[i] > 1.0f) throw MapDataError("\"" + field + "\" values must lie in 0..1");
  }
  return engine::Color(c[0], c[1], c[2], c[3]);
}

namespace {

// Returns a reference into `json`, which must outlive it. On a value that is not an object find
// gives end(), so a "fog" that is a number is reported as lacking its "color".
const nlohmann::json& Field(const nlohmann::json& json, const char* name, const std::string& where) {
  auto it = json.find(name);
  if (it == json.end()) throw MapDataError(where + ": the field \"" + name + "\" is missing");
  return *it;
}

engine::Vector3 ReadVector(const nlohmann::json& json, const std::string& field) {
  if (!json.is_array() || json.size() != 3 || !json[0].is_number() || !json[1].is_number() || !json[2].is_number()) {
    throw MapDataError("\"" + field + "\" must be an array of 3 numbers");
  }
  return {json[0].get<float>(), json[1].get<float>(), json[2].get<float>()};
}

}  // namespace

LandInfo LandInfo::FromJson(const nlohmann::json& json, const std::string& id) {
  const std::string where = "land \"" + id + "\"";
  if (!json.is_object()) throw MapDataError(where + ": the record must be a JSON object");
  LandInfo land;
  land.id = id;
  try {
    land.name = Field(json, "name", where).get<std::string>();
    land.night = Field(json, "night", where).get<bool>();
    const auto& fog = Field(json, "fog", where);
    land.fog.color = ReadColor(Field(fog, "color", where), "fog.color");
    const auto& distance = Field(fog, "distance", where);
    if (!distance.is_array() || distance.size() != 2) throw MapDataError(where + ": \"fog.distance\" needs start and end");
    for (const auto& d : distance) {  // whole metres that fit: 1e300 or 4294967336 must not wrap
      // A number written with a point or exponent parses as a float, so 65.0 is refused as well.
      // The range is tested in 64 bits because 4294967336 narrowed to int32_t would come out as
      // 40.
      if (!d.is_number_integer() || d.get<int64_t>() < 0 || d.get<int64_t>() > INT32_MAX) {
        throw MapDataError(where + ": \"fog.distance\" holds whole metres from 0 to " + std::to_string(INT32_MAX));
      }
    }
    land.fog.distance = {distance[0].get<int32_t>(), distance[1].get<int32_t>()};
    // An end equal to the start is refused too: [65, 80] passes, [80, 80] does not.
    if (land.fog.distance[0] < 0 || land.fog.distance[1] <= land.fog.distance[0]) {
      throw MapDataError(where + ": \"fog.distance\" must start at 0 or more and end after its start");
    }
    const auto& sky = Field(json, "sky", where);
    land.sky.top = ReadColor(Field(sky, "top", where), "sky.top");
    land.sky.horizon = ReadColor(Field(sky, "horizon", where), "sky.horizon");
    land.sky.ground = ReadColor(Field(sky, "ground", where), "sky.ground");
    land.sky.ambient = ReadColor(Field(sky, "ambient", where), "sky.ambient");
    land.sky.sun = ReadColor(Field(sky, "sun", where), "sky.sun");
    land.sky.sunEuler = ReadVector(Field(sky, "sunEuler", where), "sky.sunEuler");
    // Optional: a record without it gives an empty string, but a value of another type still
    // throws.
    land.photo = json.value("photo", std::string());
  } catch (const nlohmann::json::exception& e) {
    throw MapDataError(where + ": " + e.what());
  }
  return land;
}

LandInfo LandInfo::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw MapDataError("cannot read the land record " + file.string());
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(in);
  } catch (const nlohmann::json::exception& e) {
    throw MapDataError(file.string() + " is not valid JSON: " + e.what());
  }
  // The id is the file name without its extension, so coast.json gives "coast".
  return FromJson(json, file.stem().string());
}

}  // namespace vk::game

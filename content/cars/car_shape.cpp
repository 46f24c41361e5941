/*
 * Reads car shapes from JSON and answers questions about their sections. Load opens a shape file,
 * follows its car name to the matching car record, and FromJson merges the two, taking wheelbase
 * and wheel size from the record and the rest from the shape. Small helpers check fields and put
 * the file and key path into the CarShapeError they throw. The body's sections are kept strictly
 * front to rear, and At relies on that order when it interpolates between them.
 */
#include "content/cars/car_shape.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

namespace vk::content {

using nlohmann::json;

namespace {

const json& Need(const json& object, const char* key, const std::string& where) {
  if (!object.is_object() || !object.contains(key)) throw CarShapeError(where + ": missing \"" + key + "\"");
  return object.at(key);
}

float Number(const json& object, const char* key, const std::string& where) {
  const json& v = Need(object, key, where);
  if (!v.is_number()) throw CarShapeError(where + ": \"" + key + "\" must be a number");
  return v.get<float>();
}

// The fallback covers only a missing key; a value of the wrong type still throws.
float Number(const json& object, const char* key, const std::string& where, float fallback) {
  return object.contains(key) ? Number(object, key, where) : fallback;
}

engine::Vector3 Vec(const json& v, const std::string& where) {
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
    throw CarShapeError(where + " must be three numbers");
  }
  return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) throw CarShapeError(file.string() + ": cannot be read");
  try {
    // The parser's own exception is turned into a CarShapeError that names the file.
    return json::parse(in);
  } catch (const json::parse_error& e) {
    throw CarShapeError(file.string() + ": not valid JSON (" + e.what() + ")");
  }
}

}  // namespace

bool CarShape::Has(const std::string& extra) const {
  return std::find(extras.begin(), extras.end(), extra) != extras.end();
}

// Gives the hull's section at any z by linear interpolation. Beyond either end it returns the end
// section with that section's own z, and a default station if there is no body.
CarShape::Station CarShape::At(float z) const {
  if (body.empty()) return {};
  if (z >= body.front().z) return body.front();
  if (z <= body.back().z) return body.back();
  for (size_t i = 0; i + 1 < body.size(); ++i) {
    const Station& a = body[i];
    const Station& b = body[i + 1];
    if (z <= a.z && z >= b.z) {
      // Fraction of the way from a back to b: for z 0.75 between 1.5 and 0.5 it is 0.75, so tops
      // of 0.8 and 1.0 give 0.95. Equal z would divide by zero, hence the test.
      float t = a.z == b.z ? 0.0f : (a.z - z) / (a.z - b.z);
      return {z, a.bottom + (b.bottom - a.bottom) * t, a.top + (b.top - a.top) * t,
              a.halfWidth + (b.halfWidth - a.halfWidth) * t};
    }
  }
  return body.back();
}

// The text in where names the source in errors and grows with the path, such as .body[2]. Optional
// blocks such as the cabin set their present flag only when the key exists; a block that exists
// must hold its required numbers.
CarShape CarShape::FromJson(const json& j, const json& record, const std::string& where) {
  CarShape s;
  s.car = Need(j, "car", where).get<std::string>();
  s.wheelbase = Number(record, "wheelbase", where + " (car record)");
  s.wheelRadius = Number(Need(record, "wheel", where + " (car record)"), "size", where + " (car record).wheel");
  s.track = Number(j, "track", where);
  s.tyreWidth = Number(j, "tyreWidth", where, 0.2f);

  const json& body = Need(j, "body", where);
  if (!body.is_array() || body.size() < 2) throw CarShapeError(where + ": \"body\" needs two or more sections");
  for (size_t i = 0; i < body.size(); ++i) {
    const json& st = body[i];
    std::string at = where + ".body[" + std::to_string(i) + "]";
    if (!st.is_array() || st.size() != 4) throw CarShapeError(at + " must be [z, bottom, top, halfWidth]");
    Station station{st[0].get<float>(), st[1].get<float>(), st[2].get<float>(), st[3].get<float>()};
    if (station.top <= station.bottom || station.halfWidth <= 0.0f) throw CarShapeError(at + ": an empty section");
    // Two sections at the same z are refused too, so At never meets a span of zero length in a
    // loaded shape.
    if (!s.body.empty() && station.z >= s.body.back().z) throw CarShapeError(at + ": sections run front to rear");
    s.body.push_back(station);
  }

  if (j.contains("cabin")) {
    const json& c = j["cabin"];
    std::string at = where + ".cabin";
    s.cabin.present = true;
    s.cabin.open = c.value("open", false);
    s.cabin.bPillar = c.value("bPillar", false);
    s.cabin.front = Number(c, "front", at);
    s.cabin.rear = Number(c, "rear", at);
    s.cabin.base = Number(c, "base", at);
    s.cabin.baseHalfWidth = Number(c, "baseHalfWidth", at);
    // Missing roof values copy the base ones, which gives upright walls; front, rear and base half
    // width must therefore be read first.
    s.cabin.roofFront = Number(c, "roofFront", at, s.cabin.front);
    s.cabin.roofRear = Number(c, "roofRear", at, s.cabin.rear);
    s.cabin.roof = Number(c, "roof", at);
    s.cabin.roofHalfWidth = Number(c, "roofHalfWidth", at, s.cabin.baseHalfWidth);
  }
  auto lamps = [&](const char* key, Lamps& out) {
    const json& l = Need(j, key, where);
    std::string at = where + "." + key;
    out.round = l.value("round", false);
    out.y = Number(l, "y", at);
    out.x = Number(l, "x", at);
    out.width = Number(l, "width", at);
    out.height = Number(l, "height", at);
  };
  lamps("headlamps", s.headlamps);
  lamps("taillamps", s.taillamps);
  if (j.contains("popUp")) {
    const json& p = j["popUp"];
    std::string at = where + ".popUp";
    s.popUp.present = true;
    // The cast drops the fraction, so 62.7 becomes 62.
    s.popUp.degree = static_cast<int>(Number(p, "degree", at));
    s.popUp.z = Number(p, "z", at);
    s.popUp.y = Number(p, "y", at);
    s.popUp.x = Number(p, "x", at);
    s.popUp.width = Number(p, "width", at);
    s.popUp.length = Number(p, "length", at);
  }
  if (j.contains("wing")) {
    const json& w = j["wing"];
    std::string at = where + ".wing";
    s.wing = {true, Number(w, "z", at), Number(w, "y", at), Number(w, "span", at), Number(w, "chord", at)};
  }
  if (j.contains("bed")) {
    const json& b = j["bed"];
    std::string at = where + ".bed";
    s.bed = {true, Number(b, "front", at), Number(b, "rear", at), Number(b, "floor", at), Number(b, "top", at)};
  }
  if (j.contains("spare")) {
    s.spare = true;
    s.sparePosition = Vec(j["spare"], where + ".spare");
  }
  if (j.contains("extras")) s.extras = j["extras"].get<std::vector<std::string>>();
  if (j.contains("bonnetPosition")) s.bonnetPosition = Vec(j["bonnetPosition"], where + ".bonnetPosition");

  const json& skins = Need(j, "skins", where);
  // An empty list is refused here because the model name below is taken from the first skin.
  if (!skins.is_array() || skins.empty() || skins.size() > maxSkins) {
    throw CarShapeError(where + ": \"skins\" must list 1 to " + std::to_string(maxSkins) + " skins");
  }
  for (size_t i = 0; i < skins.size(); ++i) {
    std::string at = where + ".skins[" + std::to_string(i) + "]";
    Skin skin;
    skin.name = Need(skins[i], "name", at).get<std::string>();
    const json& paint = Need(skins[i], "paint", at);
    if (!paint.is_array() || paint.size() != 3) throw CarShapeError(at + ".paint must hold three colours");
    for (size_t k = 0; k < 3; ++k) {
      engine::Vector3 c = Vec(paint[k], at + ".paint[" + std::to_string(k) + "]");
      skin.paint[k] = {c.x, c.y, c.z};
    }
    s.skins.push_back(skin);
  }
  s.model = s.skins[0].name;
  return s;
}

CarShape CarShape::Load(const std::filesystem::path& data, const std::string& modelFile) {
  std::filesystem::path file = data / "car_models" / modelFile;
  json j = ReadJson(file);
  std::string car = Need(j, "car", file.string()).get<std::string>();
  // The record's file name comes from the shape's car field, so that key is read here before
  // FromJson reads it again.
  json record = ReadJson(data / "cars" / (car + ".json"));
  return FromJson(j, record, file.string());
}

std::vector<CarShape> CarShape::LoadAll(const std::filesystem::path& data) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(data / "car_models")) {
    if (entry.path().extension() == ".json") names.push_back(entry.path().filename().string());
  }
  // Directory order is unspecified, so the names are sorted to give the same list on every run.
  std::sort(names.begin(), names.end());
  std::vector<CarShape> out;
  for (const std::string& n : names) out.push_back(Load(data, n));
  return out;
}

}  // namespace vk::content

/*
 * Turns JSON car records into CarInfo values and refuses a record whose required fields are
 * missing or of the wrong type. LoadAll decides which files to read, Load parses one file, and
 * FromJson walks the parsed value with a Reader that knows the path of each field. Failures in a
 * record's content come out as CarInfoError: the Reader names the field and Load puts the file
 * name in front. No field gets a default, so a record that loads is complete.
 */
#include "game/car/car_info.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <array>
#include <fstream>
#include <sstream>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

namespace vk::game {
namespace {

using nlohmann::json;

// Reads fields while keeping the path to them, so every error names the field.
class Reader {
 public:
  Reader(const json& value, std::string path) : value(value), path(std::move(path)) {}

  // The typed reads all come through here, so a missing field is reported the same way everywhere.
  // A field holding null counts as present and then fails the caller's type check. The reference
  // points into the document.
  const json& Member(const char* name) const {
    if (!value.is_object()) throw CarInfoError(Where() + " must be an object");
    auto it = value.find(name);
    if (it == value.end()) throw CarInfoError("missing field \"" + Child(name) + "\"");
    return *it;
  }
  Reader Object(const char* name) const {
    const json& v = Member(name);
    if (!v.is_object()) throw CarInfoError("field \"" + Child(name) + "\" must be an object");
    return Reader(v, Child(name));
  }
  // Items get indexed paths, so a fault inside one reads like "skins[0].model". Their own types
  // are checked only when they are read.
  std::vector<Reader> Array(const char* name) const {
    const json& v = Member(name);
    if (!v.is_array()) throw CarInfoError("field \"" + Child(name) + "\" must be an array");
    std::vector<Reader> items;
    for (size_t i = 0; i < v.size(); ++i) items.emplace_back(v[i], Child(name) + "[" + std::to_string(i) + "]");
    return items;
  }
  double Number(const char* name) const {
    const json& v = Member(name);
    if (!v.is_number()) throw CarInfoError("field \"" + Child(name) + "\" must be a number");
    return v.get<double>();
  }
  float Float(const char* name) const { return static_cast<float>(Number(name)); }
  // Takes 100 but not 100.0, which the parser stores as floating point. The library keeps
  // non-negative whole numbers unsigned and negative ones signed, so the range is tested in the
  // matching type before the cast.
  int Int(const char* name) const {
    const json& v = Member(name);
    if (!v.is_number_integer()) throw CarInfoError("field \"" + Child(name) + "\" must be a whole number");
    // Refused rather than wrapped: 4294967296 is not 0.
    const bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX)
                                             : v.get<std::int64_t>() >= INT_MIN && v.get<std::int64_t>() <= INT_MAX;
    if (!fits) throw CarInfoError("field \"" + Child(name) + "\" is out of range");
    return v.get<int>();
  }
  std::string Text(const char* name) const {
    const json& v = Member(name);
    if (!v.is_string()) throw CarInfoError("field \"" + Child(name) + "\" must be a text");
    return v.get<std::string>();
  }
  // Compares the text exactly, including case. An unknown value is answered with the table's names
  // in order, such as "expected NaturallyAspirated, Turbo".
  template <class E, size_t N>
  E Enum(const char* name, const std::array<std::pair<const char*, E>, N>& names) const {
    std::string text = Text(name);
    for (const auto& [n, e] : names) {
      if (text == n) return e;
    }
    std::string allowed;
    for (const auto& [n, e] : names) allowed += (allowed.empty() ? "" : ", ") + std::string(n);
    throw CarInfoError("field \"" + Child(name) + "\" has the unknown value \"" + text + "\" (expected " + allowed + ")");
  }
  // Takes the value and its path separately, so it serves a named field as well as an array item,
  // which has no name.
  engine::Vector2 Pair(const json& v, const std::string& where) const {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      throw CarInfoError("field \"" + where + "\" must be a pair of numbers [x, y]");
    }
    return {v[0].get<float>(), v[1].get<float>()};
  }
  engine::Vector2 Vector2(const char* name) const { return Pair(Member(name), Child(name)); }
  std::vector<engine::Vector2> Pairs(const char* name) const {
    std::vector<engine::Vector2> out;
    for (const Reader& item : Array(name)) out.push_back(Pair(item.value, item.path));
    return out;
  }
  engine::Vector3 Vector3(const char* name) const {
    const json& v = Member(name);
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) {
      throw CarInfoError("field \"" + Child(name) + "\" must be three numbers [x, y, z]");
    }
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
  }
  // `rule` is the rest of the sentence after the field's path, such as "must be above 0".
  void Require(bool ok, const char* name, const std::string& rule) const {
    if (!ok) throw CarInfoError("field \"" + Child(name) + "\" " + rule);
  }

  // "size" inside "wheel" becomes "wheel.size"; at the top level, where the path is empty, the
  // name stands alone.
  std::string Child(const char* name) const { return path.empty() ? name : path + "." + name; }
  std::string Where() const { return path.empty() ? "the record" : "field \"" + path + "\""; }

  // A reference, not a copy: the parsed document must outlive the Reader and the Readers made from
  // it. In Load the temporary from json::parse lives until FromJson has returned.
  const json& value;
  std::string path;
};

// The left side is the spelling used in the records. "4WD" needs an underscore in C++, where a
// name cannot begin with a digit.
constexpr std::array<std::pair<const char*, Drivetrain>, 5> kDrivetrains{{
    {"FF", Drivetrain::FF}, {"FR", Drivetrain::FR}, {"MR", Drivetrain::MR}, {"RR", Drivetrain::RR}, {"4WD", Drivetrain::_4WD}}};
constexpr std::array<std::pair<const char*, MotorType>, 2> kMotors{{
    {"NaturallyAspirated", MotorType::NaturallyAspirated}, {"Turbo", MotorType::Turbo}}};
constexpr std::array<std::pair<const char*, MapType>, 2> kMapTypes{{
    {"Downhill", MapType::Downhill}, {"Hillclimb", MapType::Hillclimb}}};
// Read in both directions: by name in FromJson and by value in ToString. A weakness without a row
// here could not be loaded and would print as "Balance".
constexpr std::array<std::pair<const char*, CarWeakness>, 7> kWeaknesses{{
    {"Balance", CarWeakness::Balance}, {"KeiCar", CarWeakness::KeiCar}, {"Turbo", CarWeakness::Turbo},
    {"Size", CarWeakness::Size}, {"Specialist", CarWeakness::Specialist}, {"Brakes", CarWeakness::Brakes},
    {"Turning", CarWeakness::Turning}}};

// The Reader comes with its path, so a bad value is reported as, for example,
// "upgrades[2].stats.maxSpeed".
CarStats ReadStats(const Reader& r) {
  CarStats s;
  s.maxSpeed = r.Float("maxSpeed");
  s.timeTo100 = r.Float("timeTo100");
  s.handling = r.Float("handling");
  s.brake = r.Float("brake");
  // Read as a double, without the narrowing the other stats go through.
  s.acceleration = r.Number("acceleration");
  r.Require(s.maxSpeed > 0.0f, "maxSpeed", "must be above 0");
  r.Require(s.brake >= 0.0f, "brake", "must not be negative");
  r.Require(s.acceleration >= 0.0, "acceleration", "must not be negative");
  return s;
}

}  // namespace

// The order matches the speed thresholds of Car::Assistance: index i is the steering limit at
// threshold i, so the two must be changed together.
float CarInfo::WheelsRotation::operator[](int index) const {
  switch (index) {
    case 0: return max;
    case 1: return firstPhase;
    case 2: return secondPhase;
    case 3: return thirdPhase;
    default: throw std::out_of_range("wheels rotation index " + std::to_string(index) + " is not 0 to 3");
  }
}

// Scales the three phases but never the maximum, which caps them. With max 40, phases 30, 20 and
// 10 and a multiplier of 1.5, the result is 40, 40 (45 capped), 30 and 15.
CarInfo::WheelsRotation CarInfo::WheelsRotation::GetCopy(float multiplier) const {
  return {max, Clamp(firstPhase * multiplier), Clamp(secondPhase * multiplier), Clamp(thirdPhase * multiplier)};
}

// With all phases at the maximum, blending between them gives the same limit at every speed.
CarInfo::WheelsRotation CarInfo::WheelsRotation::GetMax() const { return {max, max, max, max}; }

float CarInfo::WheelsRotation::Clamp(float value) const { return std::min(max, value); }

// A level outside the list falls back to level 0, which is why an empty list has to be refused
// first. The reference points into this CarInfo and is valid only as long as it lives.
const CarStats& CarInfo::CurrentStats(int upgrade) const {
  if (upgrades.empty()) throw CarInfoError("car \"" + id + "\" has no upgrade levels");
  if (upgrade < 0 || static_cast<size_t>(upgrade) >= upgrades.size()) upgrade = 0;
  return upgrades[static_cast<size_t>(upgrade)].stats;
}

// Stops at the first fault, so the order of the reads decides which one is reported. Fields it
// does not ask for are ignored.
CarInfo CarInfo::FromJson(const nlohmann::json& value) {
  Reader r(value, "");
  CarInfo info;
  info.name = r.Text("name");
  info.id = r.Text("id");
  r.Require(!info.id.empty(), "id", "must not be empty");
  info.drivetrain = r.Enum("drivetrain", kDrivetrains);
  info.motor = r.Enum("motor", kMotors);
  Reader wr = r.Object("wheelsRotation");
  info.wheelsRotation = {wr.Float("max"), wr.Float("firstPhase"), wr.Float("secondPhase"), wr.Float("thirdPhase")};
  wr.Require(info.wheelsRotation.max > 0.0f, "max", "must be above 0");
  info.cameraDistanceMultiplier = r.Float("cameraDistanceMultiplier");
  info.damageMultiplier = r.Float("damageMultiplier");
  Reader wheel = r.Object("wheel");
  info.wheel.size = wheel.Float("size");
  wheel.Require(info.wheel.size > 0.0f, "size", "must be above 0");
  info.wheel.center = wheel.Vector3("center");
  Reader sound = r.Object("sound");
  info.sound.clip = sound.Text("clip");
  info.sound.idle = sound.Pairs("idle");
  info.sound.vmax = sound.Pairs("vmax");
  info.sound.gears = sound.Pairs("gears");
  info.sound.slow = sound.Vector2("slow");
  sound.Require(!info.sound.idle.empty(), "idle", "needs at least one pitch ramp");
  sound.Require(!info.sound.vmax.empty(), "vmax", "needs at least one pitch ramp");
  sound.Require(info.sound.gears.size() >= 3, "gears", "needs at least three pitch ramps");
  // Pitches are playback speeds: zero or less would silence the engine.
  auto positive = [](const std::vector<engine::Vector2>& ramps) {
    return std::all_of(ramps.begin(), ramps.end(), [](engine::Vector2 r) { return r.x > 0.0f && r.y > 0.0f; });
  };
  sound.Require(positive(info.sound.idle), "idle", "needs pitches above 0");
  sound.Require(positive(info.sound.vmax), "vmax", "needs pitches above 0");
  sound.Require(positive(info.sound.gears), "gears", "needs pitches above 0");
  // The pitch must really fall: [1.2, 0.8] passes, [0.8, 0.8] does not. With the second above 0,
  // the first is too.
  sound.Require(info.sound.slow.y > 0.0f && info.sound.slow.x > info.sound.slow.y, "slow",
                "must fall from its first pitch to a second one above 0");
  for (const Reader& skin : r.Array("skins")) info.skins.push_back({skin.Text("name"), skin.Text("model")});
  r.Require(!info.skins.empty(), "skins", "needs at least one skin");
  info.mapType = r.Enum("mapType", kMapTypes);
  info.wheelbase = r.Float("wheelbase");
  r.Require(info.wheelbase > 0.0f, "wheelbase", "must be above 0");
  // The position in the array is the upgrade level that CurrentStats takes.
  for (const Reader& u : r.Array("upgrades")) {
    Upgrade upgrade;
    upgrade.price = u.Int("price");
    upgrade.stats = ReadStats(u.Object("stats"));
    Reader ui = u.Object("uiStats");
    upgrade.uiStats = {ui.Float("maxSpeed"), ui.Float("acceleration"), ui.Float("handling"), ui.Float("pts")};
    info.upgrades.push_back(upgrade);
  }
  // Checked after the loop, so a fault inside a level is reported before a wrong number of levels.
  r.Require(info.upgrades.size() == upgradeLevels, "upgrades", "must hold exactly " + std::to_string(upgradeLevels) + " levels");
  info.weakness = r.Enum("weakness", kWeaknesses);
  return info;
}

// Either kind of failure leaves as a CarInfoError with the file in front, such as: car.json: field
// "wheel.size" must be above 0.
CarInfo CarInfo::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CarInfoError("cannot open the car record " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  try {
    return FromJson(json::parse(text.str()));
  } catch (const json::exception& e) {  // a parse error, or a number too large for a double
    throw CarInfoError(file.string() + ": not valid JSON: " + e.what());
  } catch (const CarInfoError& e) {
    throw CarInfoError(file.string() + ": " + e.what());
  }
}

std::vector<CarInfo> CarInfo::LoadAll(const std::filesystem::path& folder) {
  std::error_code error;
  // The error_code form returns false for a path that cannot be examined instead of throwing a
  // filesystem error, so the caller gets a CarInfoError here too.
  if (!std::filesystem::is_directory(folder, error)) throw CarInfoError("no car records folder at " + folder.string());
  std::vector<CarInfo> cars;
  std::filesystem::path index = folder / "index.json";
  if (std::filesystem::exists(index)) {
    std::ifstream in(index, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    json list;
    try {
      list = json::parse(text.str());
    } catch (const json::exception& e) {  // a parse error, or a number too large for a double
      throw CarInfoError(index.string() + ": not valid JSON: " + e.what());
    }
    auto order = list.find("order");
    // find also returns end() when the top level is not an object, so that case gets this message
    // as well.
    if (order == list.end() || !order->is_array()) throw CarInfoError(index.string() + ": field \"order\" must be an array of car ids");
    for (const json& id : *order) {
      if (!id.is_string()) throw CarInfoError(index.string() + ": field \"order\" must hold texts");
      CarInfo car = Load(folder / (id.get<std::string>() + ".json"));
      // Keeps the index entry, the file name and the record's own id the same, so an id from the
      // index is also the one Find matches.
      if (car.id != id.get<std::string>()) {
        throw CarInfoError(index.string() + ": the record for \"" + id.get<std::string>() + "\" has the id \"" + car.id + "\"");
      }
      cars.push_back(std::move(car));
    }
  } else {
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
      if (entry.path().extension() == ".json") cars.push_back(Load(entry.path()));
    }
    // Directory iteration has no fixed order; sorting makes the list the same on each machine.
    std::sort(cars.begin(), cars.end(), [](const CarInfo& a, const CarInfo& b) { return a.id < b.id; });
  }
  // Covers both ways of loading: an id listed twice in the index and two files with the same id.
  // Each pair is compared once, as j starts after i.
  for (size_t i = 0; i < cars.size(); ++i) {
    for (size_t j = i + 1; j < cars.size(); ++j) {
      if (cars[i].id == cars[j].id) throw CarInfoError("two car records share the id \"" + cars[i].id + "\"");
    }
  }
  return cars;
}

// Loads and checks the whole folder on each call, so a broken record of another car makes this
// throw too. Callers that need several cars do better with one LoadAll.
CarInfo CarInfo::Find(const std::filesystem::path& folder, const std::string& id) {
  for (CarInfo& car : LoadAll(folder)) {
    // Moving out is fine because the list is a temporary that ends with this loop.
    if (car.id == id) return std::move(car);
  }
  throw CarInfoError("there is no car \"" + id + "\" in " + folder.string());
}

// Uses the spellings of kMapTypes, so the text can be read back; the motor version below does the
// same with kMotors.
const char* ToString(MapType type) { return type == MapType::Hillclimb ? "Hillclimb" : "Downhill"; }

const char* ToString(MotorType type) { return type == MotorType::Turbo ? "Turbo" : "NaturallyAspirated"; }

const char* ToString(CarWeakness weakness) {
  for (const auto& [name, value] : kWeaknesses) {
    if (value == weakness) return name;
  }
  // Reached only for a value that has no row in the table.
  return "Balance";
}

}  // namespace vk::game

#pragma once
// A car's data record, shipped with the game in data/cars/<id>.json and read with nlohmann-json.
// The driving model reads the motor type, steering limits, wheel size, wheelbase and the stats of the
// current upgrade; the garage and menus read the rest.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "game/car/car_stats.h"
#include "game/car/motor_type.h"

namespace vk::game {

// A car record or catalogue that cannot be read: names the file and the field.
class CarInfoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

enum class Drivetrain { FF = 0, FR = 1, MR = 2, RR = 3, _4WD = 4 };
// The route direction a car is sold for.
enum class MapType { Downhill = 0, Hillclimb = 1 };
enum class CarWeakness { Balance = 0, KeiCar = 1, Turbo = 2, Size = 3, Specialist = 4, Brakes = 5, Turning = 6 };

class CarInfo {
 public:
  // Steering-angle limits in degrees: the widest angle, and the angles at 50, 100 and 300 km/h.
  struct WheelsRotation {
    float max = 45.0f;
    float firstPhase = 24.0f;
    float secondPhase = 12.0f;
    float thirdPhase = 6.0f;

    // [0] max, [1] firstPhase, [2] secondPhase, [3] thirdPhase.
    float operator[](int index) const;
    // Same max, each phase times multiplier but no wider than max.
    WheelsRotation GetCopy(float multiplier) const;
    // Every value equal to max.
    WheelsRotation GetMax() const;
    float Clamp(float value) const;
  };

  struct Wheel {
    float size = 0.33f;  // radius in metres
    engine::Vector3 center;
  };

  // Engine clip and its pitch tables: x the start pitch, y the end pitch of each ramp.
  struct Sound {
    std::string clip;
    std::vector<engine::Vector2> idle;
    std::vector<engine::Vector2> vmax;
    std::vector<engine::Vector2> gears;
    engine::Vector2 slow;
  };

  struct Skin {
    std::string name;
    std::string model;
  };

  struct UIStats {
    float maxSpeed = 0.0f;
    float acceleration = 0.0f;
    float handling = 0.0f;
    float pts = 0.0f;
  };

  struct Upgrade {
    int price = 0;
    CarStats stats;
    UIStats uiStats;
  };

  std::string name;
  std::string id;
  Drivetrain drivetrain = Drivetrain::FR;
  MotorType motor = MotorType::NaturallyAspirated;
  WheelsRotation wheelsRotation;
  float cameraDistanceMultiplier = 1.0f;
  float damageMultiplier = 1.0f;
  Wheel wheel;
  Sound sound;
  std::vector<Skin> skins;
  MapType mapType = MapType::Downhill;
  float wheelbase = 2.5f;
  std::vector<Upgrade> upgrades;
  CarWeakness weakness = CarWeakness::Balance;

  // The stats of an owned upgrade level; level 0 when the player owns none (or a level out of range).
  const CarStats& CurrentStats(int upgrade) const;

  // Throws CarInfoError naming the field for a missing or mistyped field, or a record that breaks the
  // rules the game relies on (four upgrade levels, three gear pitch ramps, a positive wheelbase...).
  static CarInfo FromJson(const nlohmann::json& json);
  static CarInfo Load(const std::filesystem::path& file);
  // Every car record of a folder (data/cars), in the order of the catalogue's "order" list when the
  // folder has an index.json, else sorted by id.
  static std::vector<CarInfo> LoadAll(const std::filesystem::path& folder);
  // The record with this id from LoadAll's folder; throws CarInfoError when there is none.
  static CarInfo Find(const std::filesystem::path& folder, const std::string& id);

  static constexpr int upgradeLevels = 4;
};

const char* ToString(MapType type);
const char* ToString(CarWeakness weakness);

}  // namespace vk::game

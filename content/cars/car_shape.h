#pragma once
// The shape of one car model as the data file data/car_models/<model>.json gives it: body sections along
// the car, the cabin, lamps, optional pop-up lamps, wing, pick-up bed, spare wheel and small extras, and
// the colours of each skin. Wheelbase and wheel size come from the car's own record (data/cars), so the
// model's wheels sit where the driving model expects them.

#include <array>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/vector3.h"
#include "game/config/engine.h"

namespace vk::content {

class CarShapeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct CarShape {
  using Rgb = std::array<float, 3>;

  // One cross-section of the lower body: z along the car, bottom and top heights, half width.
  struct Station {
    float z = 0, bottom = 0, top = 0, halfWidth = 0;
  };
  struct Cabin {
    bool present = false;
    bool open = false;  // a roadster: windscreen and cockpit only
    float front = 0, roofFront = 0, roofRear = 0, rear = 0;
    float base = 0, roof = 0, baseHalfWidth = 0, roofHalfWidth = 0;
    bool bPillar = false;
  };
  struct Lamps {
    bool round = false;
    float y = 0, x = 0, width = 0, height = 0;
  };
  struct PopUp {
    bool present = false;
    int degree = 0;
    float z = 0, y = 0, x = 0, width = 0, length = 0;
  };
  struct Wing {
    bool present = false;
    float z = 0, y = 0, span = 0, chord = 0;
  };
  struct Bed {
    bool present = false;
    float front = 0, rear = 0, floor = 0, top = 0;
  };
  struct Skin {
    std::string name;           // also the model file's name
    std::array<Rgb, 3> paint{};  // Paint0 body, Paint1 accent, Paint2 rims
  };

  std::string model;  // the first skin's name, lower case
  std::string car;    // id in data/cars
  float wheelbase = 2.5f;
  float wheelRadius = 0.31f;
  float track = 1.45f;  // between the wheels' centres
  float tyreWidth = 0.2f;
  std::vector<Station> body;
  Cabin cabin;
  Lamps headlamps;
  Lamps taillamps;
  PopUp popUp;
  Wing wing;
  Bed bed;
  bool spare = false;
  engine::Vector3 sparePosition;
  std::vector<std::string> extras;
  engine::Vector3 bonnetPosition{0.0f, 0.658f, 0.225f};
  std::vector<Skin> skins;

  bool Has(const std::string& extra) const;
  // The body's section at z, interpolated between the stations.
  Station At(float z) const;

  // Throws CarShapeError naming the file and the field.
  static CarShape FromJson(const nlohmann::json& json, const nlohmann::json& carRecord, const std::string& where);
  // data/car_models/<file> with its car's record from data/cars.
  static CarShape Load(const std::filesystem::path& dataFolder, const std::string& modelFile);
  // Every file of data/car_models, sorted by name.
  static std::vector<CarShape> LoadAll(const std::filesystem::path& dataFolder);

  static constexpr size_t maxSkins = game::Engine::maxSkin;
};

}  // namespace vk::content

#pragma once
// A land's look as the race applies it: night or day, the fog, and the sky and light of its maps.
// Read from data/lands/<id>.json; the generator reads the same records for the land's palette.

#include <array>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/vector3.h"
#include "engine/render/color.h"

namespace vk::game {

class MapDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LandInfo {
 public:
  struct Fog {
    engine::Color color = engine::Color(0.5f, 0.5f, 0.5f, 1.0f);
    // Start and end in metres.
    std::array<int32_t, 2> distance = {65, 80};
  };

  // The day sky and light; a night land uses the race's night sky instead.
  struct Sky {
    engine::Color top = engine::Color(0.25f, 0.45f, 0.8f, 1.0f);
    engine::Color horizon = engine::Color(0.7f, 0.8f, 0.9f, 1.0f);
    engine::Color ground = engine::Color(0.5f, 0.55f, 0.6f, 1.0f);
    engine::Color ambient = engine::Color(0.45f, 0.5f, 0.58f, 1.0f);
    engine::Color sun = engine::Color(1.0f, 0.95f, 0.85f, 1.0f);
    // Euler degrees (pitch, yaw) of the sun's light.
    engine::Vector3 sunEuler = engine::Vector3(45.0f, -40.0f, 0.0f);
  };

  std::string id;    // file name without .json, referenced by the map records
  std::string name;  // shown to the player
  bool night = false;
  Fog fog;
  Sky sky;
  std::string photo;  // picture used by the photo tool

  // Throws MapDataError naming the field for a missing or mistyped one.
  static LandInfo FromJson(const nlohmann::json& json, const std::string& id);
  static LandInfo Load(const std::filesystem::path& file);
};

// Reads an RGBA (or RGB) array of floats 0..1; throws MapDataError naming `field`.
engine::Color ReadColor(const nlohmann::json& json, const std::string& field);

}  // namespace vk::game

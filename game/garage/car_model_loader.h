#pragma once
// Reads a car model file (car_models/<skin>.glb, with its settings in <skin>.json beside it) into a car
// model template: one object per node with its mesh and materials, the pop-up lamps folded on their
// pivot, lamps set to glow by their emission keyword, the translucent variants kept for the ghost.

#include <filesystem>
#include <memory>
#include <stdexcept>

#include "engine/core/vector3.h"

namespace vk::engine {
class Template;
}

namespace vk::game {

class CarModelError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CarModelLoader {
 public:
  // Lamps shine brighter than the file's emission factor (which stops at 1) can say.
  static constexpr float lampGlow = 2.2f;
  static constexpr const char* frontLampMaterial = "FrontLamp";

  struct Loaded {
    std::shared_ptr<engine::Template> model;
    engine::Vector3 bonnetPosition{0.0f, 0.658f, 0.225f};
    int popUpDegree = 0;
  };

  // Throws engine::GltfReadError for a damaged model file and CarModelError for damaged settings.
  static Loaded Load(const std::filesystem::path& file);
};

}  // namespace vk::game

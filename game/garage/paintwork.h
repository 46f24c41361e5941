#pragma once
// A skin's paintable materials in a fixed order: material i takes colour i of the car's saved colours.
// The materials are shared assets, so painting them repaints every model that uses them (garage, race
// and ghost alike).

#include <memory>
#include <string>
#include <vector>

#include "game/progression/progress.h"

namespace vk::engine {
class Material;
}

namespace vk::game {

class Paintwork {
 public:
  using Color = Progress::Car::Color;

  std::vector<std::shared_ptr<engine::Material>> materials;

  // The name of materials[0]; empty without materials.
  std::string PrimaryName() const;
  // For each i below both counts, materials[i] takes colours[i] (8-bit channels become 0 to 1).
  void Set(const std::vector<Color>& colors);
  // One colour per material: the saved one where it exists, else the material's current colour in
  // 8-bit channels. `changed` tells whether any entry came from a material.
  std::vector<Color> GetColorsSave(const std::vector<Color>& colors, bool& changed) const;
};

}  // namespace vk::game

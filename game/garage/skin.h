#pragma once
// One look of a car: its model template, its paintable materials and the bonnet camera's place. Skins
// are shared assets that stay painted with the last colours set.

#include <memory>
#include <string>

#include "engine/core/vector3.h"
#include "game/garage/paintwork.h"

namespace vk::engine {
class Template;
}

namespace vk::game {

class Skin {
 public:
  std::string name;
  // The model template; its root holds the CarModel component.
  std::shared_ptr<engine::Template> model;
  Paintwork paintwork;
  engine::Vector3 bonnetPosition{0.0f, 0.658f, 0.225f};

  // The asset's name in lower case.
  std::string Name() const;
  // Paints the skin with the car's saved colours.
  void Paint(const std::string& carId);
};

}  // namespace vk::game

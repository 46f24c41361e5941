#pragma once
// The race car's brake and reverse lamps: the lit group's material carries the emission keyword, so the
// lamps glow. The driving model asks for a group every step; nothing changes while it stays the same.

#include <memory>

#include "engine/scene/component.h"
#include "game/car/i_car_light.h"

namespace vk::engine {
class Material;
}

namespace vk::game {

class CarLight : public engine::Behaviour<CarLight>, public ICarLight {
 public:
  std::shared_ptr<engine::Material> reverseLights;
  std::shared_ptr<engine::Material> brakeLights;
  Type type = Type::None;

  // Switches the lit group's emission off and the new group's on; nothing when `newType` is lit already.
  void UpdateLights(Type newType);

  Type GetType() const override { return type; }
  void SetType(Type newType) override { UpdateLights(newType); }

 private:
  engine::Material* MaterialOf(Type group) const;
};

}  // namespace vk::game

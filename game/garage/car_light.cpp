/*
 * Moves the emission keyword from one lamp group's material to another, with `type` remembering
 * the lit group so that a repeated request returns early.
 */
#include "game/garage/car_light.h"

#include "engine/render/material.h"

namespace vk::game {

engine::Material* CarLight::MaterialOf(Type group) const {
  switch (group) {
    case Type::Brake:
      return brakeLights.get();
    case Type::Reverse:
      return reverseLights.get();
    case Type::None:
      break;
  }
  // None has no material, so UpdateLights then just switches the old group off.
  return nullptr;
}

void CarLight::UpdateLights(Type newType) {
  if (newType == type) return;
  if (engine::Material* lit = MaterialOf(type)) lit->DisableKeyword(engine::Material::kEmission);
  if (engine::Material* next = MaterialOf(newType)) next->EnableKeyword(engine::Material::kEmission);
  type = newType;
}

}  // namespace vk::game

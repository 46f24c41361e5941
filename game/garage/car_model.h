#pragma once
// The component on the root of every car model template: what the assembly grafts onto the race car's
// skeleton (body, wheels, headlight pivot, collider size) and what the ghost and the garage change on a
// shown copy (translucent materials, no collider).
//
// Material names the assembly looks for: the brake and reverse lamps; a model's translucent variants
// carry the names of the materials they replace.

#include <memory>
#include <vector>

#include "engine/scene/component.h"

namespace vk::engine {
class BoxCollider;
class GameObject;
class Material;
class Renderer;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class CarModel : public engine::Behaviour<CarModel> {
 public:
  static constexpr const char* brakeLampMaterial = "BrakeLamp";
  static constexpr const char* reverseLampMaterial = "ReverseLamp";

  // The pop-up headlight pivot (absent on most cars) and how far it opens, in degrees.
  struct Light {
    engine::Transform* pivot = nullptr;
    int32_t degree = 0;
  };

  // The body's size and centre.
  engine::BoxCollider* collider = nullptr;
  std::vector<engine::Renderer*> renderers;
  // Translucent variants of the model's materials, each named like the material it replaces.
  std::vector<std::shared_ptr<engine::Material>> temporaryMaterials;
  // Its mesh renderer is the body the cameras look at.
  engine::GameObject* body = nullptr;
  // 0 and 1 front, 2 and 3 rear; further entries (a spare wheel) only move with the car.
  std::vector<engine::Transform*> wheels;
  Light light;

  // Every material of every renderer becomes the temporary material of the same name (a material
  // without a variant stays).
  void SwitchToTemporaryMaterials();
  // Removes the collider and this component (a copy shown in the garage or as the ghost).
  void Wipe();
  // The first material of the model's renderers with this name, or nullptr.
  std::shared_ptr<engine::Material> FindMaterial(const char* name) const;

  void RemapReferences(const engine::CloneMap& map) override;
};

// The copy of a transform inside a copied tree (Instantiate), or the transform itself outside it.
engine::Transform* RemapTransform(const engine::CloneMap& map, engine::Transform* transform);

}  // namespace vk::game

/*
 * Looks up and swaps a car model's materials by name, strips a shown copy of its collider and this
 * component, and redirects the component's pointers when its tree is copied.
 */
#include "game/garage/car_model.h"

#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"

namespace vk::game {

void CarModel::SwitchToTemporaryMaterials() {
  for (engine::Renderer* renderer : renderers) {
    if (renderer == nullptr) continue;
    // A copy of the list is edited and handed back whole; materials without a variant keep their
    // slot, so the order stays the same.
    std::vector<std::shared_ptr<engine::Material>> materials = renderer->Materials();
    for (auto& material : materials) {
      if (material == nullptr) continue;
      for (const auto& variant : temporaryMaterials) {
        if (variant != nullptr && variant->Name() == material->Name()) {
          material = variant;
          break;
        }
      }
    }
    renderer->SetMaterials(std::move(materials));
  }
}

void CarModel::Wipe() {
  // The collider goes first, while this component still holds the pointer to it.
  if (collider != nullptr) engine::Destroy(*collider);
  collider = nullptr;
  engine::Destroy(*this);
}

std::shared_ptr<engine::Material> CarModel::FindMaterial(const char* name) const {
  for (engine::Renderer* renderer : renderers) {
    if (renderer == nullptr) continue;
    for (const auto& material : renderer->Materials()) {
      if (material != nullptr && material->Name() == name) return material;
    }
  }
  return nullptr;
}

engine::Transform* RemapTransform(const engine::CloneMap& map, engine::Transform* transform) {
  // The copy map knows objects, not their transforms.
  return transform == nullptr ? nullptr : &map.Remap(&transform->gameObject())->transform();
}

// Without this a copy would go on pointing at the template's parts. The temporary materials are
// not part of the tree and are left alone.
void CarModel::RemapReferences(const engine::CloneMap& map) {
  collider = map.Remap(collider);
  for (auto*& r : renderers) r = map.Remap(r);
  body = map.Remap(body);
  for (auto*& w : wheels) w = RemapTransform(map, w);
  light.pivot = RemapTransform(map, light.pivot);
}

}  // namespace vk::game

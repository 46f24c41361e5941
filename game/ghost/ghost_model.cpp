/*
 * Builds a see-through copy of a recorded car's first skin model, then moves it, turns its wheels
 * and fades it. Create has to succeed first: it fills the object and wheel handles that Place and
 * SetWheels use, and the material list that SetAlpha writes. Handles are looked up on each call,
 * so placing a ghost whose object is gone does nothing.
 */
#include "game/ghost/ghost_model.h"

#include <algorithm>
#include <exception>

#include "engine/core/log.h"
#include "engine/physics/box_collider.h"
#include "engine/render/material.h"
#include "engine/render/renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/scene/transform.h"
#include "game/car/car_info.h"
#include "game/garage/car_model.h"
#include "game/garage/skin.h"
#include "game/garage/skin_library.h"

namespace vk::game {

bool GhostModel::Create(const std::vector<CarInfo>& cars) {
  auto info = std::find_if(cars.begin(), cars.end(), [&](const CarInfo& c) { return c.id == carId; });
  if (info == cars.end()) return false;
  Skin* skin = nullptr;
  try {
    // A skin that throws costs only the ghost: the exception ends here as a warning and a false
    // result.
    skin = &SkinLibrary::Get(*info, 0);
  } catch (const std::exception& e) {
    engine::Log::Warning("the ghost's car ", carId, " has no skin to show: ", e.what());
    return false;
  }
  if (skin->model == nullptr) return false;
  // From here on the scene holds a new object, so a failure has to destroy the copy before
  // returning.
  engine::GameObject& copy = engine::Instantiate(skin->model->Root());
  copy.SetName("Ghost");
  CarModel* model = copy.GetComponent<CarModel>();
  if (model == nullptr) {
    engine::Destroy(copy);
    return false;
  }
  model->SwitchToTemporaryMaterials();
  // Every translucent material gets a copy of its own: the fade is this ghost's alone.
  for (engine::Renderer* renderer : model->renderers) {
    if (renderer == nullptr) continue;
    std::vector<std::shared_ptr<engine::Material>> list = renderer->Materials();
    for (auto& material : list) {
      if (material == nullptr || material->Mode() != engine::Material::RenderMode::Transparent) continue;
      auto own = std::make_shared<engine::Material>(*material);
      // With depth writing on, the car's nearer surfaces hide those drawn later behind them,
      // instead of all layers blending together.
      own->SetInt("_ZWrite", 1);
      own->SetZWrite(true);
      // Pushed together with its alpha, as SetAlpha pairs the two lists by index.
      materials.push_back(own);
      baseAlpha.push_back(own->GetColor().a);
      material = own;
    }
    renderer->SetMaterials(std::move(list));
    // A see-through car casting a solid shadow would give it away as a body.
    renderer->SetShadowCasting(engine::ShadowCastingMode::Off);
  }
  for (size_t i = 0; i < wheels.size() && i < model->wheels.size(); ++i) {
    // Read before Wipe, which leaves the ghost without the CarModel that lists the wheels.
    if (model->wheels[i] != nullptr) wheels[i] = model->wheels[i]->gameObject().Handle();
  }
  model->Wipe();
  object = copy.Handle();
  isSet = true;
  oldTransparency = -1.0f;  // the first SetAlpha always writes
  SetAlpha(0.0f);
  return true;
}

void GhostModel::Destroy() {
  if (engine::GameObject* o = object.Get()) engine::Destroy(*o);
  object.Reset();
  isSet = false;
}

void GhostModel::Place(engine::Vector3 position, engine::Quaternion rotation) {
  if (engine::GameObject* o = object.Get()) {
    o->transform().SetPosition(position);
    o->transform().SetRotation(rotation);
  }
}

void GhostModel::SetWheels(engine::Quaternion front, engine::Quaternion rear) {
  for (size_t i = 0; i < wheels.size(); ++i) {
    if (engine::GameObject* w = wheels[i].Get()) w->transform().SetLocalRotation(i < 2 ? front : rear);
  }
}

void GhostModel::SetAlpha(float alpha) {
  if (alpha == oldTransparency) return;
  oldTransparency = alpha;
  for (size_t i = 0; i < materials.size(); ++i) {
    // Scales from the stored alpha, not the current one, so repeated fades don't compound: a base
    // of 0.4 goes to 0.2 at 0.5 and back to 0.4 at 1.
    materials[i]->SetColor(materials[i]->GetColor().WithAlpha(baseAlpha[i] * alpha));
  }
}

}  // namespace vk::game

#include "game/garage/car_creator.h"

#include <stdexcept>

#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/light.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/car/car_info.h"
#include "game/car/wheel.h"
#include "game/config/layer.h"
#include "game/garage/car_light.h"
#include "game/garage/car_model.h"
#include "game/garage/car_template.h"
#include "game/garage/pop_up_headlights.h"
#include "game/garage/skin.h"
#include "game/garage/skin_library.h"
#include "game/garage/wheel_effect.h"

namespace vk::game {

using engine::GameObject;
using engine::Transform;
using engine::Vector3;

CarCreator::CarCreator(const CarInfo& carInfo, CarTemplate& carTemplate, bool night)
    : CarCreator(carInfo, carTemplate, SkinLibrary::CurrentSkin(carInfo), night) {}

CarCreator::CarCreator(const CarInfo& carInfo, CarTemplate& t, Skin& skin, bool night) {
  if (skin.model == nullptr) throw std::logic_error("CarCreator: the skin has no model");
  Transform& frame = *t.frame;

  // 1-2. Paint the skin, then take a working copy of its model where the car stands.
  skin.Paint(carInfo.id);
  GameObject& copy = engine::Instantiate(skin.model->Root());
  copy.transform().SetPosition(frame.Position());
  copy.transform().SetRotation(frame.Rotation());
  CarModel* model = copy.GetComponent<CarModel>();
  if (model == nullptr) throw std::logic_error("CarCreator: the model template has no CarModel");
  // The copy's own box only sizes the body; it must not collide in the frame before it goes.
  if (model->collider != nullptr) model->collider->SetEnabled(false);

  // 3.
  t.rigidBody->SetMass(carMass);

  // 4-6. The body under the models holder, first there (and the holder first under the car), so the car's
  // first mesh renderer is the body's.
  body = model->body;
  if (body != nullptr) {
    body->transform().SetParent(t.models, true);
    body->transform().SetSiblingIndex(0);
    body->SetName("Body");
    float a = body->transform().LocalPosition().z;
    t.pivot = -a;
  }
  t.models->SetSiblingIndex(0);
  if (model->collider != nullptr) {
    // The body box keeps the model's size and centre (relative to the car's frame, where the model sat).
    t.bodyCollider->SetSize(model->collider->Size());
    t.bodyCollider->SetCenter(model->collider->Center());
  }

  // 7. Wheels.
  const float size = carInfo.wheel.size;
  for (size_t i = 0; i < model->wheels.size(); ++i) {
    Transform* wheelObject = model->wheels[i];
    if (wheelObject == nullptr) continue;
    if (i >= 4) {
      wheelObject->SetParent(t.wheelModels, true);
      continue;
    }
    Vector3 p = copy.transform().InverseTransformPoint(wheelObject->Position());
    t.wheelTrack = p.x;
    Wheel& wheel = *t.wheels[i];
    t.wheelsColliders[i]->SetLocalPosition(p);
    if (wheel.model != nullptr && wheel.model != wheelObject && wheel.model->ChildCount() == 0 &&
        wheel.model->gameObject().Components().empty()) {
      engine::Destroy(wheel.model->gameObject());  // the skeleton's empty stand-in
    }
    wheel.model = wheelObject;
    wheel.modelContainer->SetPosition(frame.TransformPoint(p));
    wheelObject->SetParent(wheel.modelContainer, true);
    if (auto* sphere = t.wheelsColliders[i]->gameObject().GetComponent<engine::SphereCollider>()) {
      sphere->SetCenter({-0.25f * p.x, 0.0f, 0.0f});
      sphere->SetRadius(size);
    }
    wheel.radius = size;
    if (i == 2 || i == 3) {
      wheel.effectsContainer->SetPosition(frame.TransformPoint(p));
      const Vector3 ground(0.0f, 0.01f - size, 0.0f);
      GameObject& trail = engine::Instantiate(t.tireTrail->Root(), wheel.effectsContainer);
      trail.transform().SetLocalPosition(ground);
      GameObject& smoke = engine::Instantiate(t.smoke->Root(), wheel.effectsContainer);
      smoke.transform().SetLocalPosition(ground);
      wheel.SetEffects(trail.GetComponent<WheelEffect>(), smoke.GetComponent<WheelEffect>());
    }
  }

  // A model with fewer than four wheels leaves the other wheels without models.
  for (size_t i = model->wheels.size(); i < 4; ++i) {
    Wheel& wheel = *t.wheels[i];
    if (wheel.model != nullptr && wheel.model->ChildCount() == 0 && wheel.model->gameObject().Components().empty()) {
      engine::Destroy(wheel.model->gameObject());
    }
    wheel.model = nullptr;
  }

  // The lamps the driving model switches.
  t.carLight->brakeLights = model->FindMaterial(CarModel::brakeLampMaterial);
  t.carLight->reverseLights = model->FindMaterial(CarModel::reverseLampMaterial);

  // 8. Pop-up headlights.
  if (model->light.pivot != nullptr) {
    model->light.pivot->SetParent(t.models, true);
    popUp = &model->light.pivot->gameObject().AddComponent<PopUpHeadlights>(model->light.degree, night);
  }

  // 9-11.
  Vector3 modelSize = model->collider != nullptr ? model->collider->Size() : Vector3::Zero();
  Vector3 modelCenter = model->collider != nullptr ? model->collider->Center() : Vector3::Zero();
  engine::Destroy(copy);
  t.rigidBody->SetCenterOfMass(Vector3::Zero());
  t.cameraPoint->SetLocalPosition(t.cameraPoint->LocalPosition() * (2.0f * carInfo.cameraDistanceMultiplier - 1.0f));

  // 12. The night headlight.
  if (night && t.spotLight != nullptr) {
    GameObject& lamp = engine::Instantiate(t.spotLight->Root(), &frame);
    Vector3 own = lamp.transform().LocalPosition();
    lamp.transform().SetLocalPosition({own.x, headlightHeight, modelSize.z * 0.5f - modelCenter.z - headlightBack});
    headlight = lamp.GetComponent<engine::Light>();
  }

  // Every grafted part rides on the car's layer, so the car's rays never hit its own body.
  t.object->SetLayerRecursively(Layer::Index::car);
}

}  // namespace vk::game

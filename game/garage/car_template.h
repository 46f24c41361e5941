#pragma once
// The race scene's car skeleton: the driving model's parts (frame, frozen rigid body, body box, four
// wheels with their collider objects, model and effect holders, "CameraPoint") plus the holders the
// assembly fills with a model's parts and the templates of the night headlight and the rear wheels'
// tyre trails and smoke. The assembly (CarCreator) grafts a skin's model onto it; the component goes
// away at "Go" while the parts stay.

#include <array>
#include <memory>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/scene/component.h"
#include "game/car/car_physics.h"

namespace vk::engine {
class Template;
}

namespace vk::game {

class Car;
class CarInfo;
class CarLight;

class CarTemplate : public engine::Behaviour<CarTemplate>, public CarParts {
 public:
  Car* car = nullptr;
  CarLight* carLight = nullptr;
  engine::GameObject* object = nullptr;
  // The object under which the body and the headlight pivot are placed.
  engine::Transform* models = nullptr;
  // Holder of additional wheel models (a spare wheel).
  engine::Transform* wheelModels = nullptr;
  std::array<engine::Transform*, 4> wheelsColliders{};
  std::shared_ptr<engine::Template> spotLight;
  std::shared_ptr<engine::Template> tireTrail;
  std::shared_ptr<engine::Template> smoke;

  // Builds the skeleton in the active scene: a CarSkeleton for `info` with the holders above, a
  // CarLight and the effect templates. Frozen until the car starts.
  static CarTemplate& Create(const CarInfo& info, engine::Vector3 position = {},
                             engine::Quaternion rotation = engine::Quaternion::Identity());

  // The templates, also for other tools that show a car at night or drifting.
  static std::shared_ptr<engine::Template> MakeSpotLight();
  static std::shared_ptr<engine::Template> MakeTireTrail();
  static std::shared_ptr<engine::Template> MakeSmoke();
};

}  // namespace vk::game

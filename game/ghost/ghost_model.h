#pragma once
// The car a ghost shows: a copy of the first skin's model of the recorded car, switched to its
// translucent materials (each copied for this ghost, so fading it never touches the shared assets),
// with no collider and no CarModel left, so it touches nothing. Its transparency follows the distance
// to the player's car: see SetAlpha.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/scene/weak_handle.h"

namespace vk::engine {
class GameObject;
class Material;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class CarInfo;

class GhostModel {
 public:
  GhostModel() = default;
  explicit GhostModel(std::string carId) : carId(std::move(carId)) {}

  // Makes the model from the first car of `cars` with the ghost's car id. False (and nothing made)
  // when no car has that id or its model cannot be had.
  bool Create(const std::vector<CarInfo>& cars);
  // Takes the model out of the scene.
  void Destroy();

  bool IsSet() const { return isSet && object.Get() != nullptr; }
  const std::string& CarId() const { return carId; }

  void Place(engine::Vector3 position, engine::Quaternion rotation);
  // The front wheels' local rotation, then the rear wheels'.
  void SetWheels(engine::Quaternion front, engine::Quaternion rear);
  // The fade: 0 invisible, 1 at the translucent materials' own alpha. Written only when it changes.
  void SetAlpha(float alpha);
  float Alpha() const { return oldTransparency; }

  engine::GameObject* Object() const { return object.Get(); }
  const std::vector<std::shared_ptr<engine::Material>>& Materials() const { return materials; }

 private:
  std::string carId;
  bool isSet = false;
  engine::WeakHandle<engine::GameObject> object;
  std::array<engine::WeakHandle<engine::GameObject>, 4> wheels;  // front left, front right, rear left, rear right
  std::vector<std::shared_ptr<engine::Material>> materials;
  std::vector<float> baseAlpha;  // each material's own translucent alpha
  float oldTransparency = 0.0f;
};

}  // namespace vk::game

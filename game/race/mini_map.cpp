/*
 * Keeps a camera above the car: Begin stores the car and enables the per-frame Follow, which does
 * nothing until both car and camera are set.
 */
#include "game/race/mini_map.h"

#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/car/car.h"
#include "game/race/camera_controller.h"

namespace vk::game {

void MiniMap::Begin(const Car& c) {
  car = &c;
  SetEnabled(true);
}

void MiniMap::Follow() {
  if (car == nullptr || camera == nullptr) return;
  engine::Vector3 centre = CameraController::BodyBounds(*car).center;
  camera->SetPosition({centre.x, centre.y + height, centre.z});
  camera->SetEulerAngles({90.0f, car->transform().EulerAngles().y, 0.0f});
}

}  // namespace vk::game

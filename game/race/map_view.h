#pragma once
// The race camera's view of a map scene without a race: a camera standing behind where a car would be on
// the road, with the land's far clip plane, and by night the car's headlight. `vellimorsk shot` and the
// world benchmark look at the maps through it.

#include "engine/core/vector3.h"
#include "game/race/land_info.h"
#include "game/race/road_line.h"

namespace vk::engine {
class Camera;
class GameObject;
}  // namespace vk::engine

namespace vk::game {

class MapView {
 public:
  // Creates the camera (tagged main) and, for a night land, the headlight.
  explicit MapView(const LandInfo& land);

  // Stands at `distance` metres along `line` (clamped to its ends), looking down the road.
  void MoveTo(const RoadLine& line, float distance);

  engine::Camera& Camera() { return *camera_; }

 private:
  engine::GameObject* cameraObject_ = nullptr;
  engine::GameObject* lamp_ = nullptr;
  engine::Camera* camera_ = nullptr;
};

}  // namespace vk::game

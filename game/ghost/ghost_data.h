#pragma once
// One sample of a recorded run, taken every 10 physics steps: the car's rigid-body position and rotation
// and its front-wheel steering angle. It is also the element of the ghost file ("Ghost+Data").

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"

namespace vk::game {

struct GhostData {
  float posX = 0;
  float posY = 0;
  float posZ = 0;
  float rotX = 0;
  float rotY = 0;
  float rotZ = 0;
  float rotW = 1;
  float wheelY = 0;  // degrees

  GhostData() = default;
  GhostData(engine::Vector3 position, engine::Quaternion rotation, float wheelY)
      : posX(position.x), posY(position.y), posZ(position.z), rotX(rotation.x), rotY(rotation.y), rotZ(rotation.z),
        rotW(rotation.w), wheelY(wheelY) {}

  engine::Vector3 Position() const { return {posX, posY, posZ}; }
  engine::Quaternion Rotation() const { return {rotX, rotY, rotZ, rotW}; }

  bool operator==(const GhostData&) const = default;
};

}  // namespace vk::game

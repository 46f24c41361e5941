#pragma once
// A contact between two colliders during one physics step, as seen from one side of it.

#include <vector>

#include "engine/core/vector3.h"

namespace vk::engine {

class Collider;
class RigidBody;

struct ContactPoint {
  Vector3 point;   // world position on the other collider's surface
  Vector3 normal;  // unit normal pointing from the other collider toward this side
  float separation = 0.0f;  // negative while the two shapes overlap
};

struct Collision {
  Collider* collider = nullptr;       // this side's collider that touches
  Collider* otherCollider = nullptr;
  RigidBody* otherRigidBody = nullptr;  // nullptr when the other side is static
  // Points of this pair in this step; the buffer is reused from step to step.
  std::vector<ContactPoint> contacts;
};

}  // namespace vk::engine

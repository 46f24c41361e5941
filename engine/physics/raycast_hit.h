#pragma once
// What a ray cast found: the first surface along the ray.

#include "engine/core/vector3.h"

namespace vk::engine {

class Collider;
class RigidBody;
class GameObject;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;          // unit surface normal at the point, facing the ray's origin side
  float distance = 0.0f;   // from the ray's origin along its direction
  Collider* collider = nullptr;
  RigidBody* rigidBody = nullptr;  // the body the collider belongs to; nullptr for static colliders

  GameObject* gameObject() const;
};

}  // namespace vk::engine

#pragma once
// A half line from an origin along a unit direction (what the camera casts through a screen point).

#include "engine/core/vector3.h"

namespace vk::engine {

struct Ray {
  Vector3 origin;
  Vector3 direction = Vector3::Forward();  // unit length

  Ray() = default;
  Ray(Vector3 o, Vector3 d) : origin(o), direction(d.Normalized()) {}
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace vk::engine

#pragma once
// Implemented by components that want to hear of contacts. The physics world calls the components of
// the rigid body's object (or of a static collider's object) after each simulation step.

#include "engine/physics/collision.h"

namespace vk::engine {

class ICollisionListener {
 public:
  virtual ~ICollisionListener() = default;
  // The first step of a contact between a pair of colliders.
  virtual void OnCollisionEnter(const Collision&) {}
  // Every step in which the pair touches, the first one included.
  virtual void OnCollisionStay(const Collision&) {}
  // The first step in which a pair that touched no longer does.
  virtual void OnCollisionExit(Collider& /*other*/) {}
};

}  // namespace vk::engine

#pragma once
// The car's own hit test (CarPhysics::CollisionDetector): four rays sweep the body's corners along the
// coming move, half a unit above the car's origin. A corner already touching adds about 1, one that
// meets something at the end of its sweep about 0; two corners at contact give full strength.
// The world is first asked once what may lie in the box the four sweeps span: on open ground nothing
// does, and no ray is cast (the strength is 0 either way); elsewhere the rays test only what it found.

#include "engine/physics/physics_world.h"
#include "game/car/car_physics.h"

namespace vk::game {

class CarPhysics::CollisionDetector {
 public:
  static constexpr float extentsDiffDefault = 0.025f;
  // How far behind a corner its ray starts (inside the car's own body, which the rays never hit).
  static constexpr float pullBack = 0.5f;

  // `extents`: the body collider's half sizes as (x, 0.1, z).
  explicit CollisionDetector(engine::Vector3 extents);

  void Set(const Location& previousLocation, const Location& nextLocation) {
    previous = previousLocation;
    next = nextLocation;
  }
  // 0 to 1.
  float GetCollisionStrength();

  engine::Vector3 extents;
  float extentsDiff = extentsDiffDefault;
  Location next;
  Location previous;
  float collisionStrength = 0.0f;

 private:
  // One corner's ray: from `start` along `unit` for `length`; cornerLength is the sweep from the corner.
  struct Sweep {
    engine::Vector3 start;
    engine::Vector3 unit;
    float length = 0.0f;
    float cornerLength = 0.0f;
  };

  void CastRays();
  Sweep MakeSweep(engine::Vector3 corner) const;
  void CastRay(engine::PhysicsWorld::RayBox& rays, const Sweep& sweep);
};

}  // namespace vk::game

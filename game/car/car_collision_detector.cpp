#include "game/car/car_collision_detector.h"

#include <algorithm>

#include "engine/physics/physics_world.h"
#include "game/config/layer.h"

namespace vk::game {

using engine::Vector3;

CarPhysics::CollisionDetector::CollisionDetector(Vector3 e)
    : extents(e.x - extentsDiffDefault, e.y, e.z - extentsDiffDefault) {}

float CarPhysics::CollisionDetector::GetCollisionStrength() {
  collisionStrength = 0.0f;
  CastRays();
  return engine::Mathf::Clamp01(collisionStrength * 0.5f);
}

void CarPhysics::CollisionDetector::CastRays() {
  CastRay({-extents.x, 0.0f, extents.z});
  CastRay({extents.x, 0.0f, extents.z});
  CastRay({-extents.x, 0.0f, -extents.z});
  CastRay({extents.x, 0.0f, -extents.z});
}

void CarPhysics::CollisionDetector::CastRay(Vector3 corner) {
  engine::PhysicsWorld* world = engine::PhysicsWorld::TryInstance();
  if (world == nullptr) return;
  Vector3 origin = previous.position + previous.rotation * corner;
  Vector3 d = next.position + next.rotation * corner - origin;
  float length = d.Magnitude() + extentsDiff;
  // A car standing still still feels a wall within extentsDiff of a corner: probe along its heading.
  Vector3 direction = d.SqrMagnitude() > 1e-12f ? d : previous.rotation * Vector3::Forward();
  // A ray does not see a surface it starts inside of, so it starts a little inside the car: a corner
  // that has already sunk into a wall counts as touching it.
  Vector3 unit = direction.Normalized();
  engine::RaycastHit hit;
  if (world->Raycast(origin - unit * pullBack, unit, hit, length + pullBack, Layer::exceptCar)) {
    float distance = std::max(hit.distance - pullBack, 0.0f);
    collisionStrength += 1.0f - (distance - extentsDiff) / length;
  }
}

}  // namespace vk::game

#include "game/car/car_collision_detector.h"

#include <algorithm>
#include <cstring>

#include "engine/physics/bounds.h"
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
  engine::PhysicsWorld* world = engine::PhysicsWorld::TryInstance();
  if (world == nullptr) return;
  const Vector3 corners[4] = {{-extents.x, 0.0f, extents.z},
                              {extents.x, 0.0f, extents.z},
                              {-extents.x, 0.0f, -extents.z},
                              {extents.x, 0.0f, -extents.z}};
  Sweep sweeps[4];
  engine::Bounds reach{};
  for (int i = 0; i < 4; ++i) {
    sweeps[i] = MakeSweep(corners[i]);
    Vector3 start = sweeps[i].start, end = sweeps[i].start + sweeps[i].unit * sweeps[i].length;
    if (i == 0) reach = engine::Bounds{start, Vector3::Zero()};
    reach.Encapsulate(start);
    reach.Encapsulate(end);
  }
  // On open ground nothing is within reach of any sweep: one question instead of four rays; elsewhere
  // the rays test only what the question found.
  engine::PhysicsWorld::RayBox rays = world->RaysIn(reach, Layer::exceptCar);
  if (rays.Empty()) return;
  for (const Sweep& sweep : sweeps) CastRay(rays, sweep);
}

CarPhysics::CollisionDetector::Sweep CarPhysics::CollisionDetector::MakeSweep(Vector3 corner) const {
  Vector3 turned = previous.rotation * corner;
  // The step's sweep keeps the heading: the corner turned once serves both ends (the same bits).
  bool sameHeading = std::memcmp(&previous.rotation, &next.rotation, sizeof next.rotation) == 0;
  Vector3 turnedNext = sameHeading ? turned : next.rotation * corner;
  Vector3 origin = previous.position + turned;
  Vector3 d = next.position + turnedNext - origin;
  float length = d.Magnitude() + extentsDiff;
  // A car standing still still feels a wall within extentsDiff of a corner: probe along its heading.
  Vector3 direction = d.SqrMagnitude() > 1e-12f ? d : previous.rotation * Vector3::Forward();
  // A ray does not see a surface it starts inside of, so it starts a little inside the car: a corner
  // that has already sunk into a wall counts as touching it.
  Vector3 unit = direction.Normalized();
  return Sweep{origin - unit * pullBack, unit, length + pullBack, length};
}

void CarPhysics::CollisionDetector::CastRay(engine::PhysicsWorld::RayBox& rays, const Sweep& sweep) {
  float hitDistance = 0.0f;
  if (rays.Distance(sweep.start, sweep.unit, sweep.length, hitDistance)) {
    float distance = std::max(hitDistance - pullBack, 0.0f);
    collisionStrength += 1.0f - (distance - extentsDiff) / sweep.cornerLength;
  }
}

}  // namespace vk::game

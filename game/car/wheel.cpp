/*
 * Tests for ground by raycast, turns and rolls the wheel, and switches its two optional effects.
 * Steering sets an absolute yaw on modelContainer, while roll accumulates on model, so callers
 * pass a total angle to one and an increment to the other.
 */
#include "game/car/wheel.h"

#include "engine/physics/physics_world.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/transform.h"
#include "game/config/layer.h"

namespace vk::game {

using engine::Quaternion;
using engine::Vector3;

bool Wheel::DetectGround() {
  engine::Transform& mount = modelContainer != nullptr ? *modelContainer : transform();
  Vector3 up = mount.Up();
  Vector3 origin = mount.Position() + up * radius;
  engine::PhysicsWorld* world = engine::PhysicsWorld::TryInstance();
  // With radius 0.33 the ray is 0.71 long: 0.33 down to the centre, 0.33 to the lowest point and
  // 0.05 beyond. Without a physics world the wheel counts as off the ground.
  active = world != nullptr && world->Raycast(origin, -up, 2.0f * radius + groundReach, Layer::exceptCar);
  return active;
}

Quaternion Wheel::Steer(float y) { return Quaternion::Euler(0.0f, y, 0.0f); }

void Wheel::Rotate(float y) { Rotate(Steer(y)); }

void Wheel::Rotate(Quaternion steer) {
  if (modelContainer != nullptr) modelContainer->SetLocalRotation(steer);
}

Quaternion Wheel::Roll(float x) { return Quaternion::AngleAxis(x, Vector3::Right()); }

void Wheel::UpdateRotation(float x) { UpdateRotation(Roll(x)); }

void Wheel::UpdateRotation(Quaternion roll) {
  // Multiplying on the right applies the roll in the model's own axes, on top of its earlier
  // rotation.
  if (model != nullptr) model->SetLocalRotation(model->LocalRotation() * roll);
}

void Wheel::SetEffects(IWheelEffect* newTrail, IWheelEffect* newParticleSystem) {
  trail = newTrail;
  particleSystem = newParticleSystem;
}

void Wheel::StartEffect() {
  effectPlaying = true;
  if (trail) trail->StartEffect();
  if (particleSystem) particleSystem->StartEffect();
}

void Wheel::StopEffect() {
  effectPlaying = false;
  if (trail) trail->StopEffect();
  if (particleSystem) particleSystem->StopEffect();
}

void Wheel::RemapReferences(const engine::CloneMap& map) {
  model = map.Remap(model);
  modelContainer = map.Remap(modelContainer);
  effectsContainer = map.Remap(effectsContainer);
}

}  // namespace vk::game

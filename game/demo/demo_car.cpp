/*
 * Moves the demo car from a running clock and keeps the minimap camera over its target. Each
 * DemoCar update advances the clock, switches the effects when the drift phase changes, and then
 * places the car. Position depends only on the clock, so PositionAt can answer for any time
 * without moving the car.
 */
#include "game/demo/demo_car.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "game/demo/demo_scene.h"

namespace vk::game {

void DemoCar::SetEffects(std::vector<engine::TrailRenderer*> trails, engine::ParticleSystem* smoke) {
  trails_ = std::move(trails);
  smoke_ = smoke;
}

engine::Vector3 DemoCar::PositionAt(float seconds) const {
  // A lap takes 2 pi / 0.8, about 7.85 seconds, starting on the +z side of the centre.
  float a = seconds * kAngularSpeed;
  float x = centre_.x + std::sin(a) * radius_;
  float z = centre_.z + std::cos(a) * radius_;
  return {x, DemoScene::TerrainHeight(x, z), z};
}

void DemoCar::Place() {
  engine::Vector3 p = PositionAt(clock_);
  transform().SetPosition(p + engine::Vector3(0.0f, 0.55f, 0.0f));
  // Heading along the circle (clockwise seen from above), nose turned in by the drift angle.
  float heading = clock_ * kAngularSpeed * engine::Mathf::Rad2Deg + 90.0f;
  transform().SetEulerAngles({0.0f, heading + (drifting_ ? 25.0f : 0.0f), 0.0f});
}

void DemoCar::Update() {
  clock_ += engine::Time::DeltaTime();
  // The cycle is 5 seconds: drifting from 0 to 2.5, clean from 2.5 to 5.
  bool drift = std::fmod(clock_, 2.0f * kDriftSeconds) < kDriftSeconds;
  // Acting only on a change gives one puff per drift instead of one per frame.
  if (drift != drifting_) {
    drifting_ = drift;
    for (engine::TrailRenderer* t : trails_) t->SetEmitting(drift);
    if (smoke_ != nullptr) {
      if (drift) {
        smoke_->Emit(8);  // a puff as the tail steps out
        smoke_->Play();
      } else {
        smoke_->Stop();
      }
    }
  }
  Place();
}

void DemoCar::RemapReferences(const engine::CloneMap& map) {
  // Redirects the pointers through the clone map, so a copied car can drive its own effects.
  for (auto*& t : trails_) t = map.Remap(t);
  smoke_ = map.Remap(smoke_);
}

void MinimapFollow::LateUpdate() {
  if (target_ == nullptr) return;
  engine::Vector3 p = target_->Position();
  transform().SetPosition({p.x, p.y + height_, p.z});
  // Only the yaw is copied, so the map turns with the target but does not tilt with it.
  transform().SetEulerAngles({90.0f, target_->EulerAngles().y, 0.0f});
}

void MinimapFollow::RemapReferences(const engine::CloneMap& map) { target_ = map.Remap(target_); }

}  // namespace vk::game

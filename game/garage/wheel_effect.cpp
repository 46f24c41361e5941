/*
 * Turns the trail and the particle system on the wheel's object on or off; either is looked up on
 * each call and skipped when absent, so an object with neither just changes its playing flag.
 */
#include "game/garage/wheel_effect.h"

#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/game_object.h"

namespace vk::game {

void WheelEffect::StartEffect() {
  playing = true;
  if (auto* trail = gameObject().GetComponent<engine::TrailRenderer>()) trail->SetEmitting(true);
  if (auto* smoke = gameObject().GetComponent<engine::ParticleSystem>()) {
    smoke->Emit(startPuff);
    smoke->Play();
  }
}

void WheelEffect::StopEffect() {
  playing = false;
  if (auto* trail = gameObject().GetComponent<engine::TrailRenderer>()) trail->SetEmitting(false);
  if (auto* smoke = gameObject().GetComponent<engine::ParticleSystem>()) smoke->Stop();
}

}  // namespace vk::game

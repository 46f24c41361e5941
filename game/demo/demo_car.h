#pragma once
// The demo's car: drives round a circle with its tail out, laying tyre marks and smoke for a few seconds,
// then driving clean for a while, over and over.

#include <vector>

#include "engine/core/vector3.h"
#include "engine/scene/component.h"

namespace vk::engine {
class ParticleSystem;
class TrailRenderer;
}  // namespace vk::engine

namespace vk::game {

class DemoCar : public engine::Behaviour<DemoCar> {
 public:
  static constexpr float kAngularSpeed = 0.8f;   // radians per second round the circle
  static constexpr float kDriftSeconds = 2.5f;   // marks and smoke on, then the same time off

  DemoCar(engine::Vector3 centre, float radius) : centre_(centre), radius_(radius) {}

  void SetEffects(std::vector<engine::TrailRenderer*> trails, engine::ParticleSystem* smoke);
  bool Drifting() const { return drifting_; }
  // Seconds of game time driven.
  float Clock() const { return clock_; }
  // Where the car is after `seconds` of driving.
  engine::Vector3 PositionAt(float seconds) const;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Start() override { Place(); }
  void Update() override;

 private:
  void Place();

  engine::Vector3 centre_;
  float radius_;
  float clock_ = 0.0f;
  bool drifting_ = false;
  std::vector<engine::TrailRenderer*> trails_;
  engine::ParticleSystem* smoke_ = nullptr;
};

// Keeps a camera straight above a target, turned with it, looking down.
class MinimapFollow : public engine::Behaviour<MinimapFollow> {
 public:
  explicit MinimapFollow(engine::Transform* target, float height) : target_(target), height_(height) {}
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void LateUpdate() override;

 private:
  engine::Transform* target_;
  float height_;
};

}  // namespace vk::game

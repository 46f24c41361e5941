#pragma once
// One of the car's four wheels: tests for ground under itself, turns its steering mount, rolls its model
// and runs the tyre trail and smoke of a drift (back wheels).

#include "engine/core/quaternion.h"
#include "engine/scene/component.h"

namespace vk::engine {
class Transform;
}

namespace vk::game {

// The tyre trail and the smoke of a back wheel; the renderer supplies them.
class IWheelEffect {
 public:
  virtual ~IWheelEffect() = default;
  virtual void StartEffect() = 0;
  virtual void StopEffect() = 0;
};

class Wheel : public engine::Behaviour<Wheel> {
 public:
  // A ray from one radius above the mount's centre along the mount's down axis, 2 radii + 0.05 long:
  // it reaches 0.05 below the wheel's lowest point. Sets and returns active.
  bool DetectGround();
  // The steering mount's local rotation becomes a yaw of y degrees.
  void Rotate(float y);
  // The same with the yaw already made (Steer(y)): both front wheels take one.
  void Rotate(engine::Quaternion steer);
  static engine::Quaternion Steer(float y);
  // The model rolls by x degrees about its local x axis.
  void UpdateRotation(float x);
  // The same with the roll already made (Roll(x)): all four wheels take one.
  void UpdateRotation(engine::Quaternion roll);
  static engine::Quaternion Roll(float x);
  void SetEffects(IWheelEffect* trail, IWheelEffect* particleSystem);
  void StartEffect();
  void StopEffect();
  bool EffectPlaying() const { return effectPlaying; }

  void RemapReferences(const engine::CloneMap& map) override;

  static constexpr float groundReach = 0.05f;  // metres below the lowest point

  engine::Transform* model = nullptr;
  engine::Transform* modelContainer = nullptr;
  engine::Transform* effectsContainer = nullptr;
  bool active = false;
  float radius = 0.33f;
  IWheelEffect* trail = nullptr;
  IWheelEffect* particleSystem = nullptr;

 private:
  bool effectPlaying = false;
};

}  // namespace vk::game

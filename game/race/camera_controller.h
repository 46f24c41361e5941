#pragma once
// The race camera from "Go" to the finish: once per physics step it follows the car by the strategy of
// the camera option, Behind (DelayedTailing) or Bumper (Tailing). Before "Go" only the countdown moves
// the camera; at the finish the controller is disabled and the camera stays where it is (with Tailing it
// still rides on the car, being its child). At time scale 0 no step runs, so pausing freezes it.

#include <memory>

#include "engine/core/quaternion.h"
#include "engine/core/vector3.h"
#include "engine/physics/bounds.h"
#include "engine/scene/component.h"
#include "game/progression/preference.h"

namespace vk::engine {
class Camera;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class Car;

class CameraController : public engine::Behaviour<CameraController> {
 public:
  class ICamera {
   public:
    virtual ~ICamera() = default;
    // Once per physics step.
    virtual void Update() = 0;
  };

  // Behind: keeps the distance along the camera point's axis almost at once (70 % of the gap per step),
  // and slides sideways and vertically slowly (4 % per step, 12 % while drifting).
  class DelayedTailing : public ICamera {
   public:
    static constexpr float followSpeedZ = 35.0f;
    static constexpr float followSpeed = 2.0f;
    static constexpr float driftFollowSpeed = 6.0f;

    DelayedTailing(const Car& car, engine::Transform& camera);
    void Update() override;
    // The camera's position moved toward the camera point by clamp(speed x 0.02, 0, 1) of the way, in
    // the camera point's local coordinates.
    engine::Vector3 Follow(float speed) const;

   private:
    const Car* car;
    engine::Transform* point;
    engine::Transform* camera;
  };

  // Bumper: the camera rides on the car at the bumper and turns with it, 10 % of the remaining angle
  // per step along the shorter arc.
  class Tailing : public ICamera {
   public:
    static constexpr float rotationLerp = 0.1f;  // five physics steps of 0.02 s

    Tailing(const Car& car, CameraController& controller);
    void Update() override;

   private:
    const Car* car;
    engine::Transform* camera;
    engine::Quaternion quaternion{0.0f, 0.0f, 0.0f, 0.0f};
  };

  CameraController() { SetEnabled(false); }
  CameraController(const CameraController& other) : Behaviour(other) {}

  // At "Go": enables the per-step follow and the camera component, and makes the strategy of `mode`.
  void Begin(const Car& car, Preference::Camera mode);
  void Begin(const Car& car) { Begin(car, Preference::camera); }
  void Stop() { SetEnabled(false); }
  // The camera component on this object (far clip and clear settings), or null.
  engine::Camera* Camera() const;
  ICamera* Strategy() const { return camera.get(); }

  // The world bounds of the car body's renderer; the car's frame position when it has none (tools).
  static engine::Bounds BodyBounds(const Car& car);

 protected:
  void FixedUpdate() override;

 private:
  std::unique_ptr<ICamera> camera;
};

}  // namespace vk::game

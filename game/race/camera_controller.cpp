/*
 * Places the race camera by one of two interchangeable strategies. Begin picks the strategy and
 * enables the controller, after which each physics step hands control to the strategy's Update,
 * and that writes straight to the transform of the object the controller sits on. The strategies
 * keep plain pointers to the car, so the car must outlive them.
 */
#include "game/race/camera_controller.h"

#include "engine/core/math_utils.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/car/car.h"
#include "game/config/engine.h"

namespace vk::game {

using engine::Quaternion;
using engine::Vector3;

engine::Bounds CameraController::BodyBounds(const Car& car) {
  if (engine::MeshRenderer* body = car.Body()) return body->GetBounds();
  return engine::Bounds{car.transform().Position(), Vector3::Zero()};
}

// ------------------------------------------------------------------------------------------ DelayedTailing

CameraController::DelayedTailing::DelayedTailing(const Car& car, engine::Transform& camera)
    : car(&car), point(car.CameraPoint()), camera(&camera) {}

Vector3 CameraController::DelayedTailing::Follow(float speed) const {
  Vector3 c = camera->Position();
  Vector3 p = point->Position();
  Vector3 moved = Vector3::Lerp(c, p, engine::Mathf::Clamp01(speed * Engine::fixedDeltaTime));
  return point->InverseTransformPoint(moved);
}

// Follow only reads the camera's position, so both calls start from the same place: the slow
// result supplies x and y, the fast one z. LookAt comes before the move, so the camera is aimed
// from where the last step left it.
void CameraController::DelayedTailing::Update() {
  if (point == nullptr) return;
  camera->LookAt(BodyBounds(*car).center, Vector3::Up());
  Vector3 a = Follow(car->IsDrifting() ? driftFollowSpeed : followSpeed);
  Vector3 b = Follow(followSpeedZ);
  camera->SetPosition(point->TransformPoint({a.x, a.y, b.z}));
}

// ------------------------------------------------------------------------------------------------ Tailing

CameraController::Tailing::Tailing(const Car& car, CameraController& controller)
    : car(&car), camera(&controller.transform()) {
  engine::Bounds bounds = BodyBounds(car);
  // The parent is set first because the position that follows is local to the car.
  camera->SetParent(&car.transform(), false);
  camera->SetLocalPosition({0.0f, bounds.Size().y, bounds.Size().z * 0.5f});
}

void CameraController::Tailing::Update() {
  // Lerp takes the shorter arc; from the zero quaternion the first step lands on the car's rotation.
  quaternion = Quaternion::Lerp(quaternion, car->transform().Rotation(), rotationLerp);
  // This is the world rotation: as the car's child the camera would otherwise take over each turn
  // in full, without the lag.
  camera->SetRotation(quaternion);
}

// ------------------------------------------------------------------------------------------------- controller

void CameraController::Begin(const Car& car, Preference::Camera mode) {
  // Any mode other than Bumper gets the delayed follow.
  if (mode == Preference::Camera::Bumper) {
    camera = std::make_unique<Tailing>(car, *this);
  } else {
    camera = std::make_unique<DelayedTailing>(car, transform());
  }
  if (engine::Camera* c = Camera()) c->SetEnabled(true);
  SetEnabled(true);
}

engine::Camera* CameraController::Camera() const { return gameObject().GetComponent<engine::Camera>(); }

void CameraController::FixedUpdate() {
  // There is no strategy until Begin has run.
  if (camera) camera->Update();
}

}  // namespace vk::game

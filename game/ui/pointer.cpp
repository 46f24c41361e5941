/*
 * Converts pixel positions into the UI's other units and finds what lies under a pointer. The
 * conversions divide by the current screen size, read anew at each call. Hit queries cast a ray
 * from the main camera into the physics world and ignore the UI, which IsNotOverUI checks
 * separately.
 */
#include "game/ui/pointer.h"

#include <cmath>
#include <limits>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"
#include "game/ui/pointers_controller.h"

namespace vk::game {
namespace {

float W() { return static_cast<float>(engine::Screen::Width()); }
float H() { return static_cast<float>(engine::Screen::Height()); }

}  // namespace

// Starting values until a PointersController is constructed and measures the screen; all pointers
// share them.
float PointersController::aspectRatio = 16.0f / 9.0f;
float PointersController::screenSize = 7.34f;

// On a 1280 x 720 screen, pixel (640, 180) gives (960, 270) here and (0, -270) from Canvas.
engine::Vector2 Pointer::AAA::RawCanvas() const { return {position.x / W() * canvasX, position.y / H() * canvasY}; }

engine::Vector2 Pointer::AAA::Canvas() const {
  return {(position.x / W() - 0.5f) * canvasX, (position.y / H() - 0.5f) * canvasY};
}

engine::Vector2 Pointer::AAA::ViewportPoint() const { return {position.x / W(), position.y / H()}; }

// The aspect ratio brings x to the same scale as y. With 16:9 and 7.34 on a 1280 x 720 screen, the
// 0.15 limit of IsStatic is about 15 pixels in either direction.
engine::Vector2 Pointer::AAA::Scaled() const {
  return {position.x / W() * PointersController::aspectRatio * PointersController::screenSize,
          position.y / H() * PointersController::screenSize};
}

// The exact middle counts as the right half.
bool Pointer::AAA::LeftHalf() const { return position.x / W() < 0.5f; }

bool Pointer::IsNotOverUI() const {
  engine::EventSystem* events = engine::EventSystem::Current();
  return events == nullptr || events->Raycast(Position().position) == nullptr;
}

// Without a main camera or a physics world the result is a miss, so check `hit` before reading
// `info`.
Pointer::Hit Pointer::GetHit(int32_t layerMask) const {
  Hit result;
  engine::Camera* camera = engine::Camera::Main();
  engine::PhysicsWorld* world = engine::PhysicsWorld::TryInstance();
  if (camera == nullptr || world == nullptr) return result;
  engine::Ray ray = camera->ScreenPointToRay(Position().position);
  result.hit = world->Raycast(ray.origin, ray.direction, result.info, std::numeric_limits<float>::max(), layerMask);
  return result;
}

Pointer::Hit Pointer::GetHit() const { return GetHit(controller->hitLayer); }

// A miss also gives zero; call GetHit where a hit at the origin must be told apart.
engine::Vector3 Pointer::ToWorldPosition() const {
  Hit h = GetHit();
  return h.hit ? h.info.point : engine::Vector3::Zero();
}

engine::GameObject* Pointer::GetPointedObject() const {
  Hit h = GetHit();
  return h.hit ? h.info.gameObject() : nullptr;
}

// These read the button's state in the current frame, not one stored with the pointer.
bool MousePointer::IsDown() const { return engine::Input::GetMouseButtonDown(0); }
bool MousePointer::IsUp() const { return engine::Input::GetMouseButtonUp(0); }
bool MousePointer::IsPressed() const { return engine::Input::GetMouseButton(0); }

}  // namespace vk::game

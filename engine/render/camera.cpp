/*
 * Converts points and rays between world, viewport and screen space, and keeps the shared list of
 * enabled cameras. The pixel rectangle is the base: the aspect ratio falls back on it, and both
 * the projection and its inverse use that aspect. World and screen points are converted by way of
 * viewport space. Nothing is cached, so a changed target size or field of view counts from the
 * next call.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/screen.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

// Both ends keep tan(half the angle) usable: it would be zero at 0 degrees and grow without bound
// towards 180.
void Camera::SetFieldOfView(float degrees) { fieldOfView_ = std::clamp(degrees, 1e-3f, 179.0f); }

int Camera::TargetWidth() const { return target_ ? target_->Width() : Screen::Width(); }
int Camera::TargetHeight() const { return target_ ? target_->Height() : Screen::Height(); }

Rect Camera::PixelRect() const {
  float w = static_cast<float>(TargetWidth()), h = static_cast<float>(TargetHeight());
  // The rectangle is clipped to the target, as a viewport cannot leave it.
  float x0 = std::clamp(rect_.x, 0.0f, 1.0f) * w, y0 = std::clamp(rect_.y, 0.0f, 1.0f) * h;
  float x1 = std::clamp(rect_.x + rect_.width, 0.0f, 1.0f) * w, y1 = std::clamp(rect_.y + rect_.height, 0.0f, 1.0f) * h;
  // On an 800 pixel wide target, x = -0.25 with width 0.5 gives x0 = 0 and x1 = 200. The max turns
  // a negative width into an empty rectangle.
  return Rect::MinMax(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

int Camera::PixelWidth() const { return static_cast<int>(std::lround(PixelRect().width)); }
int Camera::PixelHeight() const { return static_cast<int>(std::lround(PixelRect().height)); }

float Camera::Aspect() const {
  if (aspect_ > 0.0f) return aspect_;
  Rect r = PixelRect();
  // An empty rectangle gives 1, so the projection never divides by a zero aspect from here.
  return r.height > 0.0f && r.width > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::WorldToCameraMatrix() const {
  // Scale is ignored: a camera's view is its position and rotation.
  return Matrix4x4::TRS(transform().Position(), transform().Rotation(), Vector3::One()).Inverse();
}

Matrix4x4 Camera::ProjectionMatrix(float farPlane) const {
  if (orthographic_) {
    float h = orthographicSize_, w = orthographicSize_ * Aspect();
    return Matrix4x4::Orthographic(-w, w, -h, h, near_, farPlane);
  }
  return Matrix4x4::Perspective(fieldOfView_, Aspect(), near_, farPlane);
}

Vector3 Camera::WorldToViewportPoint(Vector3 world) const {
  Vector3 view = WorldToCameraMatrix().MultiplyPoint3x4(world);
  Vector4 clip = ProjectionMatrix() * Vector4{view.x, view.y, view.z, 1.0f};
  float w = clip.w;
  // A point level with the camera has w near 0; the tiny substitute keeps its sign and avoids a
  // division by zero.
  if (std::fabs(w) < 1e-12f) w = w < 0.0f ? -1e-12f : 1e-12f;
  return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, view.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 viewport) const {
  Rect r = PixelRect();
  return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 screen) const {
  Rect r = PixelRect();
  return {r.width > 0.0f ? (screen.x - r.x) / r.width : 0.0f, r.height > 0.0f ? (screen.y - r.y) / r.height : 0.0f,
          screen.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 world) const { return ViewportToScreenPoint(WorldToViewportPoint(world)); }

Vector3 Camera::ViewportToWorldPoint(Vector3 viewport) const {
  float nx = viewport.x * 2.0f - 1.0f, ny = viewport.y * 2.0f - 1.0f;
  Vector3 view;
  if (orthographic_) {
    view = {nx * orthographicSize_ * Aspect(), ny * orthographicSize_, viewport.z};
  } else {
    // Undoes the projection by hand: with 60 degrees, aspect 2 and z = 10, t is about 0.577, so
    // the right edge lies about 11.5 metres to the side.
    float t = std::tan(fieldOfView_ * Mathf::Deg2Rad * 0.5f);
    view = {nx * viewport.z * t * Aspect(), ny * viewport.z * t, viewport.z};
  }
  return transform().Position() + transform().Rotation() * view;
}

Vector3 Camera::ScreenToWorldPoint(Vector3 screen) const { return ViewportToWorldPoint(ScreenToViewportPoint(screen)); }

Ray Camera::ViewportPointToRay(Vector2 viewport) const {
  Vector3 nearPoint = ViewportToWorldPoint({viewport.x, viewport.y, near_});
  if (orthographic_) return Ray(nearPoint, transform().Forward());
  // Two points on the same line of sight, one metre apart in depth, give the direction.
  Vector3 farPoint = ViewportToWorldPoint({viewport.x, viewport.y, near_ + 1.0f});
  return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  Vector3 v = ScreenToViewportPoint({screen.x, screen.y, 0.0f});
  return ViewportPointToRay({v.x, v.y});
}

Camera* Camera::Main() {
  // Asked by every LOD group every frame: the tag's length is known here, not counted per call.
  constexpr std::string_view main = kMainCameraTag;
  // The list is in enabling order, so among several tagged cameras the one enabled earliest wins.
  for (Camera* c : all_) {
    if (std::string_view(c->gameObject().Tag()) == main) return c;
  }
  return nullptr;
}

std::vector<Camera*> Camera::AllCameras() {
  // Sorts a copy, because Main depends on the order of all_.
  std::vector<Camera*> sorted = all_;
  std::stable_sort(sorted.begin(), sorted.end(), [](const Camera* a, const Camera* b) { return a->depth_ < b->depth_; });
  return sorted;
}

void Camera::OnEnable() { all_.push_back(this); }

void Camera::OnDisable() { all_.erase(std::remove(all_.begin(), all_.end(), this), all_.end()); }

}  // namespace vk::engine

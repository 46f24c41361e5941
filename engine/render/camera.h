#pragma once
// Cameras look along their object's +Z with +Y up. Coordinates they convert between:
//   world     metres
//   viewport  (0, 0) bottom left to (1, 1) top right of the camera's rectangle; z = metres in front
//   screen    pixels of the render target with (0, 0) at the bottom left; z = metres in front
// A camera draws into the window, or into its target texture (a minimap), inside its normalised
// rectangle; cameras draw in order of depth, lowest first.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/core/vector3.h"
#include "engine/render/color.h"
#include "engine/render/matrix4x4.h"
#include "engine/render/ray.h"
#include "engine/render/rect.h"
#include "engine/render/render_texture.h"
#include "engine/scene/component.h"

namespace vk::engine {

class Camera : public Behaviour<Camera> {
 public:
  enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };
  static constexpr const char* kMainCameraTag = "MainCamera";

  ClearFlags GetClearFlags() const { return clearFlags_; }
  void SetClearFlags(ClearFlags flags) { clearFlags_ = flags; }
  Color BackgroundColor() const { return background_; }
  void SetBackgroundColor(Color color) { background_ = color; }

  // Vertical field of view in degrees, clamped to (0, 179].
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float metres) { near_ = metres; }
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float metres) { far_ = metres; }
  bool Orthographic() const { return orthographic_; }
  void SetOrthographic(bool on) { orthographic_ = on; }
  // Half the view's height in metres, for orthographic cameras.
  float OrthographicSize() const { return orthographicSize_; }
  void SetOrthographicSize(float metres) { orthographicSize_ = metres; }

  // Width / height; follows the pixel rectangle until set, and again after ResetAspect.
  float Aspect() const;
  void SetAspect(float aspect) { aspect_ = aspect; }
  void ResetAspect() { aspect_ = 0.0f; }

  // The normalised viewport rectangle inside the target (default the whole target).
  Rect ViewportRect() const { return rect_; }
  void SetViewportRect(Rect rect) { rect_ = rect; }
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }
  uint32_t CullingMask() const { return cullingMask_; }
  void SetCullingMask(uint32_t mask) { cullingMask_ = mask; }

  const std::shared_ptr<RenderTexture>& TargetTexture() const { return target_; }
  void SetTargetTexture(std::shared_ptr<RenderTexture> texture) { target_ = std::move(texture); }

  // Size of the target (the window's drawable area or the target texture) and the camera's part of it.
  int TargetWidth() const;
  int TargetHeight() const;
  Rect PixelRect() const;
  int PixelWidth() const;
  int PixelHeight() const;

  // A simplified view (minimaps): lit by the ambient light and the sun per vertex, without shadows, other
  // lights or fog, and drawn at full resolution whatever the quality level.
  bool SimplifiedShading() const { return simplified_; }
  void SetSimplifiedShading(bool on) { simplified_ = on; }

  Matrix4x4 WorldToCameraMatrix() const;
  Matrix4x4 ProjectionMatrix() const { return ProjectionMatrix(far_); }
  // The same view ending at another far plane (the quality level's draw distance).
  Matrix4x4 ProjectionMatrix(float farPlane) const;

  Vector3 WorldToViewportPoint(Vector3 world) const;
  Vector3 WorldToScreenPoint(Vector3 world) const;
  Vector3 ViewportToWorldPoint(Vector3 viewport) const;
  Vector3 ScreenToWorldPoint(Vector3 screen) const;
  Vector3 ScreenToViewportPoint(Vector3 screen) const;
  Vector3 ViewportToScreenPoint(Vector3 viewport) const;
  Ray ViewportPointToRay(Vector2 viewport) const;
  Ray ScreenPointToRay(Vector2 screen) const;

  // The first enabled camera on an active object tagged "MainCamera", or nullptr.
  static Camera* Main();
  // Enabled cameras on active objects, sorted by depth (stable: equal depths keep enabling order).
  static std::vector<Camera*> AllCameras();

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline std::vector<Camera*> all_;
  ClearFlags clearFlags_ = ClearFlags::Skybox;
  Color background_ = Color(0.19f, 0.3f, 0.47f, 1.0f);
  float fieldOfView_ = 60.0f;
  float near_ = 0.3f;
  float far_ = 1000.0f;
  bool orthographic_ = false;
  float orthographicSize_ = 5.0f;
  float aspect_ = 0.0f;  // 0: from the pixel rectangle
  Rect rect_ = Rect(0, 0, 1, 1);
  float depth_ = 0.0f;
  uint32_t cullingMask_ = 0xffffffffu;
  bool simplified_ = false;
  std::shared_ptr<RenderTexture> target_;
};

}  // namespace vk::engine

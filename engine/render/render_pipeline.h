#pragma once
// Draws each frame into the window: a shadow map for the sun, then every camera in depth order (clear,
// opaque things near to far, the sky where nothing covers it, transparent things far to near, frame
// blending), then the overlays (UI canvases). The quality level (QualitySettings) decides the shadow
// filter, size and reach, the draw distance, the lights per pixel and the share of the window's pixels
// that window cameras draw; their picture is then stretched over the window before the UI, which stays
// sharp. The window owns one pipeline while its GL context lives; every GL call of the engine happens
// inside it or in the assets it draws.
//
// Index: render_pipeline.cpp is split into set-up (with the surface shader variants), shadows, cameras
// (with culling and surface drawing), frame blending and presenting, and the UI batch drawer.

#include <memory>
#include <vector>

#include "engine/render/color.h"
#include "engine/render/matrix4x4.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_vertex.h"

namespace vk::engine {

class Camera;
class GlProgram;
class Light;

class RenderPipeline {
 public:
  struct Stats {
    double sceneSeconds = 0.0;    // shadows and cameras
    double overlaySeconds = 0.0;  // UI
    int cameras = 0;
    int drawCalls = 0;
    size_t triangles = 0;
    int culled = 0;  // draw items of cameras left out because they lay outside the view
    int fogged = 0;  // draw items of cameras drawn in the fog's colour only, being wholly beyond its end
  };

  // Needs a current GL 3.3 context; throws std::runtime_error when a built-in shader fails to build.
  RenderPipeline();
  RenderPipeline(const RenderPipeline&) = delete;
  RenderPipeline& operator=(const RenderPipeline&) = delete;
  ~RenderPipeline();

  // The pipeline of the live window, or nullptr.
  static RenderPipeline* Current() { return current_; }

  // One frame into the window of `width` x `height` pixels; `clear` shows where no camera draws.
  void Render(int width, int height, Color clear);

  // Draws UI triangles over the bound framebuffer with `projection` from canvas units to clip space.
  void DrawUi(const std::vector<UiVertex>& vertices, const std::vector<UiBatch>& batches, const Matrix4x4& projection);

  const Stats& LastFrame() const { return stats_; }
  // When on, each part of the frame waits for the GPU before its time is taken, so Stats measure the
  // drawing and not only the handing over of commands (benchmarks).
  void SetWaitForGpu(bool on) { waitForGpu_ = on; }

 private:
  struct Frustum {
    float planes[6][4];
    bool Touches(const Bounds& b) const;
  };
  struct SurfaceUniforms;
  struct SurfaceVariant;
  struct CameraLook;

  void RenderShadowMap(const Light& sun, const Camera& camera);
  void RenderCamera(Camera& camera);
  void DrawSky(const Camera& camera, const Matrix4x4& viewProj);
  void DrawSurface(const DrawItem& item, int maxLights);
  SurfaceVariant& Variant(int shadowTaps, int maxLights, bool vertexSun, bool simple, bool fogOnly = false);
  void SetCameraUniforms(const CameraLook& look, const Matrix4x4& view, const Matrix4x4& viewProj);
  void BlendFrames(class MotionBlur& blur, int w, int h);
  void Present(const class RenderTexture& picture, unsigned targetFramebuffer, int x, int y, int w, int h);
  // Draws `texture` over the viewport: stretched with filtering, or copied pixel for pixel when it has
  // the viewport's size (`origin` is the viewport's corner).
  void Blit(unsigned texture, float alpha);
  void Copy(unsigned texture, float alpha, int originX, int originY);
  static Frustum MakeFrustum(const Matrix4x4& viewProj);

  static inline RenderPipeline* current_ = nullptr;

  std::vector<std::unique_ptr<SurfaceVariant>> variants_;
  SurfaceVariant* surface_ = nullptr;  // the variant of the camera being drawn
  std::unique_ptr<GlProgram> depth_;
  std::unique_ptr<GlProgram> sky_;
  std::unique_ptr<GlProgram> ui_;
  std::unique_ptr<GlProgram> blit_;
  std::unique_ptr<GlProgram> copy_;
  unsigned emptyVao_ = 0;
  unsigned uiVao_ = 0;
  unsigned uiVbo_ = 0;
  size_t uiVboBytes_ = 0;
  unsigned whiteTexture_ = 0;
  unsigned shadowTexture_ = 0;
  unsigned shadowFramebuffer_ = 0;
  int shadowSize_ = 0;
  bool shadowsOn_ = false;
  int shadowTaps_ = 0;
  float shadowStrength_ = 1.0f;
  Matrix4x4 shadowMatrix_;
  std::vector<DrawItem> items_;
  std::vector<std::pair<float, const DrawItem*>> opaqueByDistance_;
  std::vector<const DrawItem*> fogged_;  // opaque items wholly beyond the fog's end
  std::vector<std::pair<float, const DrawItem*>> transparent_;
  std::shared_ptr<class RenderTexture> scaled_;  // the reduced picture of window cameras without blur
  Stats stats_;
  bool waitForGpu_ = false;
};

}  // namespace vk::engine

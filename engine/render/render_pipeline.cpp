/*
 * Draws a frame with OpenGL: the sun's shadow map first, then the cameras' views, then the
 * overlays on the window. The shadow pass leaves its matrix, strength and tap count in members
 * that the camera passes read. RenderCamera gathers draw items from the renderers, culls and sorts
 * them, and hands them to DrawSurface. That uses the program surface_ points at, so
 * SetCameraUniforms has to run for it beforehand. Views with motion blur or at reduced size go to
 * an offscreen buffer and reach their target through Present. GL state carries over from step to
 * step.
 */
#include "engine/render/render_pipeline.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/gl_program.h"
#include "engine/render/light.h"
#include "engine/render/mesh.h"
#include "engine/render/motion_blur.h"
#include "engine/render/overlay.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/render/shader_sources.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

// ---------------------------------------------------------------------------------------------------
// Set-up
// ---------------------------------------------------------------------------------------------------

// Uniform locations of the surface program, looked up once so a frame does no string work.
struct RenderPipeline::SurfaceUniforms {
  int model, normalMatrix, view, viewProj, shadowMatrix;
  int color, mainTex, hasTexture, lit, emission, emissionColor;
  int ambient, hasSun, sunDirection, sunColor;
  int shadows, shadowStrength, shadowTexel, shadowMap;
  int lightCount, lightPosition, lightColor, lightDirection;
  int fog, fogColor, fogRange;

  // Locations belong to one linked program, so every SurfaceVariant needs its own set.
  explicit SurfaceUniforms(GlProgram& p)
      : model(p.Location("u_model")),
        normalMatrix(p.Location("u_normalMatrix")),
        view(p.Location("u_view")),
        viewProj(p.Location("u_viewProj")),
        shadowMatrix(p.Location("u_shadowMatrix")),
        color(p.Location("u_color")),
        mainTex(p.Location("u_mainTex")),
        hasTexture(p.Location("u_hasTexture")),
        lit(p.Location("u_lit")),
        emission(p.Location("u_emission")),
        emissionColor(p.Location("u_emissionColor")),
        ambient(p.Location("u_ambient")),
        hasSun(p.Location("u_hasSun")),
        sunDirection(p.Location("u_sunDirection")),
        sunColor(p.Location("u_sunColor")),
        shadows(p.Location("u_shadows")),
        shadowStrength(p.Location("u_shadowStrength")),
        shadowTexel(p.Location("u_shadowTexel")),
        shadowMap(p.Location("u_shadowMap")),
        lightCount(p.Location("u_lightCount")),
        lightPosition(p.Location("u_lightPosition")),
        lightColor(p.Location("u_lightColor")),
        lightDirection(p.Location("u_lightDirection")),
        fog(p.Location("u_fog")),
        fogColor(p.Location("u_fogColor")),
        fogRange(p.Location("u_fogRange")) {}
};

namespace {

using Clock = std::chrono::steady_clock;

// The steady clock never runs backwards, so a change of the system time cannot spoil a
// measurement.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

void SetColor3(int location, Color c) { glUniform3f(location, c.r, c.g, c.b); }

// The smallest depth in front of the camera (along its view) of any corner of a world box.
float NearestViewDepth(const Bounds& b, const Matrix4x4& view) {
  // View depth is affine in the position: the centre's depth less the box's reach along the view axis.
  float centre = view.At(2, 0) * b.center.x + view.At(2, 1) * b.center.y + view.At(2, 2) * b.center.z + view.At(2, 3);
  // The absolute values pick the corner that sticks out furthest towards the camera. Looking along
  // world Z at a box whose centre is 120 deep with extents (10, 5, 10), the reach is 10 and the
  // result 110.
  float reach = std::fabs(view.At(2, 0)) * b.extents.x + std::fabs(view.At(2, 1)) * b.extents.y +
                std::fabs(view.At(2, 2)) * b.extents.z;
  return centre - reach;
}

// The inverse transpose keeps normals perpendicular to their surface under uneven scaling: a model
// stretched by 2 along X scales the normal's x by 0.5. The result is not unit length in general.
// Values go out column by column, the order glUniformMatrix3fv expects without transposing.
void NormalMatrix(const Matrix4x4& model, float out[9]) {
  Matrix4x4 n = model.Inverse().Transpose();
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = n.At(r, c);
  }
}

}  // namespace

// One build of the surface shader: its program, uniform locations and the defines it was built with.
struct RenderPipeline::SurfaceVariant {
  // These five values are the key that Variant compares. A new define in the shader needs a field
  // here and a test there, or a build made with other defines would be returned.
  int shadowTaps;
  int maxLights;
  bool vertexSun;
  bool simple;
  bool fogOnly;
  std::unique_ptr<GlProgram> program;
  std::unique_ptr<SurfaceUniforms> uniforms;
};

// What one camera draws with this frame: the variant and the fog and distances after the quality level.
struct RenderPipeline::CameraLook {
  // Used for the projection as well as for fog, so culling, drawing and fog agree on where the
  // view ends.
  float farPlane;
  bool fog;
  float fogStart;
  float fogEnd;
  int maxLights;
};

// Returns the build for this combination, compiling it on first request. Building a new one leaves
// its program bound, so callers bind the program they want afterwards; SetCameraUniforms does so.
RenderPipeline::SurfaceVariant& RenderPipeline::Variant(int shadowTaps, int maxLights, bool vertexSun, bool simple,
                                                        bool fogOnly) {
  // The other settings are forced to fixed values so that every fog-only request finds the same
  // single build.
  if (fogOnly) shadowTaps = maxLights = 0, vertexSun = simple = false;
  for (auto& v : variants_) {
    if (v->shadowTaps == shadowTaps && v->maxLights == maxLights && v->vertexSun == vertexSun && v->simple == simple &&
        v->fogOnly == fogOnly) {
      return *v;
    }
  }
  // GLSL wants the #version line ahead of any other code, so it leads the string, followed by the
  // defines and then the source.
  std::string defines = "#version 330 core\n#define SHADOW_TAPS " + std::to_string(shadowTaps) + "\n#define MAX_LIGHTS " +
                        std::to_string(maxLights) + "\n";
  if (vertexSun) defines += "#define VERTEX_SUN\n";
  if (simple) defines += "#define SIMPLE\n";
  if (fogOnly) defines += "#define FOG_ONLY\n";
  std::string vertex = defines + shader_sources::kSurfaceVertex;
  std::string fragment = defines + shader_sources::kSurfaceFragment;
  auto v = std::make_unique<SurfaceVariant>();
  v->shadowTaps = shadowTaps;
  v->maxLights = maxLights;
  v->vertexSun = vertexSun;
  v->simple = simple;
  v->fogOnly = fogOnly;
  v->program = std::make_unique<GlProgram>(vertex.c_str(), fragment.c_str(), "surface");
  v->uniforms = std::make_unique<SurfaceUniforms>(*v->program);
  v->program->Use();
  // Sampler units are part of the program's state, so setting them once is enough: unit 0 for the
  // material's texture, unit 1 for the shadow map.
  glUniform1i(v->uniforms->mainTex, 0);
  glUniform1i(v->uniforms->shadowMap, 1);
  variants_.push_back(std::move(v));
  // Variants live on the heap, so references handed out earlier, such as the one behind surface_,
  // stay valid when the vector grows.
  return *variants_.back();
}

RenderPipeline::RenderPipeline() {
  // The variants of every quality level are built now, so a level change never stalls a frame and a
  // shader fault shows when the window opens.
  for (const QualitySettings::Level& level : QualitySettings::Levels()) {
    // Zero taps serves frames without shadows. Lowest and Low ask for the same pair (0 or 1 tap, 2
    // lights, vertex sun), as do Medium and High (0 or 4 taps, 4 lights), so the four levels need
    // four builds.
    for (int taps : {0, level.shadows == Light::Shadows::Soft ? 4 : 1}) {
      Variant(taps, std::min(level.pixelLights, QualitySettings::kMaxPixelLights), level.vertexSun, false);
    }
  }
  // Matches the arguments RenderCamera passes for a camera with simplified shading; the next call
  // builds the fog-only variant.
  Variant(0, 0, true, true);
  Variant(0, 0, false, false, true);
  depth_ = std::make_unique<GlProgram>(shader_sources::kDepthVertex, shader_sources::kDepthFragment, "depth");
  sky_ = std::make_unique<GlProgram>(shader_sources::kSkyVertex, shader_sources::kSkyFragment, "sky");
  ui_ = std::make_unique<GlProgram>(shader_sources::kUiVertex, shader_sources::kUiFragment, "ui");
  blit_ = std::make_unique<GlProgram>(shader_sources::kBlitVertex, shader_sources::kBlitFragment, "blit");
  copy_ = std::make_unique<GlProgram>(shader_sources::kBlitVertex, shader_sources::kCopyFragment, "copy");

  // A core-profile context refuses to draw without a bound vertex array, even when no attributes
  // are read. The sky and the full-screen copies bind this empty one.
  glGenVertexArrays(1, &emptyVao_);
  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  // The vertex array records the layout together with the buffer bound at each
  // glVertexAttribPointer call. DrawUi can therefore refill or resize that same buffer without
  // describing the layout again.
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  const GLsizei stride = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(UiVertex, color)));
  glBindVertexArray(0);

  // A single white texel stands in wherever a material or UI batch has no texture.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &whiteTexture_);
  glBindTexture(GL_TEXTURE_2D, whiteTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

  // The shadow map exists from the start (1 x 1 until shadows are drawn), so its sampler always has a
  // depth texture of the right kind bound.
  glGenTextures(1, &shadowTexture_);
  glGenFramebuffers(1, &shadowFramebuffer_);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, 1, 1, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  // The default minifying filter expects mipmaps, which this texture never gets; without this line
  // a larger map would be incomplete and could not be sampled.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Sampling compares depths instead of returning them: with GL_LEQUAL a point no further from the
  // sun than the stored depth passes and gives 1, a point behind it gives 0.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  shadowSize_ = 1;
  glBindTexture(GL_TEXTURE_2D, 0);

  ui_->Use();
  glUniform1i(ui_->Location("u_texture"), 0);
  blit_->Use();
  glUniform1i(blit_->Location("u_texture"), 0);
  copy_->Use();
  glUniform1i(copy_->Location("u_texture"), 0);
  glUseProgram(0);
  current_ = this;
}

// The GL context must still be current here, both for these calls and for the programs released
// with the members afterwards. current_ is cleared only if it still points here, so destroying an
// older pipeline does not unregister a newer one.
RenderPipeline::~RenderPipeline() {
  if (current_ == this) current_ = nullptr;
  glDeleteFramebuffers(1, &shadowFramebuffer_);
  glDeleteTextures(1, &shadowTexture_);
  glDeleteTextures(1, &whiteTexture_);
  glDeleteBuffers(1, &uiVbo_);
  glDeleteVertexArrays(1, &uiVao_);
  glDeleteVertexArrays(1, &emptyVao_);
}

// Stats start from zero and cover this call alone. The shadow map is drawn once, around the main
// camera's view, and shared by all cameras of the frame.
void RenderPipeline::Render(int width, int height, Color clear) {
  stats_ = Stats{};
  Clock::time_point start = Clock::now();
  std::vector<Camera*> cameras = Camera::AllCameras();
  // The window is cleared unless a camera paints every pixel of it anyway.
  bool covered = false;
  for (Camera* c : cameras) {
    if (c->TargetTexture() || (c->GetClearFlags() != Camera::ClearFlags::Skybox &&
                               c->GetClearFlags() != Camera::ClearFlags::SolidColor)) {
      continue;
    }
    Rect r = c->PixelRect();
    // Half a pixel of slack lets rectangles with rounding errors count as full: a width of 1279.6
    // at x = 0 still covers a 1280 window.
    if (r.x <= 0.5f && r.y <= 0.5f && r.x + r.width >= static_cast<float>(width) - 0.5f &&
        r.y + r.height >= static_cast<float>(height) - 0.5f) {
      covered = true;
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  // glClear leaves depth alone while depth writes are masked off, so the mask has to be opened
  // first.
  glDepthMask(GL_TRUE);
  glClearColor(clear.r, clear.g, clear.b, 1.0f);
  glClear(covered ? GL_DEPTH_BUFFER_BIT : GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  // Front faces wind clockwise in the engine's left-handed world.
  glFrontFace(GL_CW);

  // Without a main camera, the first camera that draws to the window decides where the shadows go.
  // If all draw to textures, main stays null and the frame has no shadow map.
  Camera* main = Camera::Main();
  if (main == nullptr) {
    for (Camera* c : cameras) {
      if (!c->TargetTexture()) {
        main = c;
        break;
      }
    }
  }
  Light* sun = RenderSettings::Sun();
  // Reset each frame, because RenderShadowMap is the only place that turns shadows on; a frame
  // that skips it then selects a variant with no taps.
  shadowsOn_ = false;
  shadowTaps_ = 0;
  if (sun != nullptr && QualitySettings::ShadowFilter(sun->GetShadows()) != Light::Shadows::None && main != nullptr) {
    RenderShadowMap(*sun, *main);
  }

  for (Camera* camera : cameras) RenderCamera(*camera);
  stats_.cameras = static_cast<int>(cameras.size());

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, width, height);
  // GL calls return before the GPU has done the work. Waiting here makes sceneSeconds include it
  // and keeps it out of overlaySeconds.
  if (waitForGpu_) glFinish();
  stats_.sceneSeconds = SecondsSince(start);

  Clock::time_point overlayStart = Clock::now();
  // Overlays layer by drawing order, so depth testing must not hide them and winding must not drop
  // them. The state is put back afterwards because an overlay may leave blending on, as DrawUi
  // does.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  for (IOverlay* overlay : Overlays::Sorted()) overlay->DrawOverlay(width, height);
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  glUseProgram(0);
  if (waitForGpu_) glFinish();
  stats_.overlaySeconds = SecondsSince(overlayStart);
}

// ---------------------------------------------------------------------------------------------------
// Shadows of the sun
// ---------------------------------------------------------------------------------------------------

void RenderPipeline::RenderShadowMap(const Light& sun, const Camera& camera) {
  const QualitySettings::Level& level = QualitySettings::Current();
  // The smaller of the scene's and the level's resolution wins, held within 64 to 8192.
  int size = std::clamp(std::min(RenderSettings::ShadowResolution(), level.shadowResolution), 64, 8192);
  // The map starts out at size 1, which the clamp above never yields, so the first call always
  // gets here and attaches the texture to the framebuffer. Later calls reallocate only when the
  // size changes.
  if (size != shadowSize_) {
    glBindTexture(GL_TEXTURE_2D, shadowTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture_, 0);
    // The framebuffer has no colour attachment; without these two lines it would count as
    // incomplete.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadowSize_ = size;
  }
  // A box around the nearer part of the camera's view, seen from the sun. Its centre moves in whole
  // shadow-map texels so that still shadows do not shimmer as the camera moves.
  float distance = std::max(std::min(RenderSettings::ShadowDistance(), level.shadowDistance), 1.0f);
  // With a distance of 50 the focus lies 25 ahead of the camera and the radius is 37.5, so the map
  // covers a square 75 units wide.
  float radius = distance * 0.75f;
  Vector3 focus = camera.transform().Position() + camera.transform().Forward() * (distance * 0.5f);
  // LookRotation needs an up vector that is not parallel to the view direction, so a sun shining
  // almost straight up or down uses world forward instead.
  Quaternion rotation = Quaternion::LookRotation(sun.transform().Forward(),
                                                 std::fabs(sun.transform().Forward().y) > 0.99f ? Vector3::Forward()
                                                                                                 : Vector3::Up());
  Matrix4x4 toLight = Matrix4x4::Rotate(rotation).Inverse();
  Vector3 f = toLight.MultiplyPoint3x4(focus);
  // World size of one texel: 75 units over 1024 texels is about 0.073.
  float texel = 2.0f * radius / static_cast<float>(size);
  // With that texel, x positions 10.00 and 10.02 both fall in step 136 and snap to about 9.961, so
  // the map's grid stays put over the world until the focus has crossed a whole texel.
  f.x = std::floor(f.x / texel) * texel;
  f.y = std::floor(f.y / texel) * texel;
  // The shift puts the focus at depth 2 * radius, the middle of the 0 to 4 * radius range below.
  // Casters between the sun and the focus are caught up to that distance, 75 units for a radius of
  // 37.5; those further out are culled.
  Matrix4x4 lightView = Matrix4x4::Translate(Vector3(-f.x, -f.y, -(f.z - radius * 2.0f))) * toLight;
  Matrix4x4 lightProj = Matrix4x4::Orthographic(-radius, radius, -radius, radius, 0.0f, radius * 4.0f);
  Matrix4x4 lightViewProj = lightProj * lightView;
  Frustum frustum = MakeFrustum(lightViewProj);

  items_.clear();
  for (Renderer* r : Renderer::All()) {
    if (r->ShadowCasting() != ShadowCastingMode::On) continue;
    // Objects on layers the main camera does not see cast no shadow in any camera, since all share
    // this map.
    if ((camera.CullingMask() & (1u << r->gameObject().Layer())) == 0) continue;
    r->CollectDraws(camera, items_);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer_);
  glViewport(0, 0, size, size);
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both sides of a surface are drawn, so open meshes cast a shadow whichever way they face the
  // sun.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes stored depths slightly away from the sun, more on steep slopes, so that lit surfaces do
  // not shadow themselves through rounding.
  glPolygonOffset(1.5f, 3.0f);
  depth_->Use();
  glUniformMatrix4fv(depth_->Location("u_lightViewProj"), 1, GL_FALSE, lightViewProj.m);
  int modelLocation = depth_->Location("u_model");
  for (const DrawItem& item : items_) {
    // A renderer that casts shadows may still emit items that do not, and transparent materials
    // are left out altogether.
    if (!item.castShadows || item.material->Mode() != Material::RenderMode::Opaque) continue;
    if (!frustum.Touches(item.bounds)) continue;
    glUniformMatrix4fv(modelLocation, 1, GL_FALSE, item.model.m);
    if (item.chunk >= 0) {
      item.mesh->DrawChunk(item.subMesh, item.chunk);
    } else {
      item.mesh->DrawSubMesh(item.subMesh);
    }
    ++stats_.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);

  // Maps clip space to texture space on all three axes: -1 becomes 0, 0 becomes 0.5 and 1 becomes
  // 1. The orthographic projection leaves w at 1.
  Matrix4x4 bias = Matrix4x4::Translate(Vector3(0.5f, 0.5f, 0.5f)) * Matrix4x4::Scale(Vector3(0.5f, 0.5f, 0.5f));
  shadowMatrix_ = bias * lightViewProj;
  shadowsOn_ = true;
  shadowTaps_ = QualitySettings::ShadowFilter(sun.GetShadows()) == Light::Shadows::Soft ? 4 : 1;
  shadowStrength_ = Mathf::Clamp01(sun.ShadowStrength());
}

// ---------------------------------------------------------------------------------------------------
// Cameras
// ---------------------------------------------------------------------------------------------------

RenderPipeline::Frustum RenderPipeline::MakeFrustum(const Matrix4x4& m) {
  // Clip space holds a point when -w <= x <= w, and likewise for y and z. Written with matrix rows
  // this gives planes row 3 + row i and row 3 - row i, positive on the inside. They are not
  // normalised, which is enough for the sign test in Touches.
  Frustum f{};
  for (int i = 0; i < 3; ++i) {
    for (int c = 0; c < 4; ++c) {
      f.planes[i * 2][c] = m.At(3, c) + m.At(i, c);
      f.planes[i * 2 + 1][c] = m.At(3, c) - m.At(i, c);
    }
  }
  return f;
}

// Tests a box against the six planes one at a time. It never rejects a visible box, but one near a
// corner of the frustum can pass although it lies outside; that costs a draw and no error in the
// picture.
bool RenderPipeline::Frustum::Touches(const Bounds& b) const {
  for (const auto& p : planes) {
    float d = p[0] * b.center.x + p[1] * b.center.y + p[2] * b.center.z + p[3];
    float r = std::fabs(p[0]) * b.extents.x + std::fabs(p[1]) * b.extents.y + std::fabs(p[2]) * b.extents.z;
    // d is the centre's signed distance and r the box's reach, both scaled by the plane's length.
    // With d = -3 a reach of 2 leaves the box wholly outside, while a reach of 4 lets it poke in.
    if (d + r < 0.0f) return false;
  }
  return true;
}

// The caller makes sure a skybox is set, since it is dereferenced at once.
void RenderPipeline::DrawSky(const Camera& camera, const Matrix4x4& viewProj) {
  const Material& sky = *RenderSettings::Skybox();
  sky_->Use();
  glUniformMatrix4fv(sky_->Location("u_inverseViewProj"), 1, GL_FALSE, viewProj.Inverse().m);
  Vector3 eye = camera.transform().Position();
  glUniform3f(sky_->Location("u_eye"), eye.x, eye.y, eye.z);
  SetColor3(sky_->Location("u_top"), sky.GetColor("_TopColor"));
  SetColor3(sky_->Location("u_horizon"), sky.GetColor("_HorizonColor"));
  SetColor3(sky_->Location("u_ground"), sky.GetColor("_GroundColor"));
  glUniform1f(sky_->Location("u_exponent"), sky.GetFloat("_Exponent", 0.5f));
  glUniform1i(sky_->Location("u_stars"), sky.IsKeywordEnabled(Material::kStars) ? 1 : 0);
  // At the far plane behind everything drawn so far: only uncovered pixels pass the depth test.
  glEnable(GL_DEPTH_TEST);
  // Equality has to pass: the sky's depth equals the cleared value, so GL_LESS would hide it
  // everywhere.
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
  glDepthMask(GL_TRUE);
}

// Uniforms are stored per program, so this runs again whenever a camera switches to another
// variant. It also leaves that program bound for DrawSurface.
void RenderPipeline::SetCameraUniforms(const CameraLook& look, const Matrix4x4& view, const Matrix4x4& viewProj) {
  const SurfaceUniforms& u = *surface_->uniforms;
  surface_->program->Use();
  glUniformMatrix4fv(u.view, 1, GL_FALSE, view.m);
  glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, viewProj.m);
  glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, shadowMatrix_.m);
  Color ambient = RenderSettings::AmbientLight() * RenderSettings::AmbientIntensity();
  SetColor3(u.ambient, ambient);
  Light* sun = RenderSettings::Sun();
  glUniform1i(u.hasSun, sun != nullptr ? 1 : 0);
  if (sun != nullptr) {
    Vector3 d = sun->transform().Forward();
    glUniform3f(u.sunDirection, d.x, d.y, d.z);
    SetColor3(u.sunColor, sun->GetColor() * sun->Intensity());
  }
  glUniform1f(u.shadowStrength, shadowStrength_);
  // One shadow-map texel in texture coordinates, for example 1/1024.
  glUniform1f(u.shadowTexel, 1.0f / static_cast<float>(shadowSize_));
  glUniform1i(u.fog, look.fog ? 1 : 0);
  SetColor3(u.fogColor, RenderSettings::FogColor());
  // Keeps the end just past the start, so equal distances do not make a range of zero width.
  glUniform2f(u.fogRange, look.fogStart, std::max(look.fogEnd, look.fogStart + 1e-4f));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, shadowTexture_);
  // DrawSurface binds material textures to the active unit without choosing one, so unit 0 must be
  // active again; otherwise the first draw would replace the shadow map.
  glActiveTexture(GL_TEXTURE0);
}

// Draws one item with the bound variant. maxLights must not exceed the variant's own limit or
// kMaxPixelLights, which sizes the arrays below. Blend, depth-write and culling state are set on
// each call, so items need not restore them.
void RenderPipeline::DrawSurface(const DrawItem& item, int maxLights) {
  const SurfaceUniforms& u = *surface_->uniforms;
  const Material& m = *item.material;
  glUniformMatrix4fv(u.model, 1, GL_FALSE, item.model.m);
  float normal[9];
  NormalMatrix(item.model, normal);
  glUniformMatrix3fv(u.normalMatrix, 1, GL_FALSE, normal);
  Color c = m.GetColor();
  glUniform4f(u.color, c.r, c.g, c.b, c.a);
  unsigned texture = m.MainTexture() ? m.MainTexture()->GpuName() : 0;
  glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : whiteTexture_);
  glUniform1i(u.hasTexture, texture != 0 ? 1 : 0);
  bool lit = m.GetShader() == Material::Shader::Standard;
  glUniform1i(u.lit, lit ? 1 : 0);
  glUniform1i(u.emission, m.IsKeywordEnabled(Material::kEmission) ? 1 : 0);
  SetColor3(u.emissionColor, m.GetColor("_EmissionColor"));
  // Needs a shadow map this frame, a lit material and a renderer that receives shadows.
  glUniform1i(u.shadows, shadowsOn_ && lit && item.receiveShadows ? 1 : 0);

  // Point or spot lights whose reach touches the item, the brightest first, as many as the variant takes.
  int count = 0;
  if (lit && maxLights > 0) {
    const Light* chosen[QualitySettings::kMaxPixelLights] = {};
    float strength[QualitySettings::kMaxPixelLights] = {};
    for (Light* l : Light::All()) {
      if (l->GetType() == Light::Type::Directional) continue;
      Vector3 p = l->transform().Position();
      // Clamping the light's position into the box gives the box's nearest point, or the light
      // itself when it is inside. A large chunk is thus lit even if its centre is far out of
      // range.
      Vector3 nearest(std::clamp(p.x, item.bounds.Min().x, item.bounds.Max().x),
                      std::clamp(p.y, item.bounds.Min().y, item.bounds.Max().y),
                      std::clamp(p.z, item.bounds.Min().z, item.bounds.Max().z));
      if (Vector3::Distance(p, nearest) > l->Range()) continue;
      Color c = l->GetColor() * l->Intensity();
      // Strength is the largest colour channel times intensity; distance plays no part in the
      // ranking.
      float s = std::max({c.r, c.g, c.b});
      // Insertion into the few kept so far, brightest first; equal ones keep their enabling order.
      int at = count;
      while (at > 0 && strength[at - 1] < s) --at;
      // With room for 2 and strengths 5 and 3 kept, a light of 4 lands at index 1 and replaces the
      // 3. One of 8 lands at 0 and moves the 5 down. Another 3 ends at index 2 and is skipped.
      if (at >= maxLights) continue;
      for (int k = std::min(count, maxLights - 1); k > at; --k) {
        chosen[k] = chosen[k - 1];
        strength[k] = strength[k - 1];
      }
      chosen[at] = l;
      strength[at] = s;
      count = std::min(count + 1, maxLights);
    }
    // Four floats for each of at most four lights.
    float positions[16], colors[16], directions[16];
    for (int i = 0; i < count; ++i) {
      const Light* l = chosen[i];
      Vector3 p = l->transform().Position();
      Color lc = l->GetColor() * l->Intensity();
      Vector3 d = l->transform().Forward();
      // SpotAngle is the full cone, so 60 degrees gives cos(30), about 0.866. No cosine is as low
      // as -2, so for a point light every direction counts as inside the cone.
      float cutoff = l->GetType() == Light::Type::Spot ? std::cos(l->SpotAngle() * 0.5f * Mathf::Deg2Rad) : -2.0f;
      float* pp = positions + i * 4;
      // The range travels in the fourth component, kept above zero.
      pp[0] = p.x; pp[1] = p.y; pp[2] = p.z; pp[3] = std::max(l->Range(), 1e-3f);
      float* cc = colors + i * 4;
      cc[0] = lc.r; cc[1] = lc.g; cc[2] = lc.b; cc[3] = 1.0f;
      float* dd = directions + i * 4;
      dd[0] = d.x; dd[1] = d.y; dd[2] = d.z; dd[3] = cutoff;
    }
    if (count > 0) {
      glUniform4fv(u.lightPosition, count, positions);
      glUniform4fv(u.lightColor, count, colors);
      glUniform4fv(u.lightDirection, count, directions);
    }
  }
  // Written even when zero, since the program still holds the count of the item drawn before.
  glUniform1i(u.lightCount, count);

  bool transparent = m.Mode() == Material::RenderMode::Transparent;
  if (transparent) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  // May leave depth writes off; RenderCamera opens the mask again after its last draw.
  glDepthMask(m.ZWrite() ? GL_TRUE : GL_FALSE);
  // Trails and particles are seen from both sides.
  if (m.Cull() == Material::CullMode::Back && m.GetShader() != Material::Shader::Particle) {
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
  } else {
    glDisable(GL_CULL_FACE);
  }
  if (item.chunk >= 0) {
    item.mesh->DrawChunk(item.subMesh, item.chunk);
    // The chunk's count is in indices, three to a triangle.
    stats_.triangles += item.mesh->Chunks(item.subMesh)[static_cast<size_t>(item.chunk)].count / 3;
  } else {
    item.mesh->DrawSubMesh(item.subMesh);
    stats_.triangles += item.mesh->GetTriangles(item.subMesh).size() / 3;
  }
  ++stats_.drawCalls;
}

// Draws one camera from start to finish: choose a target, clear it, fix the fog and far plane,
// collect and sort items, draw opaque, fogged, sky and transparent in that order, then present an
// offscreen picture. It expects the depth test to be on already.
void RenderPipeline::RenderCamera(Camera& camera) {
  Rect pixels = camera.PixelRect();
  int x = static_cast<int>(std::lround(pixels.x)), y = static_cast<int>(std::lround(pixels.y));
  int w = static_cast<int>(std::lround(pixels.width)), h = static_cast<int>(std::lround(pixels.height));
  if (w < 1 || h < 1) return;
  unsigned target = 0;
  if (camera.TargetTexture()) {
    target = camera.TargetTexture()->Framebuffer();
    // Framebuffer 0 is the window, so a texture without a framebuffer must not be drawn to.
    if (target == 0) return;
  }
  const QualitySettings::Level& level = QualitySettings::Current();
  bool simple = camera.SimplifiedShading();
  MotionBlur* blur = camera.gameObject().GetComponent<MotionBlur>();
  if (blur != nullptr && !blur->IsActiveAndEnabled()) blur = nullptr;
  // Window cameras that paint every pixel draw fewer of them at lower levels; cameras that keep what is
  // under them (depth or no clear) must draw into the window itself.
  bool clearsColour = camera.GetClearFlags() == Camera::ClearFlags::Skybox ||
                      camera.GetClearFlags() == Camera::ClearFlags::SolidColor;
  float scale = !camera.TargetTexture() && !simple && clearsColour ? QualitySettings::RenderScale() : 1.0f;
  // At Low and full player resolution, 1280 x 720 times 0.67 becomes 858 x 482. The minimum of 1
  // keeps tiny views valid.
  int sw = std::max(1, static_cast<int>(std::lround(static_cast<float>(w) * scale)));
  int sh = std::max(1, static_cast<int>(std::lround(static_cast<float>(h) * scale)));
  bool reduced = sw != w || sh != h;
  unsigned drawTarget = target;
  int vx = x, vy = y;
  // Blur goes first because its scene buffer already has the reduced size, so one offscreen buffer
  // serves both purposes.
  if (blur != nullptr) {
    drawTarget = blur->SceneBuffer(sw, sh).Framebuffer();
    vx = 0;
    vy = 0;
  } else if (reduced) {
    // The buffer can serve one window camera after another, since each presents its picture before
    // the next starts.
    if (!scaled_ || scaled_->Width() != sw || scaled_->Height() != sh) {
      scaled_ = std::make_shared<RenderTexture>(sw, sh);
      scaled_->SetName("ReducedView");
    }
    drawTarget = scaled_->Framebuffer();
    vx = 0;
    vy = 0;
  }
  glBindFramebuffer(GL_FRAMEBUFFER, drawTarget);
  glViewport(vx, vy, sw, sh);
  // glClear ignores the viewport but obeys the scissor box. Without it a camera covering part of
  // the window would wipe its neighbours.
  glScissor(vx, vy, sw, sh);
  glEnable(GL_SCISSOR_TEST);
  glDepthMask(GL_TRUE);
  Color bg = camera.BackgroundColor();
  glClearColor(bg.r, bg.g, bg.b, 1.0f);
  switch (camera.GetClearFlags()) {
    case Camera::ClearFlags::Skybox:
    case Camera::ClearFlags::SolidColor:
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Depth:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case Camera::ClearFlags::Nothing:
      break;
  }
  glDisable(GL_SCISSOR_TEST);

  // The draw distance of the level, or the camera's far plane where that is nearer; fog that would end
  // beyond it is pulled in to end there, keeping its start in proportion, so what the far plane cuts off
  // is already fog (a camera cut short, with fog starting past its far plane, would otherwise slice hills
  // and rocks in the clear air).
  CameraLook look{};
  // The far plane is kept beyond the near plane, as equal planes would make the projection divide
  // by zero.
  look.farPlane = std::max(QualitySettings::DrawDistance(camera.FarClipPlane()), camera.NearClipPlane() + 1e-3f);
  look.fog = RenderSettings::Fog() && !simple;
  look.fogStart = RenderSettings::FogStartDistance();
  look.fogEnd = RenderSettings::FogEndDistance();
  if (look.fog && look.fogEnd > look.farPlane) {
    // Fog from 60 to 200 with a far plane at 100 gives k = 0.5, so fog runs from 30 to 100.
    float k = look.farPlane / look.fogEnd;
    look.fogStart *= k;
    look.fogEnd = look.farPlane;
  }
  look.maxLights = simple ? 0 : std::clamp(level.pixelLights, 0, QualitySettings::kMaxPixelLights);
  // A simplified camera gets no shadow taps and no lights, the same combination the constructor
  // built.
  surface_ = &Variant(simple || !shadowsOn_ ? 0 : shadowTaps_, look.maxLights, simple || level.vertexSun, simple);

  Matrix4x4 view = camera.WorldToCameraMatrix();
  Matrix4x4 viewProj = camera.ProjectionMatrix(look.farPlane) * view;

  // The three lists filled below point into items_, so it must not grow or be cleared until the
  // last draw of this camera. The shadow pass uses the same vector, but has finished by now.
  items_.clear();
  for (Renderer* r : Renderer::All()) {
    if ((camera.CullingMask() & (1u << r->gameObject().Layer())) == 0) continue;
    r->CollectDraws(camera, items_);
  }
  Frustum frustum = MakeFrustum(viewProj);
  Vector3 eye = camera.transform().Position();
  opaqueByDistance_.clear();
  transparent_.clear();
  fogged_.clear();
  for (const DrawItem& item : items_) {
    if (!frustum.Touches(item.bounds)) {
      ++stats_.culled;
      continue;
    }
    // Every point of such a box lies at or past the fog's end, so the cheap fog-only variant will
    // do. Transparent items stay out because they still blend with what is behind them.
    if (look.fog && item.material->Mode() == Material::RenderMode::Opaque &&
        NearestViewDepth(item.bounds, view) >= look.fogEnd) {
      fogged_.push_back(&item);
      continue;
    }
    // Distance to the nearest point of the box: a big chunk the camera stands on comes first.
    Vector3 lo = item.bounds.Min(), hi = item.bounds.Max();
    Vector3 nearest(std::clamp(eye.x, lo.x, hi.x), std::clamp(eye.y, lo.y, hi.y), std::clamp(eye.z, lo.z, hi.z));
    if (item.material->Mode() == Material::RenderMode::Transparent) {
      // Transparent items are ranked by their centre, opaque ones by their nearest point.
      transparent_.emplace_back(Vector3::Distance(eye, item.bounds.center), &item);
    } else {
      opaqueByDistance_.emplace_back(Vector3::Distance(eye, nearest), &item);
    }
  }
  // Opaque: by queue, then near to far, so the depth test spares the shading of hidden pixels.
  std::stable_sort(opaqueByDistance_.begin(), opaqueByDistance_.end(), [](const auto& a, const auto& b) {
    if (a.second->material->RenderQueue() != b.second->material->RenderQueue()) {
      return a.second->material->RenderQueue() < b.second->material->RenderQueue();
    }
    // The stable sort keeps items at equal distance in the order they were collected.
    return a.first < b.first;
  });
  // Transparent: by queue, then far to near so nearer ones blend over.
  std::stable_sort(transparent_.begin(), transparent_.end(), [](const auto& a, const auto& b) {
    if (a.second->material->RenderQueue() != b.second->material->RenderQueue()) {
      return a.second->material->RenderQueue() < b.second->material->RenderQueue();
    }
    // Items at distances 5, 20 and 10 in one queue are drawn as 20, 10, 5. A higher queue still
    // comes later, whatever its distance.
    return a.first > b.first;
  });

  SetCameraUniforms(look, view, viewProj);
  for (const auto& [distance, item] : opaqueByDistance_) DrawSurface(*item, look.maxLights);
  // Drawn after the nearer opaque items, so the depth test discards whatever those hide.
  // DrawSurface reads surface_, so it is switched for this pass and restored afterwards.
  if (!fogged_.empty()) {
    SurfaceVariant* full = surface_;
    surface_ = &Variant(0, 0, false, false, true);
    SetCameraUniforms(look, view, viewProj);
    for (const DrawItem* item : fogged_) DrawSurface(*item, 0);
    stats_.fogged += static_cast<int>(fogged_.size());
    surface_ = full;
    surface_->program->Use();
  }
  // The sky comes before the transparent items: one that writes no depth would otherwise be
  // painted over by it.
  if (camera.GetClearFlags() == Camera::ClearFlags::Skybox && RenderSettings::Skybox()) {
    DrawSky(camera, viewProj);
    // DrawSky bound its own program, and DrawSurface does not bind one.
    surface_->program->Use();
  }
  for (const auto& [distance, item] : transparent_) DrawSurface(*item, look.maxLights);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);

  if (blur != nullptr) {
    BlendFrames(*blur, sw, sh);
    // The history holds the finished picture after blending, so that is what gets shown; any
    // stretch to full size happens here too.
    Present(blur->HistoryBuffer(sw, sh), target, x, y, w, h);
  } else if (reduced) {
    Present(*scaled_, target, x, y, w, h);
  }
}

// ---------------------------------------------------------------------------------------------------
// Frame blending
// ---------------------------------------------------------------------------------------------------

void RenderPipeline::Blit(unsigned texture, float alpha) {
  // Fills the current viewport with the texture using one triangle. The caller sets framebuffer,
  // viewport and blending; alpha matters only while blending is on.
  blit_->Use();
  glUniform1f(blit_->Location("u_alpha"), alpha);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

// One pass at the camera's drawing size: the fresh frame is laid over the history with weight
// 1 - FrameBlending (the first frame after a reset replaces it). Presenting the history is the same
// stretch to the window that a reduced view needs anyway.
void RenderPipeline::Copy(unsigned texture, float alpha, int originX, int originY) {
  copy_->Use();
  glUniform1f(copy_->Location("u_alpha"), alpha);
  // The origin is the lower-left corner of the viewport being filled: 0, 0 for the history buffer,
  // x, y when presenting.
  glUniform2i(copy_->Location("u_origin"), originX, originY);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glBindVertexArray(emptyVao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  ++stats_.drawCalls;
}

void RenderPipeline::BlendFrames(MotionBlur& blur, int w, int h) {
  RenderTexture& scene = blur.SceneBuffer(w, h);
  RenderTexture& history = blur.HistoryBuffer(w, h);
  // Asked after the two buffer calls, because a resize there is one of the things that causes a
  // reset.
  bool reset = blur.TakeHistoryReset();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glBindFramebuffer(GL_FRAMEBUFFER, history.Framebuffer());
  glViewport(0, 0, w, h);
  if (reset) {
    glDisable(GL_BLEND);
    Copy(scene.GpuName(), 1.0f, 0, 0);
  } else {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // With FrameBlending at 0.6 the new frame weighs 0.4. Something that has vanished remains at
    // 0.6 of its brightness after one frame, 0.36 after two and about 0.22 after three.
    Copy(scene.GpuName(), 1.0f - blur.FrameBlending(), 0, 0);
  }
  glDisable(GL_BLEND);
  // RenderCamera does not enable the depth test before drawing its items, so leaving it off would
  // spoil the next camera.
  glEnable(GL_DEPTH_TEST);
}

void RenderPipeline::Present(const RenderTexture& picture, unsigned targetFramebuffer, int x, int y, int w, int h) {
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  glBindFramebuffer(GL_FRAMEBUFFER, targetFramebuffer);
  glViewport(x, y, w, h);
  // At equal size the picture is copied with its origin; any other size goes through Blit, which
  // fills the viewport.
  if (picture.Width() == w && picture.Height() == h) {
    Copy(picture.GpuName(), 1.0f, x, y);
  } else {
    Blit(picture.GpuName(), 1.0f);
  }
  glEnable(GL_DEPTH_TEST);
}

// ---------------------------------------------------------------------------------------------------
// UI batches
// ---------------------------------------------------------------------------------------------------

void RenderPipeline::DrawUi(const std::vector<UiVertex>& vertices, const std::vector<UiBatch>& batches,
                            const Matrix4x4& projection) {
  if (vertices.empty()) return;
  ui_->Use();
  glUniformMatrix4fv(ui_->Location("u_projection"), 1, GL_FALSE, projection.m);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  size_t bytes = vertices.size() * sizeof(UiVertex);
  // The buffer only ever grows. A smaller batch list overwrites the front of it, and the stale
  // vertices behind are not drawn as long as batches stay within the given vertices.
  if (bytes > uiVboBytes_) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), vertices.data(), GL_STREAM_DRAW);
    uiVboBytes_ = bytes;
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
  }
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  // Batches are drawn in the order given, each blended over the ones before. Blending stays on at
  // return.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glActiveTexture(GL_TEXTURE0);
  for (const UiBatch& batch : batches) {
    if (batch.count == 0) continue;
    // A batch without a texture, or whose texture has no GPU name, samples the white texel.
    unsigned texture = batch.texture != nullptr ? batch.texture->GpuName() : 0;
    glBindTexture(GL_TEXTURE_2D, texture != 0 ? texture : whiteTexture_);
    glDrawArrays(GL_TRIANGLES, static_cast<GLint>(batch.first), static_cast<GLsizei>(batch.count));
    ++stats_.drawCalls;
  }
}

}  // namespace vk::engine

#pragma once
// The look of the world shared by every camera: ambient light, linear fog, the sky material and the sun.
// A map sets them when it loads (day: the map's fog; night: black fog from 0 to 40 and the night sky).

#include <memory>

#include "engine/render/color.h"
#include "engine/render/material.h"
#include "engine/scene/weak_handle.h"

namespace vk::engine {

class Light;

class RenderSettings {
 public:
  // Light that reaches everything equally: colour x intensity (a night map uses intensity 0.5).
  static Color AmbientLight() { return ambientLight_; }
  static void SetAmbientLight(Color color) { ambientLight_ = color; }
  static float AmbientIntensity() { return ambientIntensity_; }
  static void SetAmbientIntensity(float intensity) { ambientIntensity_ = intensity; }

  // Linear fog by depth in front of the camera (metres along its view): none before start, only the fog
  // colour from end on. The sky is not fogged; give its horizon the fog colour for a seamless edge.
  static bool Fog() { return fog_; }
  static void SetFog(bool on) { fog_ = on; }
  static Color FogColor() { return fogColor_; }
  static void SetFogColor(Color color) { fogColor_ = color; }
  static float FogStartDistance() { return fogStart_; }
  static void SetFogStartDistance(float metres) { fogStart_ = metres; }
  static float FogEndDistance() { return fogEnd_; }
  static void SetFogEndDistance(float metres) { fogEnd_ = metres; }
  // How much of a surface's own colour is left at `depth` metres (1 near, 0 in full fog).
  static float FogFactor(float depth);

  // The sky cameras with ClearFlags::Skybox draw behind everything; without one they clear to their colour.
  static const std::shared_ptr<Material>& Skybox() { return skybox_; }
  static void SetSkybox(std::shared_ptr<Material> sky) { skybox_ = std::move(sky); }

  // The sun: the light set here while it lives, otherwise the brightest enabled directional light.
  static Light* Sun();
  static void SetSun(Light* light);

  // Shadows of the sun are drawn up to this many metres from the camera.
  static float ShadowDistance() { return shadowDistance_; }
  static void SetShadowDistance(float metres) { shadowDistance_ = metres; }
  // Side of the square shadow map in pixels.
  static int ShadowResolution() { return shadowResolution_; }
  static void SetShadowResolution(int pixels) { shadowResolution_ = pixels; }

  // Multiplies every level-of-detail switching distance: 1 as authored, below 1 coarser meshes sooner.
  // The quality level sets it (QualitySettings); Reset leaves it, since it is the player's choice and
  // not the scene's look.
  static float LodDistanceScale() { return lodDistanceScale_; }
  static void SetLodDistanceScale(float scale) { lodDistanceScale_ = scale > 0.0f ? scale : 1.0f; }

  // Back to the defaults (tests and scene loads start from the same look).
  static void Reset();
  // The defaults while it lives and again when it goes, so a test's or benchmark's scene starts from a
  // fresh process's look and leaves it so.
  class Scope {
   public:
    Scope() { Reset(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { Reset(); }
  };

 private:
  static inline Color ambientLight_ = Color(0.55f, 0.6f, 0.7f, 1.0f);
  static inline float ambientIntensity_ = 1.0f;
  static inline bool fog_ = false;
  static inline Color fogColor_ = Color(0.5f, 0.5f, 0.5f, 1.0f);
  static inline float fogStart_ = 0.0f;
  static inline float fogEnd_ = 300.0f;
  static inline std::shared_ptr<Material> skybox_;
  static inline WeakHandle<Light> sun_;
  static inline float shadowDistance_ = 60.0f;
  static inline int shadowResolution_ = 2048;
  static inline float lodDistanceScale_ = 1.0f;
};

}  // namespace vk::engine

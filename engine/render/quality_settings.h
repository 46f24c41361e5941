#pragma once
// Graphics quality levels: what the renderer spends per frame, chosen by the player (the graphics option
// screen) and read by the render pipeline each frame. A scene says how it wants to look (fog, the sun's
// shadows, far clip planes); the level caps what that costs:
//   shadows           the sun's shadow filter is lowered to this (Soft: 4 filtered taps, Hard: 1 tap)
//   shadowResolution  side of the shadow map in pixels, at most
//   shadowDistance    metres from the camera that receive sun shadows, at most
//   drawDistance      metres a camera draws at most (0: the camera's own far clip plane); where fog
//                     would end further away it is pulled in to end there, so the cut is never seen
//   lodDistanceScale  written to RenderSettings::LodDistanceScale (below 1: coarser meshes sooner)
//   renderScale       the 3D view of window cameras is drawn at this share of the window's pixels and
//                     stretched over it; the UI is drawn after, at full resolution
//   pixelLights       point and spot lights that light a draw, at most (the brightest in range)
//   vertexSun         the sun's light is worked out per vertex rather than per pixel (its shadow stays
//                     per pixel); on smooth land the two look alike
// The level index is also what the menu stores: 0 is the cheapest.

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/light.h"

namespace vk::engine {

class QualitySettings {
 public:
  struct Level {
    std::string name;
    Light::Shadows shadows = Light::Shadows::Soft;
    int shadowResolution = 2048;
    float shadowDistance = 60.0f;
    float drawDistance = 0.0f;
    float lodDistanceScale = 1.0f;
    float renderScale = 1.0f;
    int pixelLights = 4;
    bool vertexSun = false;
  };

  // Lowest 0, Low 1, Medium 2, High 3.
  static constexpr int kDefaultLevel = 1;
  static constexpr int kMaxPixelLights = 4;

  static int Count() { return static_cast<int>(Levels().size()); }
  static const std::vector<Level>& Levels();
  static const std::string& Name(int level);
  // The index of the level called `name` (case-insensitive), or -1.
  static int Find(std::string_view name);

  static int GetLevel() { return level_; }
  static const Level& Current() { return Levels()[static_cast<size_t>(level_)]; }
  // Indexes outside 0..Count()-1 are clamped into it. Applies the level's LOD scale at once; the rest
  // is read by the next frame.
  static void SetLevel(int level);
  // False, and nothing changes, for a name that is no level.
  static bool SetLevel(std::string_view name);

  // The player's resolution choice, a share of the window's pixels in (0, 1] (1: full resolution). The 3D
  // view is drawn at the smaller of it and the level's renderScale, never below kMinRenderScale.
  static float ResolutionFactor() { return resolutionFactor_; }
  static void SetResolutionFactor(float factor);
  static constexpr float kMinRenderScale = 0.25f;
  static float RenderScale();

  // What a camera with far clip `cameraFar` draws up to at this level.
  static float DrawDistance(float cameraFar);
  // Which filter the sun's shadows get at this level.
  static Light::Shadows ShadowFilter(Light::Shadows wanted);

 private:
  static inline int level_ = kDefaultLevel;
  static inline float resolutionFactor_ = 1.0f;
};

}  // namespace vk::engine

/*
 * Keeps one look of the world in static state shared by all cameras, and works out what a plain
 * getter cannot: the fog at a depth and which light is the sun.
 */
#include "engine/render/render_settings.h"

#include "engine/core/math_utils.h"
#include "engine/render/light.h"

namespace vk::engine {

float RenderSettings::FogFactor(float depth) {
  if (!fog_) return 1.0f;
  // An empty or reversed range becomes a hard edge at the start, so the division below never sees
  // zero.
  if (fogEnd_ <= fogStart_) return depth < fogStart_ ? 1.0f : 0.0f;
  // With fog from 0 to 300, depth 75 leaves 225 / 300 = 0.75.
  return Mathf::Clamp01((fogEnd_ - depth) / (fogEnd_ - fogStart_));
}

Light* RenderSettings::Sun() {
  if (Light* set = sun_.Get(); set != nullptr && set->IsActiveAndEnabled()) return set;
  Light* best = nullptr;
  for (Light* l : Light::All()) {
    if (l->GetType() != Light::Type::Directional) continue;
    // On equal intensity the earlier light stays.
    if (best == nullptr || l->Intensity() > best->Intensity()) best = l;
  }
  return best;
}

void RenderSettings::SetSun(Light* light) {
  sun_ = light != nullptr ? light->HandleAs<Light>() : WeakHandle<Light>();
}

void RenderSettings::Reset() {
  ambientLight_ = Color(0.55f, 0.6f, 0.7f, 1.0f);
  ambientIntensity_ = 1.0f;
  fog_ = false;
  fogColor_ = Color(0.5f, 0.5f, 0.5f, 1.0f);
  fogStart_ = 0.0f;
  fogEnd_ = 300.0f;
  skybox_.reset();
  sun_.Reset();
  shadowDistance_ = 60.0f;
  shadowResolution_ = 2048;
}

}  // namespace vk::engine

/*
 * Holds the table of quality levels and works out the limits the renderer reads from the current
 * one. SetLevel stores a clamped index, which Current then uses unchecked. The other functions
 * combine that level with what the scene, camera or player asks for.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>
#include <cctype>

#include "engine/render/render_settings.h"

namespace vk::engine {

const std::vector<QualitySettings::Level>& QualitySettings::Levels() {
  // Sized for Mesa's software renderer at 1280 x 720: Low, the default, fits a frame in its budget there.
  static const std::vector<Level> levels = {
      {"Lowest", Light::Shadows::Hard, 1024, 35.0f, 80.0f, 0.6f, 0.5f, 2, true},
      {"Low", Light::Shadows::Hard, 1024, 50.0f, 100.0f, 1.0f, 0.67f, 2, true},
      {"Medium", Light::Shadows::Soft, 2048, 60.0f, 0.0f, 1.25f, 0.85f, 4, false},
      {"High", Light::Shadows::Soft, 2048, 80.0f, 0.0f, 1.5f, 1.0f, 4, false},
  };
  return levels;
}

const std::string& QualitySettings::Name(int level) {
  return Levels()[static_cast<size_t>(std::clamp(level, 0, Count() - 1))].name;
}

int QualitySettings::Find(std::string_view name) {
  for (int i = 0; i < Count(); ++i) {
    const std::string& n = Levels()[static_cast<size_t>(i)].name;
    // Sizes are compared first, so std::equal cannot read past the end of name.
    if (n.size() == name.size() && std::equal(n.begin(), n.end(), name.begin(), [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return i;
    }
  }
  return -1;
}

void QualitySettings::SetLevel(int level) {
  level_ = std::clamp(level, 0, Count() - 1);
  // The LOD scale is pushed here, while the other values are read through Current.
  RenderSettings::SetLodDistanceScale(Current().lodDistanceScale);
}

bool QualitySettings::SetLevel(std::string_view name) {
  int level = Find(name);
  if (level < 0) return false;
  SetLevel(level);
  return true;
}

void QualitySettings::SetResolutionFactor(float factor) {
  // Zero, negative, above-one and NaN factors all become 1.
  resolutionFactor_ = factor > 0.0f && factor <= 1.0f ? factor : 1.0f;
}

float QualitySettings::RenderScale() {
  // A level scale of 0.67 with a factor of 0.5 gives 0.5; a factor of 0.1 is raised to 0.25.
  return std::clamp(std::min(Current().renderScale, resolutionFactor_), kMinRenderScale, 1.0f);
}

float QualitySettings::DrawDistance(float cameraFar) {
  float cap = Current().drawDistance;
  return cap > 0.0f ? std::min(cameraFar, cap) : cameraFar;
}

Light::Shadows QualitySettings::ShadowFilter(Light::Shadows wanted) {
  // Relies on the enum running from cheapest to dearest filter.
  return static_cast<int>(wanted) <= static_cast<int>(Current().shadows) ? wanted : Current().shadows;
}

}  // namespace vk::engine

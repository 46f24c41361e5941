/*
 * Compares the screen with the reference on each axis and turns the two ratios into one scale.
 */
#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

#include "engine/core/math_utils.h"

namespace vk::engine {

void CanvasScaler::SetMatchWidthOrHeight(float match) { match_ = Mathf::Clamp01(match); }

float CanvasScaler::ScaleFactor(float screenWidth, float screenHeight) const {
  // Sizes of zero or less would break the divisions and logarithms below.
  if (screenWidth <= 0.0f || screenHeight <= 0.0f || reference_.x <= 0.0f || reference_.y <= 0.0f) return 1.0f;
  float w = screenWidth / reference_.x, h = screenHeight / reference_.y;
  switch (mode_) {
    case ScreenMatchMode::Expand:
      return std::min(w, h);
    case ScreenMatchMode::Shrink:
      return std::max(w, h);
    case ScreenMatchMode::MatchWidthOrHeight:
      break;
  }
  // Ratios 2 and 0.5 at match 0.5 average to a logarithm of 0, so scale 1; a plain average would
  // give 1.25.
  float logWeighted = Mathf::LerpUnclamped(std::log2(w), std::log2(h), match_);
  return std::exp2(logWeighted);
}

}  // namespace vk::engine

#pragma once
// How many screen pixels one canvas unit takes. The UI is laid out on a reference of 1920 x 1080 units:
//   Expand             the whole reference stays visible: the canvas keeps 1080 units of height on
//                      screens 16:9 or wider and 1920 units of width on narrower ones (the default)
//   MatchWidthOrHeight blends between keeping the width (match 0) and the height (match 1) on a
//                      logarithmic scale, so match 0.5 treats doubling either side alike
//   Shrink             the reference fills the screen and is cropped on one side

#include "engine/core/vector2.h"
#include "engine/scene/component.h"

namespace vk::engine {

class CanvasScaler : public Behaviour<CanvasScaler> {
 public:
  enum class ScreenMatchMode { MatchWidthOrHeight, Expand, Shrink };

  Vector2 ReferenceResolution() const { return reference_; }
  void SetReferenceResolution(Vector2 size) { reference_ = size; }
  ScreenMatchMode MatchMode() const { return mode_; }
  void SetMatchMode(ScreenMatchMode mode) { mode_ = mode; }
  // 0 keeps the width, 1 the height (MatchWidthOrHeight only), clamped to [0, 1].
  float MatchWidthOrHeight() const { return match_; }
  void SetMatchWidthOrHeight(float match);

  // Pixels per canvas unit on a screen of the given size.
  float ScaleFactor(float screenWidth, float screenHeight) const;

 private:
  Vector2 reference_ = {1920.0f, 1080.0f};
  ScreenMatchMode mode_ = ScreenMatchMode::Expand;
  float match_ = 1.0f;
};

}  // namespace vk::engine

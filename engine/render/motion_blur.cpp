/*
 * Holds the blend weight and the two textures used for frame blending, creating each on first
 * request and replacing it when the size changes.
 */
#include "engine/render/motion_blur.h"

#include "engine/core/math_utils.h"

namespace vk::engine {

void MotionBlur::SetFrameBlending(float blending) { blending_ = Mathf::Clamp(blending, 0.0f, kMaxBlending); }

RenderTexture& MotionBlur::SceneBuffer(int width, int height) {
  if (!scene_ || scene_->Width() != width || scene_->Height() != height) {
    scene_ = std::make_shared<RenderTexture>(width, height);
    scene_->SetName("MotionBlurScene");
  }
  return *scene_;
}

RenderTexture& MotionBlur::HistoryBuffer(int width, int height) {
  if (!history_ || history_->Width() != width || history_->Height() != height) {
    history_ = std::make_shared<RenderTexture>(width, height);
    history_->SetName("MotionBlurHistory");
    historyValid_ = false;
  }
  return *history_;
}

// Reading the flag also clears it, so ask once per frame and after HistoryBuffer, which may
// invalidate the history.
bool MotionBlur::TakeHistoryReset() {
  bool reset = !historyValid_;
  historyValid_ = true;
  return reset;
}

}  // namespace vk::engine

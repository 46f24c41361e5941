#pragma once
// Motion blur by frame blending, on a camera's object: each new frame is laid over the blended history
// with weight 1 - FrameBlending, so moving things leave a fading streak while still ones stay sharp.
// The race turns it on with the weak setting (0.3) or this effect's preset (kPresetBlending).

#include <memory>

#include "engine/render/render_texture.h"
#include "engine/scene/component.h"

namespace vk::engine {

class MotionBlur : public Behaviour<MotionBlur> {
 public:
  static constexpr float kPresetBlending = 0.6f;
  static constexpr float kMaxBlending = 0.95f;

  MotionBlur() = default;
  // A copy shares no buffers with the original.
  MotionBlur(const MotionBlur& other) : Behaviour(other), blending_(other.blending_) {}

  // Share of the history kept each frame, clamped to [0, kMaxBlending].
  float FrameBlending() const { return blending_; }
  void SetFrameBlending(float blending);

  // --- used by the render pipeline ---
  // Buffers of the camera's pixel size: the fresh frame and the blended history.
  RenderTexture& SceneBuffer(int width, int height);
  RenderTexture& HistoryBuffer(int width, int height);
  // True once after enabling or resizing: the history holds nothing yet and takes the frame as it is.
  bool TakeHistoryReset();

 protected:
  void OnEnable() override { historyValid_ = false; }

 private:
  float blending_ = kPresetBlending;
  std::shared_ptr<RenderTexture> scene_;
  std::shared_ptr<RenderTexture> history_;
  bool historyValid_ = false;
};

}  // namespace vk::engine

#pragma once
// Plays animation clips on its element, one at a time, advancing once per frame. UnscaledTime keeps
// animating while the game is paused (windows over a paused race); Normal follows the game's time scale.
// A clip that plays Once ends on its last values and calls OnFinished.

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/ui/animation_clip.h"
#include "engine/ui/ui_event.h"

namespace vk::engine {

class Animation : public Behaviour<Animation> {
 public:
  enum class UpdateMode { Normal, UnscaledTime };

  // Clips are shared assets; the first one added is the default clip.
  void AddClip(std::shared_ptr<AnimationClip> clip);
  AnimationClip* GetClip(const std::string& name) const;
  // Plays automatically when the element starts.
  bool PlayAutomatically() const { return playAutomatically_; }
  void SetPlayAutomatically(bool on) { playAutomatically_ = on; }
  UpdateMode GetUpdateMode() const { return updateMode_; }
  void SetUpdateMode(UpdateMode mode) { updateMode_ = mode; }
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed; }

  // Plays a clip from its start (the default clip when `name` is empty); false when there is none.
  bool Play(const std::string& name = "");
  // Stops where it is.
  void Stop();
  bool IsPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(const std::string& name) const;
  // Seconds into the playing clip.
  float Time() const { return time_; }
  // Moves the playing clip to a time and applies it now.
  void SetTime(float seconds);
  UiEvent<const std::string&>& OnFinished() { return onFinished_; }

  // Advances by `seconds` and applies the clip (what Update does with the frame's time).
  void Advance(float seconds);

 protected:
  void Start() override;
  void Update() override;

 private:
  float Wrapped(float time) const;

  std::vector<std::shared_ptr<AnimationClip>> clips_;
  bool playAutomatically_ = true;
  UpdateMode updateMode_ = UpdateMode::Normal;
  float speed_ = 1.0f;
  std::shared_ptr<AnimationClip> playing_;
  float time_ = 0.0f;
  UiEvent<const std::string&> onFinished_;
};

}  // namespace vk::engine

/*
 * Runs one clip at a time on its object. Update passes the frame's time to Advance, which adds it
 * to an unwrapped clock, folds that into the clip's range with Wrapped and samples the clip there.
 * A null playing_ means idle, and then Advance and SetTime do nothing.
 */
#include "engine/ui/animation.h"

#include <cmath>

#include "engine/core/time.h"

namespace vk::engine {

void Animation::AddClip(std::shared_ptr<AnimationClip> clip) {
  if (clip) clips_.push_back(std::move(clip));
}

AnimationClip* Animation::GetClip(const std::string& name) const {
  for (const auto& c : clips_) {
    if (c->Name() == name) return c.get();
  }
  return nullptr;
}

bool Animation::Play(const std::string& name) {
  std::shared_ptr<AnimationClip> clip;
  for (const auto& c : clips_) {
    // An empty name matches the first clip, which makes it the default.
    if (name.empty() || c->Name() == name) {
      clip = c;
      break;
    }
  }
  if (!clip) return false;
  playing_ = clip;
  time_ = 0.0f;
  // Apply the first pose now so the element does not show its old values until the next Update.
  playing_->Sample(gameObject(), 0.0f);
  return true;
}

void Animation::Stop() { playing_.reset(); }

bool Animation::IsPlaying(const std::string& name) const { return playing_ && playing_->Name() == name; }

float Animation::Wrapped(float time) const {
  float length = playing_->Length();
  if (length <= 0.0f) return 0.0f;
  switch (playing_->GetWrapMode()) {
    case AnimationClip::WrapMode::Loop:
      return std::fmod(time, length);
    case AnimationClip::WrapMode::PingPong: {
      float t = std::fmod(time, 2.0f * length);
      // With length 2, time 3 folds to 4 - 3 = 1, on the way back.
      return t <= length ? t : 2.0f * length - t;
    }
    case AnimationClip::WrapMode::Once:
    case AnimationClip::WrapMode::ClampForever:
      break;
  }
  return std::min(time, length);
}

void Animation::SetTime(float seconds) {
  if (!playing_) return;
  time_ = std::max(seconds, 0.0f);
  playing_->Sample(gameObject(), Wrapped(time_));
}

void Animation::Advance(float seconds) {
  if (!playing_) return;
  time_ += seconds * speed_;
  std::shared_ptr<AnimationClip> clip = playing_;
  clip->Sample(gameObject(), Wrapped(time_));
  if (clip->GetWrapMode() == AnimationClip::WrapMode::Once && time_ >= clip->Length()) {
    // Cleared before the event so a listener can start another clip without it being reset here.
    // The local pointer keeps the finished clip and its name alive during the call.
    playing_.reset();
    onFinished_.Invoke(clip->Name());
  }
}

void Animation::Start() {
  if (playAutomatically_ && !playing_) Play();
}

void Animation::Update() {
  Advance(updateMode_ == UpdateMode::UnscaledTime ? vk::engine::Time::UnscaledDeltaTime() : vk::engine::Time::DeltaTime());
}

}  // namespace vk::engine

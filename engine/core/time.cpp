#include "engine/core/time.h"

#include <cassert>

namespace vk::engine {

float Time::DeltaTime() { return inFixedStep_ ? fixedDeltaTime_ : deltaTime_; }

double Time::Now() { return inFixedStep_ ? fixedTime_ : time_; }

void Time::SetFixedDeltaTime(float seconds) {
  assert(seconds > 0.0f && "fixed step must be positive");
  fixedDeltaTime_ = seconds;
}

void Time::SetTimeScale(float scale) {
  assert(scale >= 0.0f && "time scale must not be negative");
  timeScale_ = scale;
}

void Time::Reset() {
  unscaledDeltaTime_ = 0.0f;
  deltaTime_ = 0.0f;
  fixedDeltaTime_ = kDefaultFixedDeltaTime;
  timeScale_ = 1.0f;
  time_ = 0.0;
  unscaledTime_ = 0.0;
  fixedTime_ = 0.0;
  levelLoadTime_ = 0.0;
  frameCount_ = 0;
  fixedStepCount_ = 0;
  inFixedStep_ = false;
  targetFrameRate_ = -1;
}

void Time::BeginFrame(float unscaledSeconds) {
  // A stalled frame (a debugger, a slow load) must not make the physics catch up for seconds.
  constexpr float kMaxFrame = 0.3333f;
  if (unscaledSeconds > kMaxFrame) unscaledSeconds = kMaxFrame;
  if (unscaledSeconds < 0.0f) unscaledSeconds = 0.0f;
  unscaledDeltaTime_ = unscaledSeconds;
  deltaTime_ = unscaledSeconds * timeScale_;
  unscaledTime_ += unscaledSeconds;
  time_ += deltaTime_;
  ++frameCount_;
}

bool Time::ConsumeFixedStep() {
  // Small tolerance so that 0.02 s frames run exactly one step despite float accumulation.
  if (fixedTime_ + fixedDeltaTime_ > time_ + 1e-7) return false;
  fixedTime_ += fixedDeltaTime_;
  ++fixedStepCount_;
  return true;
}

void Time::SetInFixedStep(bool inStep) { inFixedStep_ = inStep; }

}  // namespace vk::engine

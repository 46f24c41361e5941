#pragma once
// Process-wide clock of the frame loop. The loop advances it; everything else only reads it.
// Gameplay counts physics steps of FixedDeltaTime; per-frame code reads DeltaTime (scaled) or
// UnscaledDeltaTime (real). With TimeScale 0 scaled time stands still and no physics step runs.

#include <cstdint>

namespace vk::engine {

class Time {
 public:
  // The fixed step of 0.02 s (50 steps a second), stated here once: the game's constants and the car's
  // physics read it from here.
  static constexpr float kDefaultFixedDeltaTime = 0.02f;

  // Scaled duration of the current frame; inside a fixed step it is the fixed step.
  static float DeltaTime();
  static float UnscaledDeltaTime() { return unscaledDeltaTime_; }
  static float FixedDeltaTime() { return fixedDeltaTime_; }
  static void SetFixedDeltaTime(float seconds);
  static float TimeScale() { return timeScale_; }
  static void SetTimeScale(float scale);
  // Scaled seconds since start; inside a fixed step, the time of that step.
  static double Now();
  static double UnscaledNow() { return unscaledTime_; }
  static double FixedTime() { return fixedTime_; }
  // Scaled seconds since the last scene load (not an additive one) completed.
  static double TimeSinceLevelLoad() { return time_ - levelLoadTime_; }
  static int64_t FrameCount() { return frameCount_; }
  static int64_t FixedStepCount() { return fixedStepCount_; }
  static bool InFixedStep() { return inFixedStep_; }
  // Frames per second the windowed loop aims at; 0 or less means as fast as the display allows.
  static int TargetFrameRate() { return targetFrameRate_; }
  static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // --- driven by the frame loop ---
  static void Reset();
  // Starts a frame that lasted `unscaledSeconds` of real time; returns the scaled time it adds.
  static void BeginFrame(float unscaledSeconds);
  // True while the scaled time owes at least one fixed step; consumes it.
  static bool ConsumeFixedStep();
  static void SetInFixedStep(bool inStep);
  static void MarkLevelLoaded() { levelLoadTime_ = time_; }

 private:
  static inline float unscaledDeltaTime_ = 0.0f;
  static inline float deltaTime_ = 0.0f;
  static inline float fixedDeltaTime_ = kDefaultFixedDeltaTime;
  static inline float timeScale_ = 1.0f;
  static inline double time_ = 0.0;
  static inline double unscaledTime_ = 0.0;
  static inline double fixedTime_ = 0.0;
  static inline double levelLoadTime_ = 0.0;
  static inline int64_t frameCount_ = 0;
  static inline int64_t fixedStepCount_ = 0;
  static inline bool inFixedStep_ = false;
  static inline int targetFrameRate_ = -1;
};

}  // namespace vk::engine

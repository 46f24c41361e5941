#pragma once
// --audio-out: a headless run plays its sound through OpenAL Soft's wave-file writer into a file (mono,
// 16-bit, 48 kHz) instead of a sound card. That writer mixes in real time, so the run's frames are paced
// to the clock: a frame of game time takes at least as long in real time.
//
// With a trace, the first frame and every frame that starts late (a scene load, a slow machine) write
//   {"frame":F,"event":"audio","seconds":S}
// S being where in the file frame F begins; until the next such line, frame F + n begins at S + n frames,
// so a trace's events can be found in the sound.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/scene/runtime.h"

namespace vk::engine {
class AudioSystem;
}

namespace vk::game {

class WaveFileOutput : public engine::IFrameSystem {
 public:
  static constexpr int rate = 48000;

  // Points OpenAL at the wave writer and opens the output. Must come before anything else in the process
  // uses OpenAL (its settings are read once). Throws engine::AudioError when the file cannot be written.
  WaveFileOutput(const std::filesystem::path& file, float frameSeconds);
  ~WaveFileOutput() override;

  engine::AudioSystem& System() const { return *system; }

  // Waits until the frame about to run is due: one frame length after the last one started.
  void PollInput() override;

  // A frame later than this starts a new stretch of the timing in the trace.
  static constexpr double lateSeconds = 0.004;

 private:
  std::filesystem::path config;
  std::unique_ptr<engine::AudioSystem> system;
  std::chrono::steady_clock::time_point opened;  // the file's first sample
  std::chrono::steady_clock::time_point next;    // when the next frame may start
  bool synced = false;                           // the first frame's place was written
  std::chrono::duration<double> frame;
};

}  // namespace vk::game

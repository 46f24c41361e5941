#pragma once
// One sound being played: a clip with loop, pitch and gain, on an output source while an audio device
// exists, or on the frame clock (real time) without one. AudioSource is made of these; they are not
// components themselves.

#include <cstdint>
#include <memory>

namespace vk::engine {

class AudioClip;
class AudioSystem;

class AudioVoice {
 public:
  AudioVoice() = default;
  AudioVoice(const AudioVoice&) = delete;
  AudioVoice& operator=(const AudioVoice&) = delete;
  ~AudioVoice();

  // A new clip stops the old one.
  void SetClip(std::shared_ptr<AudioClip> clip);
  const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
  void SetLoop(bool loop);
  bool Loop() const { return loop_; }
  // Playback speed; 2 plays an octave higher in half the time. Negative and non-finite values become 0.
  void SetPitch(float pitch);
  float Pitch() const { return pitch_; }
  // 0 (silent) to 1 (as recorded).
  void SetGain(float gain);
  float Gain() const { return gain_; }

  // From the start; without a clip nothing plays.
  void Play();
  void Stop();
  // Pause keeps the place; Resume goes on from it. Both do nothing in the wrong state.
  void Pause();
  void Resume();
  // Playing and not paused; a clip that does not loop stops by itself at its end.
  bool IsPlaying() const;
  bool IsPaused() const { return state_ == State::Paused; }
  // Seconds into the clip; 0 when stopped.
  float Position() const;

  // The device is closing: keep going on the frame clock from the current place.
  void DetachFromDevice();

 private:
  enum class State : uint8_t { Stopped, Playing, Paused };

  bool StartOnDevice();
  void ReleaseSource();
  // Seconds played on the frame clock, not wrapped at the clip's end.
  double ClockPosition() const;
  // Moves the clock's base to now so a new pitch or loop flag counts from here.
  void Rebase();
  double ClipLength() const;

  std::shared_ptr<AudioClip> clip_;
  bool loop_ = false;
  float pitch_ = 1.0f;
  float gain_ = 1.0f;
  State state_ = State::Stopped;
  double basePosition_ = 0.0;
  double baseTime_ = 0.0;
  unsigned int source_ = 0;
  AudioSystem* system_ = nullptr;  // set while the voice has a source on the device
};

}  // namespace vk::engine

#pragma once
// What the driving model asks of the car's audio: the engine sound state once per step, and the extra
// sounds (drift squeal, gear change, turbo whistle and blow-off, speed chime) on sources of their own.
// The car audio implements it; a null pointer means no audio is attached.

#include <memory>

namespace vk::game {

struct MotorSound;

class ICarAudio {
 public:
  enum class AudioClipType { Drift = 0, SpeedChime = 1, Turbo = 2, TurboEnd = 3, Gear = 4 };

  // Extra sounds that decide each step whether to play (for example the speed chime of one car).
  class SoundController {
   public:
    virtual ~SoundController() = default;
    virtual AudioClipType ClipType() const = 0;
    virtual bool Loop() const { return false; }
    virtual void Tick() = 0;

    void Attach(ICarAudio& audio) { this->audio = &audio; }
    bool IsPlaying() const { return isPlaying; }
    void TryPlay();
    void TryStop();

   protected:
    ICarAudio* audio = nullptr;
    bool isPlaying = false;
  };

  virtual ~ICarAudio() = default;
  // The motor's sound state of this step.
  virtual void Play(const MotorSound& sound) = 0;
  // (Re)starts the extra source of `type`.
  virtual void Play(AudioClipType type, bool loop) = 0;
  // Starts it only when it is not playing.
  virtual void TryPlay(AudioClipType type, bool loop) = 0;
  virtual void Stop(AudioClipType type) = 0;
  virtual void SetPitch(AudioClipType type, float pitch) = 0;
  // Stops the main engine source.
  virtual void Stop() = 0;
  virtual void AddSoundController(std::unique_ptr<SoundController> controller) = 0;
};

}  // namespace vk::game

#pragma once
// A component that plays clips: one main sound with clip, loop, pitch and volume, plus any number of
// overlapping one-shots on throw-away voices that take the source's pitch and volume and go away when
// they end. Disabling the component or its object stops everything it plays. Instantiate copies the
// settings (clip, loop, pitch, volume), never the playback.

#include <memory>
#include <vector>

#include "engine/scene/component.h"

namespace vk::engine {

class AudioClip;
class AudioVoice;

class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioSource();
  AudioSource(const AudioSource& other);
  ~AudioSource() override;

  const std::shared_ptr<AudioClip>& Clip() const;
  // Stops the main sound when it changes the clip.
  void SetClip(std::shared_ptr<AudioClip> clip);
  bool Loop() const;
  void SetLoop(bool loop);
  float Pitch() const;
  void SetPitch(float pitch);
  float Volume() const;
  void SetVolume(float volume);

  // Restarts the main sound from the beginning. Sources that are disabled or whose object is inactive
  // do not play (logged).
  void Play();
  void Stop();
  void Pause();
  void Resume();
  bool IsPlaying() const;
  bool IsPaused() const;
  // Seconds into the main clip.
  float PlaybackPosition() const;

  // Plays `clip` once over whatever else the source plays, at the source's volume times volumeScale.
  void PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);
  // One-shots still sounding.
  size_t OneShotCount() const;

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  struct OneShot {
    std::unique_ptr<AudioVoice> voice;
    float volumeScale = 1.0f;
  };

  void DropFinishedOneShots();

  std::unique_ptr<AudioVoice> voice_;
  std::vector<OneShot> oneShots_;
};

}  // namespace vk::engine

/*
 * Plays one main clip and any number of overlapping one-shots for a game object, each through its
 * own voice. The main voice also holds the settings, so the getters read from it, and pitch and
 * volume changes are passed on to one-shots already started. Pause, Resume and Stop reach both
 * kinds. Finished one-shots are dropped in Update and before a new one is added.
 */
#include "engine/audio/audio_source.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_voice.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace vk::engine {

AudioSource::AudioSource() : voice_(std::make_unique<AudioVoice>()) {}

// Copies the settings into a new voice. One-shots are not copied and the new voice is not told to
// play.
AudioSource::AudioSource(const AudioSource& other) : Behaviour<AudioSource>(other), voice_(std::make_unique<AudioVoice>()) {
  voice_->SetClip(other.voice_->Clip());
  voice_->SetLoop(other.voice_->Loop());
  voice_->SetPitch(other.voice_->Pitch());
  voice_->SetGain(other.voice_->Gain());
}

AudioSource::~AudioSource() = default;

const std::shared_ptr<AudioClip>& AudioSource::Clip() const { return voice_->Clip(); }

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
  if (clip == voice_->Clip()) return;
  voice_->SetClip(std::move(clip));
}

bool AudioSource::Loop() const { return voice_->Loop(); }
void AudioSource::SetLoop(bool loop) { voice_->SetLoop(loop); }
float AudioSource::Pitch() const { return voice_->Pitch(); }

void AudioSource::SetPitch(float pitch) {
  voice_->SetPitch(pitch);
  // Reads the pitch back from the main voice, so one-shots get the value it actually holds.
  for (OneShot& shot : oneShots_) shot.voice->SetPitch(voice_->Pitch());
}

float AudioSource::Volume() const { return voice_->Gain(); }

void AudioSource::SetVolume(float volume) {
  voice_->SetGain(volume);
  // Each shot keeps its own scale, so its gain can be recomputed: volume 0.5 with scale 0.8 gives
  // 0.4.
  for (OneShot& shot : oneShots_) shot.voice->SetGain(voice_->Gain() * shot.volumeScale);
}

void AudioSource::Play() {
  if (!IsActiveAndEnabled()) {
    Log::Warning("audio source on ", gameObject().Name(), " is disabled and cannot play");
    return;
  }
  voice_->Play();
}

void AudioSource::Stop() {
  voice_->Stop();
  // Stopped one-shots are destroyed, so Resume cannot bring them back.
  oneShots_.clear();
}

void AudioSource::Pause() {
  voice_->Pause();
  for (OneShot& shot : oneShots_) shot.voice->Pause();
}

void AudioSource::Resume() {
  voice_->Resume();
  for (OneShot& shot : oneShots_) shot.voice->Resume();
}

bool AudioSource::IsPlaying() const { return voice_->IsPlaying(); }
bool AudioSource::IsPaused() const { return voice_->IsPaused(); }
float AudioSource::PlaybackPosition() const { return voice_->Position(); }

void AudioSource::PlayOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
  // Must precede the warning below, which reads the clip's name.
  if (!clip) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("audio source on ", gameObject().Name(), " is disabled and cannot play ", clip->Name());
    return;
  }
  DropFinishedOneShots();
  OneShot shot{std::make_unique<AudioVoice>(), std::max(0.0f, volumeScale)};
  shot.voice->SetClip(std::move(clip));
  shot.voice->SetPitch(voice_->Pitch());
  shot.voice->SetGain(voice_->Gain() * shot.volumeScale);
  shot.voice->Play();
  oneShots_.push_back(std::move(shot));
}

size_t AudioSource::OneShotCount() const {
  return static_cast<size_t>(std::count_if(oneShots_.begin(), oneShots_.end(), [](const OneShot& shot) {
    // Finished shots not yet dropped are left out of the count.
    return shot.voice->IsPlaying() || shot.voice->IsPaused();
  }));
}

void AudioSource::DropFinishedOneShots() {
  // Paused shots must stay, or the next Update would discard them before Resume.
  std::erase_if(oneShots_, [](const OneShot& shot) { return !shot.voice->IsPlaying() && !shot.voice->IsPaused(); });
}

void AudioSource::Update() {
  if (!oneShots_.empty()) DropFinishedOneShots();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace vk::engine

/*
 * Plays one clip in either of two modes, chosen by whether system_ is set: on an OpenAL source,
 * which is then asked for state and position, or on the frame clock, where the position is worked
 * out from basePosition_, baseTime_ and pitch_. Play tries the device and stays on the clock if
 * that fails. A closing device hands its position over to the clock through DetachFromDevice. A
 * sound that ended by itself can still have Playing in state_, so IsPlaying also looks at the
 * source or the clock.
 */
#include "engine/audio/audio_voice.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace vk::engine {

AudioVoice::~AudioVoice() { ReleaseSource(); }

double AudioVoice::ClipLength() const { return clip_ ? static_cast<double>(clip_->Length()) : 0.0; }

// With a base position of 1 s and a pitch of 2, 3 s of real time give 7 s. While paused the base
// alone counts, as real time keeps running.
double AudioVoice::ClockPosition() const {
  if (state_ == State::Paused) return basePosition_;
  return basePosition_ + (Time::UnscaledNow() - baseTime_) * pitch_;
}

// Needed before pitch_ or loop_ changes on the clock, because ClockPosition applies the current
// pitch to all the time since baseTime_. A non-looping sound past its end becomes Stopped here, so
// turning looping on afterwards does not revive it; a looping 2 s clip at 5 s is folded back to 1
// s.
void AudioVoice::Rebase() {
  if (state_ == State::Playing) {
    double position = ClockPosition();
    double length = ClipLength();
    if (!loop_ && position >= length) {
      state_ = State::Stopped;
      position = 0.0;
    } else if (loop_ && length > 0.0) {
      position = std::fmod(position, length);
    }
    basePosition_ = position;
  }
  baseTime_ = Time::UnscaledNow();
}

void AudioVoice::SetClip(std::shared_ptr<AudioClip> clip) {
  Stop();
  if (system_ != nullptr) alSourcei(source_, AL_BUFFER, 0);  // let the old clip's buffer go
  clip_ = std::move(clip);
}

void AudioVoice::SetLoop(bool loop) {
  if (system_ == nullptr) Rebase();
  loop_ = loop;
  if (system_ != nullptr) alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
}

void AudioVoice::SetPitch(float pitch) {
  if (!std::isfinite(pitch) || pitch < 0.0f) pitch = 0.0f;
  if (system_ == nullptr) Rebase();
  pitch_ = pitch;
  if (system_ != nullptr) alSourcef(source_, AL_PITCH, pitch);
}

void AudioVoice::SetGain(float gain) {
  gain_ = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 0.0f;
  if (system_ != nullptr) alSourcef(source_, AL_GAIN, gain_);
}

bool AudioVoice::StartOnDevice() {
  AudioSystem* system = AudioSystem::Current();
  if (system == nullptr) return false;
  if (system_ != system) {
    ReleaseSource();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
      // The output runs out of sources when very many sounds overlap; this one then plays unheard.
      Log::Warning("no free audio source for sound ", clip_->Name());
      return false;
    }
    source_ = source;
    system_ = system;
    system->Register(*this);
    // Sounds are not placed in space: the listener hears every source as recorded.
    alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source_, AL_POSITION, 0.0f, 0.0f, 0.0f);
    alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
  }
  unsigned int buffer = system->BufferFor(*clip_);
  // Giving the source back leaves system_ null, so the voice keeps time on the clock instead of
  // querying a source that never started.
  if (buffer == 0) {
    ReleaseSource();
    return false;
  }
  // OpenAL accepts a new buffer only on a source that is neither playing nor paused.
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcei(source_, AL_LOOPING, loop_ ? AL_TRUE : AL_FALSE);
  alSourcef(source_, AL_PITCH, pitch_);
  alSourcef(source_, AL_GAIN, gain_);
  alSourcePlay(source_);
  return true;
}

void AudioVoice::Play() {
  if (!clip_) {
    Stop();
    return;
  }
  state_ = State::Playing;
  basePosition_ = 0.0;
  baseTime_ = Time::UnscaledNow();
  StartOnDevice();
}

void AudioVoice::Stop() {
  state_ = State::Stopped;
  basePosition_ = 0.0;
  if (system_ != nullptr) alSourceStop(source_);
}

void AudioVoice::Pause() {
  if (!IsPlaying()) return;
  if (system_ != nullptr) {
    alSourcePause(source_);
  } else {
    basePosition_ = std::fmod(ClockPosition(), std::max(ClipLength(), 1e-9));
  }
  state_ = State::Paused;
}

void AudioVoice::Resume() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // Time spent paused must not count, so the clock restarts from here.
  baseTime_ = Time::UnscaledNow();
  if (system_ != nullptr) alSourcePlay(source_);
}

bool AudioVoice::IsPlaying() const {
  if (state_ != State::Playing) return false;
  if (system_ != nullptr) {
    ALint state = AL_STOPPED;
    alGetSourcei(source_, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
  }
  double length = ClipLength();
  if (length <= 0.0) return false;
  return loop_ || ClockPosition() < length;
}

float AudioVoice::Position() const {
  if (state_ == State::Stopped) return 0.0f;
  if (system_ != nullptr) {
    ALfloat seconds = 0.0f;
    alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
    return seconds;
  }
  double length = ClipLength();
  double position = ClockPosition();
  if (loop_ && length > 0.0) return static_cast<float>(std::fmod(position, length));
  return position < length ? static_cast<float>(position) : 0.0f;
}

void AudioVoice::DetachFromDevice() {
  if (system_ == nullptr) return;
  ALint state = AL_STOPPED;
  ALfloat seconds = 0.0f;
  // State and offset must be read before ReleaseSource deletes the source. A sound that has
  // reached its end reads as stopped, and its position goes back to 0.
  alGetSourcei(source_, AL_SOURCE_STATE, &state);
  alGetSourcef(source_, AL_SEC_OFFSET, &seconds);
  if (state_ != State::Stopped) {
    state_ = state == AL_PLAYING ? State::Playing : state == AL_PAUSED ? State::Paused : State::Stopped;
  }
  basePosition_ = state_ == State::Stopped ? 0.0 : seconds;
  baseTime_ = Time::UnscaledNow();
  ReleaseSource();
}

void AudioVoice::ReleaseSource() {
  if (system_ == nullptr) return;
  alSourceStop(source_);
  alSourcei(source_, AL_BUFFER, 0);
  alDeleteSources(1, &source_);
  system_->Unregister(*this);
  system_ = nullptr;
  source_ = 0;
}

}  // namespace vk::engine

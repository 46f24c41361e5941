/*
 * Opens the audio output, keeps one device buffer per clip and tracks the voices that hold a
 * source on it. A voice finds the system through Current(), registers once it has a source, and
 * asks BufferFor for the clip's samples, which are uploaded on the first request and shared
 * afterwards. On shutdown the voices are detached before the buffers and the context go, so none
 * is left with a dead source.
 */
#include "engine/audio/audio_system.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <cassert>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/audio/audio_voice.h"
#include "engine/core/log.h"

namespace vk::engine {

AudioSystem::AudioSystem(const Settings& settings) {
  assert(current_ == nullptr && "only one AudioSystem at a time");
  ALCdevice* device = alcOpenDevice(settings.deviceName.empty() ? nullptr : settings.deviceName.c_str());
  if (device == nullptr) {
    throw AudioError(settings.deviceName.empty() ? "cannot open the default audio output"
                                                 : "cannot open the audio output \"" + settings.deviceName + "\"");
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr || alcMakeContextCurrent(context) == ALC_FALSE) {
    // The error is queried from the device, so it has to be read before the device is closed.
    ALCenum error = alcGetError(device);
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    throw AudioError("cannot start audio on the output (OpenAL error " + std::to_string(error) + ")");
  }
  device_ = device;
  context_ = context;
  if (const ALCchar* name = alcGetString(device, ALC_DEVICE_SPECIFIER)) deviceName_ = name;
  // Set after the steps that can fail to open the output, so a failed start leaves Current() null
  // and voices stay on the frame clock.
  current_ = this;
  Log::Info("audio output: ", deviceName_);
}

AudioSystem::~AudioSystem() {
  // Voices first (they hold sources that hold buffers), then the buffers, then the context.
  std::vector<AudioVoice*> voices = voices_;
  // Detaching calls Unregister, which erases from voices_, so the loop walks a copy.
  for (AudioVoice* voice : voices) voice->DetachFromDevice();
  voices_.clear();
  for (auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer);
  buffers_.clear();
  current_ = nullptr;
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

std::unique_ptr<AudioSystem> AudioSystem::OpenOrSilent(const Settings& settings) {
  try {
    return std::make_unique<AudioSystem>(settings);
  } catch (const AudioError& error) {
    Log::Warning(error.what(), "; the game plays without sound");
    return nullptr;
  }
}

// Buffers are keyed by the clip's address, so a clip must be released before it is destroyed; a
// new clip at the same address would otherwise get the old sound. A refusal is not stored, and the
// next request tries again.
unsigned int AudioSystem::BufferFor(const AudioClip& clip) {
  if (auto it = buffers_.find(&clip); it != buffers_.end()) return it->second;
  // Clears an older error so the check below sees only alGenBuffers.
  alGetError();
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  if (alGetError() != AL_NO_ERROR) {
    Log::Warning("the audio output has no room for sound ", clip.Name());
    return 0;
  }
  const std::vector<int16_t>& samples = clip.Samples();
  alBufferData(buffer, clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16, samples.data(),
               static_cast<ALsizei>(samples.size() * sizeof(int16_t)), clip.Frequency());
  if (ALenum error = alGetError(); error != AL_NO_ERROR) {
    alDeleteBuffers(1, &buffer);
    Log::Warning("the audio output refused sound ", clip.Name(), " (OpenAL error ", error, ")");
    return 0;
  }
  buffers_.emplace(&clip, buffer);
  return buffer;
}

void AudioSystem::ReleaseClip(const AudioClip& clip) {
  auto it = buffers_.find(&clip);
  if (it == buffers_.end()) return;
  // No source still uses it: voices hold their clip until they have let go of the buffer.
  alDeleteBuffers(1, &it->second);
  buffers_.erase(it);
}

void AudioSystem::Register(AudioVoice& voice) {
  if (std::find(voices_.begin(), voices_.end(), &voice) == voices_.end()) voices_.push_back(&voice);
}

void AudioSystem::Unregister(AudioVoice& voice) {
  voices_.erase(std::remove(voices_.begin(), voices_.end(), &voice), voices_.end());
}

}  // namespace vk::engine

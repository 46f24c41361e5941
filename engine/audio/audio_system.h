#pragma once
// The audio output: one OpenAL Soft device and context. Sources play through it while it exists; without
// one (a headless run makes none) they keep time on the frame clock instead, so whether a sound is
// playing, paused or over reads the same, only nothing is heard.
//
// One system at a time is current. Closing it stops the sound; sources carry on silently from where they
// were.

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vk::engine {

class AudioClip;
class AudioVoice;

class AudioSystem {
 public:
  struct Settings {
    std::string deviceName;  // empty: the platform's default output
  };

  // Throws AudioError when no device or context can be opened.
  explicit AudioSystem(const Settings& settings = {});
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;
  ~AudioSystem();

  // The system, or nothing (logged) when no device can be opened: the game then plays silently.
  static std::unique_ptr<AudioSystem> OpenOrSilent(const Settings& settings = {});
  static AudioSystem* Current() { return current_; }

  const std::string& DeviceName() const { return deviceName_; }

  // --- for clips and voices ---
  // The device's copy of the clip's samples, made on first use; 0 when the device refuses it.
  unsigned int BufferFor(const AudioClip& clip);
  void ReleaseClip(const AudioClip& clip);
  void Register(AudioVoice& voice);
  void Unregister(AudioVoice& voice);

 private:
  static inline AudioSystem* current_ = nullptr;

  void* device_ = nullptr;
  void* context_ = nullptr;
  std::string deviceName_;
  std::unordered_map<const AudioClip*, unsigned int> buffers_;
  std::vector<AudioVoice*> voices_;
};

}  // namespace vk::engine

/*
 * Turns sound bytes into checked clips in memory. Load reads a file and passes its bytes to
 * Decode, which picks a reader by signature; the constructor refuses sample data that does not
 * form whole mono or stereo frames at a positive rate. Read failures in Load come out as
 * AudioError too, so its callers can catch one type.
 */
#include "engine/audio/audio_clip.h"

#include <cstring>

#include "engine/audio/audio_error.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/vorbis_reader.h"
#include "engine/audio/wav_reader.h"
#include "engine/platform/file_system.h"

namespace vk::engine {

AudioClip::AudioClip(std::string name_, std::vector<int16_t> samples_, int channels_, int frequency_)
    : name(std::move(name_)), samples(std::move(samples_)), channels(channels_), frequency(frequency_) {
  if (channels != 1 && channels != 2) {
    throw AudioError("sound " + name + " has " + std::to_string(channels) + " channels; only mono and stereo play");
  }
  if (frequency <= 0) throw AudioError("sound " + name + " has no sample rate");
  // The channel check above must come first, or zero channels would divide by zero here. An empty
  // clip passes.
  if (samples.size() % static_cast<size_t>(channels) != 0) {
    throw AudioError("sound " + name + " ends in the middle of a stereo frame");
  }
}

AudioClip::~AudioClip() {
  // The device keeps its own copy of the samples; drop it with the clip.
  if (AudioSystem* system = AudioSystem::Current()) system->ReleaseClip(*this);
}

std::shared_ptr<AudioClip> AudioClip::Decode(std::span<const uint8_t> bytes, std::string name) {
  // Bytes 4 to 7 hold the RIFF size and are not compared.
  if (bytes.size() >= 12 && std::memcmp(bytes.data(), "RIFF", 4) == 0 && std::memcmp(bytes.data() + 8, "WAVE", 4) == 0) {
    return WavReader::Read(bytes, std::move(name));
  }
  if (bytes.size() >= 4 && std::memcmp(bytes.data(), "OggS", 4) == 0) return VorbisReader::Read(bytes, std::move(name));
  throw AudioError("sound " + name + " is neither a WAV nor an Ogg Vorbis file");
}

std::shared_ptr<AudioClip> AudioClip::Load(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes;
  try {
    bytes = FileSystem::ReadBytes(path);
  } catch (const FileError& error) {
    throw AudioError(error.what());
  }
  try {
    return Decode(bytes, path.stem().string());
  } catch (const AudioError& error) {
    // Decode knows only the stem, so the full path is added here.
    throw AudioError(path.string() + ": " + error.what());
  }
}

}  // namespace vk::engine

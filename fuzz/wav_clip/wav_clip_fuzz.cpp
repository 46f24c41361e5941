// A WAV file over any bytes: it reads or throws AudioError; a clip it reads encodes back to a WAV
// file that reads to the same samples.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/audio/wav_reader.h"
#include "engine/audio/wav_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace vk::engine;
  std::shared_ptr<AudioClip> clip;
  try {
    clip = WavReader::Read(std::span<const uint8_t>(data, size), "fuzz");
  } catch (const AudioError&) {
    return 0;
  }
  const auto bytes = WavWriter::Encode(*clip);
  const auto again = WavReader::Read(bytes, "again");
  if (WavWriter::Encode(*again) != bytes) std::abort();
  return 0;
}

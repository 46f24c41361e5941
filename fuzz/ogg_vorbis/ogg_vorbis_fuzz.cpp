// An Ogg Vorbis file over any bytes, through stb_vorbis: it decodes or throws AudioError.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/audio/vorbis_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    (void)vk::engine::VorbisReader::Read(std::span<const uint8_t>(data, size), "fuzz");
  } catch (const vk::engine::AudioError&) {
  }
  return 0;
}

// An Ogg Vorbis file over any bytes, through the game's reader (libvorbisfile): it decodes to whole
// mono or stereo frames or throws AudioError. Seeds are sounds of the game's own generator;
// regressions/ holds the files that broke the decoder used before.

#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"
#include "engine/audio/vorbis_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto clip = vk::engine::VorbisReader::Read(std::span<const uint8_t>(data, size), "fuzz");
    if ((clip->Channels() != 1 && clip->Channels() != 2) || clip->Frequency() <= 0) std::abort();
    if (clip->Samples().size() % static_cast<size_t>(clip->Channels()) != 0) std::abort();
  } catch (const vk::engine::AudioError&) {
  }
  return 0;
}

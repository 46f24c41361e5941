/*
 * Builds a complete WAVE file in memory: a fixed 44-byte header followed by the clip's samples in
 * their stored order, with small helpers appending each number low byte first.
 */
#include "engine/audio/wav_writer.h"

#include <cstring>

#include "engine/audio/audio_clip.h"

namespace vk::engine {
namespace {

void Put16(std::vector<uint8_t>& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t value) {
  Put16(out, value & 0xFFFFu);
  Put16(out, value >> 16);
}

void PutTag(std::vector<uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(tag[i]));
}

}  // namespace

std::vector<uint8_t> WavWriter::Encode(const AudioClip& clip) {
  const std::vector<int16_t>& samples = clip.Samples();
  uint32_t dataSize = static_cast<uint32_t>(samples.size() * 2);
  uint32_t channels = static_cast<uint32_t>(clip.Channels());
  uint32_t frequency = static_cast<uint32_t>(clip.Frequency());
  std::vector<uint8_t> out;
  out.reserve(44 + dataSize);
  PutTag(out, "RIFF");
  // Counts everything after this field: 4 for the tag, 24 for the format chunk and 8 for the data
  // header. 100 mono samples take 200 bytes, so 236 is written.
  Put32(out, 36 + dataSize);
  PutTag(out, "WAVE");
  PutTag(out, "fmt ");
  Put32(out, 16);
  Put16(out, 1);  // integer PCM
  Put16(out, channels);
  Put32(out, frequency);
  // Bytes per second: 44100 Hz stereo gives 176400.
  Put32(out, frequency * channels * 2);
  Put16(out, channels * 2);
  Put16(out, 16);
  PutTag(out, "data");
  Put32(out, dataSize);
  for (int16_t sample : samples) Put16(out, static_cast<uint16_t>(sample));
  return out;
}

}  // namespace vk::engine

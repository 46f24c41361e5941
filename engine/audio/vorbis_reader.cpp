/*
 * Decodes an Ogg Vorbis file held in memory with stb_vorbis and hands the samples to a new
 * AudioClip. Read opens the decoder, checks the channel count, pulls blocks of interleaved samples
 * until none are left, and closes the decoder. When the decoder reports a failure, the AudioError
 * combines the sound's name with the phrase Reason picks for the code.
 */
#include "engine/audio/vorbis_reader.h"

#include <climits>
#include <vector>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"

namespace vk::engine {
namespace {

// The result is appended to "the Ogg Vorbis data"; codes without an entry keep their number in the
// text.
std::string Reason(int error) {
  switch (error) {
    case VORBIS_outofmem: return "out of memory";
    case VORBIS_feature_not_supported: return "uses a feature the decoder does not support";
    case VORBIS_too_many_channels: return "has too many channels";
    case VORBIS_unexpected_eof: return "ends unexpectedly";
    case VORBIS_invalid_setup: return "has a damaged setup header";
    case VORBIS_invalid_stream: return "is not a valid Vorbis stream";
    case VORBIS_missing_capture_pattern: return "has a damaged Ogg page";
    case VORBIS_invalid_stream_structure_version: return "has an unknown Ogg version";
    case VORBIS_continued_packet_flag_invalid: return "has a damaged packet boundary";
    case VORBIS_incorrect_stream_serial_number: return "mixes several streams";
    case VORBIS_invalid_first_page: return "does not start with a Vorbis header";
    case VORBIS_bad_packet_type: return "has a header packet of the wrong kind";
    case VORBIS_ogg_skeleton_not_supported: return "carries an Ogg skeleton, which is not supported";
    default: return "cannot be decoded (error " + std::to_string(error) + ")";
  }
}

}  // namespace

std::shared_ptr<AudioClip> VorbisReader::Read(std::span<const uint8_t> bytes, std::string name) {
  // The decoder takes the length as an int, so a larger size would not survive the cast.
  if (bytes.size() > static_cast<size_t>(INT_MAX)) throw AudioError("sound " + name + ": the file is too large");
  int error = 0;
  stb_vorbis* decoder = stb_vorbis_open_memory(bytes.data(), static_cast<int>(bytes.size()), &error, nullptr);
  if (decoder == nullptr) throw AudioError("sound " + name + ": the Ogg Vorbis data " + Reason(error));

  stb_vorbis_info info = stb_vorbis_get_info(decoder);
  int channels = info.channels;
  int frequency = static_cast<int>(info.sample_rate);
  if (channels != 1 && channels != 2) {
    // The decoder is a raw handle and has to be closed by hand before the throw.
    stb_vorbis_close(decoder);
    throw AudioError("sound " + name + ": " + std::to_string(channels) + " channels; only mono and stereo are supported");
  }
  std::vector<int16_t> samples;
  // The length from the last page is a good guess for the buffer; the decoded count is the truth.
  unsigned int expected = stb_vorbis_stream_length_in_samples(decoder);
  // The guess comes from the file, so 0 or a count of 2^28 and more reserves nothing and the
  // vector grows as needed.
  if (expected > 0 && expected < (1u << 28)) samples.reserve(static_cast<size_t>(expected) * static_cast<size_t>(channels));
  std::vector<short> chunk(4096 * static_cast<size_t>(channels));
  for (;;) {
    int frames = stb_vorbis_get_samples_short_interleaved(decoder, channels, chunk.data(), static_cast<int>(chunk.size()));
    if (frames <= 0) break;
    // The decoder counts frames, not values: 4096 stereo frames fill 8192 entries.
    samples.insert(samples.end(), chunk.begin(), chunk.begin() + static_cast<ptrdiff_t>(frames) * channels);
  }
  // The error has to be read while the decoder is open. It matters only if nothing was decoded;
  // otherwise the samples so far are kept.
  int decodeError = stb_vorbis_get_error(decoder);
  stb_vorbis_close(decoder);
  if (samples.empty() && decodeError != VORBIS__no_error) {
    throw AudioError("sound " + name + ": the Ogg Vorbis data " + Reason(decodeError));
  }
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

}  // namespace vk::engine

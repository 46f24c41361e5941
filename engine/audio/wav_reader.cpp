/*
 * Turns a WAVE file held in memory into an AudioClip of 16-bit samples. Read walks the chunks
 * until it reaches the sample data, remembering the format chunk on the way, then checks that the
 * format, channels, rate and frame size agree, and only then converts the samples one at a time.
 * ConvertSample relies on those checks, as it treats an unlisted width as a 32-bit integer or a
 * 64-bit float. Damage is reported as an AudioError that names the sound.
 */
#include "engine/audio/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"

namespace vk::engine {
namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The extensible format's sub-format GUID is the plain format tag followed by these fixed bytes.
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// The bytes are combined by hand, so the little-endian file reads the same on any host and at any
// alignment.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) | (static_cast<uint32_t>(p[2]) << 16) |
         (static_cast<uint32_t>(p[3]) << 24);
}

// Both ends map to the same magnitude: 1.0 gives 32767, -1.0 gives -32767, and 0.5 gives 16384.
// NaN and infinities become silence.
int16_t FromFloat(double value) {
  if (!std::isfinite(value)) return 0;
  return static_cast<int16_t>(std::lround(std::clamp(value, -1.0, 1.0) * 32767.0));
}

int16_t ConvertSample(const uint8_t* p, uint16_t format, int bits) {
  if (format == kFormatFloat) {
    if (bits == 32) {
      float value;
      // Copied because p may not be aligned for a float.
      std::memcpy(&value, p, 4);
      return FromFloat(value);
    }
    double value;
    std::memcpy(&value, p, 8);
    return FromFloat(value);
  }
  switch (bits) {
    // 0 becomes -32768, 128 becomes 0 and 255 becomes 32512.
    case 8: return static_cast<int16_t>((static_cast<int>(p[0]) - 128) * 256);  // 8-bit WAV is unsigned
    case 16: return static_cast<int16_t>(U16(p));
    // The bytes 56 34 12 hold 0x123456 and give 0x1234.
    case 24: return static_cast<int16_t>(U16(p + 1));  // keep the upper 16 of 24 bits
    default: return static_cast<int16_t>(U16(p + 2));
  }
}

}  // namespace

std::shared_ptr<AudioClip> WavReader::Read(std::span<const uint8_t> bytes, std::string name) {
  auto fail = [&name](const std::string& what) -> AudioError { return AudioError("sound " + name + ": " + what); };
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0) {
    throw fail("not a RIFF WAVE file");
  }

  bool haveFormat = false;
  uint16_t format = 0;
  int channels = 0;
  int frequency = 0;
  int blockAlign = 0;
  int bits = 0;
  const uint8_t* data = nullptr;
  size_t dataSize = 0;

  size_t at = 12;
  // At least 8 bytes must remain for a chunk's tag and size. Unknown chunks are stepped over; one
  // that runs past the end just ends the loop.
  while (at + 8 <= bytes.size() && data == nullptr) {
    const uint8_t* chunk = bytes.data() + at;
    uint32_t size = U32(chunk + 4);
    size_t bodyAt = at + 8;
    size_t available = bytes.size() - bodyAt;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (size < 16 || size > available) throw fail("the format chunk is damaged");
      const uint8_t* body = chunk + 8;
      format = U16(body);
      channels = U16(body + 2);
      frequency = static_cast<int>(U32(body + 4));
      blockAlign = U16(body + 12);
      bits = U16(body + 14);
      if (format == kFormatExtensible) {
        // The GUID starts 24 bytes into the body and is 16 bytes long, hence 40.
        if (size < 40) throw fail("the extensible format chunk is too short");
        const uint8_t* guid = body + 24;
        if (std::memcmp(guid + 2, kGuidTail, sizeof kGuidTail) != 0) throw fail("unknown sample format");
        format = U16(guid);
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (!haveFormat) throw fail("the sample data comes before the format chunk");
      if (size > available) {
        throw fail("the sample data is cut short (" + std::to_string(available) + " of " + std::to_string(size) +
                   " bytes)");
      }
      data = chunk + 8;
      dataSize = size;
      break;
    }
    // Chunks are padded to an even length.
    at = bodyAt + size + (size & 1u);
    if (at < bodyAt) break;  // a size that wraps around is damage; the missing data chunk is reported below
  }
  if (!haveFormat) throw fail("no format chunk");
  if (data == nullptr) throw fail("no sample data chunk");

  bool integer = format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
  bool floating = format == kFormatFloat && (bits == 32 || bits == 64);
  if (!integer && !floating) {
    throw fail("unsupported sample format " + std::to_string(format) + " with " + std::to_string(bits) + " bits");
  }
  if (channels != 1 && channels != 2) {
    throw fail(std::to_string(channels) + " channels; only mono and stereo are supported");
  }
  // A rate above INT_MAX turns negative in the cast and is turned away here too.
  if (frequency <= 0) throw fail("the sample rate is 0");
  // Must come before the remainder below: with at least one channel of 8 bits, a matching frame
  // size cannot be 0. Stereo at 16 bits needs 4.
  if (blockAlign != channels * bits / 8) throw fail("the frame size does not match the channels and bits");
  if (dataSize % static_cast<size_t>(blockAlign) != 0) throw fail("the sample data ends in the middle of a frame");

  size_t bytesPerSample = static_cast<size_t>(bits / 8);
  std::vector<int16_t> samples(dataSize / bytesPerSample);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = ConvertSample(data + i * bytesPerSample, format, bits);
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

}  // namespace vk::engine

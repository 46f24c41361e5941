#include "engine/audio/vorbis_reader.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_error.h"

// Decoded with libvorbisfile, the Vorbis reference library: stb_vorbis was tried first, and fuzzing
// found it leaking, shifting negative numbers and writing out of bounds on damaged files.
namespace vk::engine {
namespace {

// The bytes being decoded, read through libvorbisfile's callbacks as a stream: without seeking the
// library reads the file once, front to back, and does not take the path that leaks on some damaged
// files (libvorbisfile 1.3.7, found by fuzzing). The samples are the same either way.
struct Source {
  std::span<const uint8_t> bytes;
  size_t at = 0;
};

size_t ReadBytes(void* into, size_t size, size_t count, void* source) {
  auto& s = *static_cast<Source*>(source);
  if (size == 0) return 0;
  const size_t items = std::min(count, (s.bytes.size() - s.at) / size);
  if (items > 0) std::memcpy(into, s.bytes.data() + s.at, items * size);
  s.at += items * size;
  return items;
}

// The first packet of the first page, when it is a well-formed identification header; tells an
// identification header damage apart from a setup header damage (the library reports both alike).
bool IdentificationHeaderIsSound(std::span<const uint8_t> bytes) {
  if (bytes.size() < 28 || std::memcmp(bytes.data(), "OggS", 4) != 0) return false;
  const size_t segments = bytes[26];
  if (bytes.size() < 27 + segments || segments == 0) return false;
  const uint8_t* packet = bytes.data() + 27 + segments;
  const size_t length = bytes[27];  // the identification header is 30 bytes: one segment
  if (length != 30 || bytes.size() < 27 + segments + 30) return false;
  if (packet[0] != 1 || std::memcmp(packet + 1, "vorbis", 6) != 0) return false;
  const uint32_t version = packet[7] | (packet[8] << 8) | (packet[9] << 16) | (static_cast<uint32_t>(packet[10]) << 24);
  const int small = packet[28] & 0x0F;
  const int large = packet[28] >> 4;
  return version == 0 && packet[11] != 0 && small >= 6 && large <= 13 && small <= large && (packet[29] & 1) == 1;
}

std::string Reason(int error, std::span<const uint8_t> bytes) {
  switch (error) {
    case OV_ENOTVORBIS: return "is not a valid Vorbis stream";
    case OV_EVERSION: return "has an unknown Vorbis version";
    case OV_EBADHEADER:
      return IdentificationHeaderIsSound(bytes) ? "has a damaged setup header (or comment header)"
                                                : "has a damaged identification header";
    case OV_EREAD: return "ends unexpectedly";
    case OV_EFAULT: return "cannot be decoded (an internal fault of the decoder)";
    case OV_EBADLINK: return "has a damaged packet boundary";
    case OV_EINVAL: return "cannot be decoded (the stream is not open)";
    default: return "cannot be decoded (error " + std::to_string(error) + ")";
  }
}

}  // namespace

std::shared_ptr<AudioClip> VorbisReader::Read(std::span<const uint8_t> bytes, std::string name) {
  if (bytes.size() > static_cast<size_t>(INT_MAX)) throw AudioError("sound " + name + ": the file is too large");
  Source source{bytes, 0};
  const ov_callbacks callbacks{ReadBytes, nullptr, nullptr, nullptr};
  OggVorbis_File file;
  if (const int error = ov_open_callbacks(&source, &file, nullptr, 0, callbacks); error != 0)
    throw AudioError("sound " + name + ": the Ogg Vorbis data " + Reason(error, bytes));
  // Cleared on every way out below.
  struct Closer {
    OggVorbis_File* file;
    ~Closer() { ov_clear(file); }
  } closer{&file};

  const vorbis_info* info = ov_info(&file, -1);
  const int channels = info != nullptr ? info->channels : 0;
  const int frequency = info != nullptr ? static_cast<int>(info->rate) : 0;
  if (channels != 1 && channels != 2)
    throw AudioError("sound " + name + ": " + std::to_string(channels) + " channels; only mono and stereo are supported");
  if (frequency <= 0) throw AudioError("sound " + name + ": the Ogg Vorbis data has no sample rate");

  std::vector<int16_t> samples;
  // Our sounds compress about tenfold: a guess for the buffer, which grows past it if need be.
  samples.reserve(std::min<size_t>(bytes.size() * 6, size_t{1} << 24));
  std::vector<char> chunk(4096 * sizeof(int16_t) * static_cast<size_t>(channels));
  int fault = 0;
  for (;;) {
    int link = 0;
    const long got = ov_read(&file, chunk.data(), static_cast<int>(chunk.size()), 0, 2, 1, &link);
    if (got == 0) break;
    if (got == OV_HOLE) continue;  // a gap in the data: the library resumes after it
    if (got < 0) {
      fault = static_cast<int>(got);
      break;
    }
    const vorbis_info* now = ov_info(&file, link);
    if (now == nullptr || now->channels != channels || now->rate != info->rate)
      throw AudioError("sound " + name + ": the Ogg Vorbis data changes its channels or rate midway");
    const size_t count = static_cast<size_t>(got) / sizeof(int16_t);
    const size_t old = samples.size();
    samples.resize(old + count);
    std::memcpy(samples.data() + old, chunk.data(), count * sizeof(int16_t));
  }
  // Whole frames only: a damaged stream may stop inside one.
  samples.resize(samples.size() - samples.size() % static_cast<size_t>(channels));
  if (samples.empty() && fault != 0)
    throw AudioError("sound " + name + ": the Ogg Vorbis data " + Reason(fault, bytes));
  return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

}  // namespace vk::engine

#pragma once
// Writes a small but real Ogg Vorbis stream for decoding tests: mono, one block size of 256 samples,
// a flat floor and one spectral line per block. A line held the same in every block comes out as a
// steady tone of line * rate / 256 Hz: its own frequency is (line + 0.5) * rate / 256, but each block
// starts a quarter turn behind a steady wave, which lowers it by rate / 512. Only what a decoder must
// accept is used: two codebooks, one floor of type 1, one residue of type 1, one mapping and one mode.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace vk::engine::testing {

class VorbisBits {
 public:
  // Least significant bit first, as Vorbis packs its fields.
  void Put(uint64_t value, int bits) {
    for (int i = 0; i < bits; ++i) PutBit((value >> i) & 1u);
  }
  // Huffman codewords go most significant bit first.
  void PutCodeword(uint32_t codeword, int length) {
    for (int i = length - 1; i >= 0; --i) PutBit((codeword >> i) & 1u);
  }
  void PutBytes(const char* text) {
    for (const char* p = text; *p; ++p) Put(static_cast<uint8_t>(*p), 8);
  }
  std::vector<uint8_t> bytes;

 private:
  void PutBit(uint64_t bit) {
    if (used == 0) bytes.push_back(0);
    if (bit) bytes.back() |= static_cast<uint8_t>(1u << used);
    used = (used + 1) % 8;
  }
  int used = 0;
};

struct VorbisTone {
  int rate = 48000;
  int channels = 1;  // only the header says so: anything but 1 makes a stream no decoder can play
  int line = 10;     // spectral line, 0..127
  int level = 7;     // -8..7, the residue value of the line
  int floorY = 55;   // 0..63, the floor height (times 4 on the decibel scale)
  int packets = 200; // each after the first gives 128 samples
  uint32_t codebookSync = 0x564342;  // anything else is a damaged setup header
};

inline uint32_t VorbisFloat(int value) {
  // mantissa * 2^(exponent - 788), sign in the top bit
  uint32_t sign = value < 0 ? 0x80000000u : 0u;
  uint32_t mantissa = static_cast<uint32_t>(value < 0 ? -value : value);
  return sign | (788u << 21) | mantissa;
}

inline uint32_t OggCrc(const std::vector<uint8_t>& data) {
  uint32_t crc = 0;
  for (uint8_t byte : data) {
    crc ^= static_cast<uint32_t>(byte) << 24;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// One Ogg page holding whole packets (each below 255 * 255 bytes).
inline void OggPage(std::vector<uint8_t>& out, const std::vector<std::vector<uint8_t>>& packets, uint8_t flags,
                    int64_t granule, uint32_t sequence) {
  std::vector<uint8_t> page = {'O', 'g', 'g', 'S', 0, flags};
  for (int i = 0; i < 8; ++i) page.push_back(static_cast<uint8_t>(static_cast<uint64_t>(granule) >> (8 * i)));
  const uint32_t serial = 0x5EED;
  for (int i = 0; i < 4; ++i) page.push_back(static_cast<uint8_t>(serial >> (8 * i)));
  for (int i = 0; i < 4; ++i) page.push_back(static_cast<uint8_t>(sequence >> (8 * i)));
  for (int i = 0; i < 4; ++i) page.push_back(0);  // checksum, filled in below
  std::vector<uint8_t> lacing;
  for (const auto& packet : packets) {
    size_t size = packet.size();
    while (size >= 255) {
      lacing.push_back(255);
      size -= 255;
    }
    lacing.push_back(static_cast<uint8_t>(size));
  }
  page.push_back(static_cast<uint8_t>(lacing.size()));
  page.insert(page.end(), lacing.begin(), lacing.end());
  for (const auto& packet : packets) page.insert(page.end(), packet.begin(), packet.end());
  uint32_t crc = OggCrc(page);
  for (int i = 0; i < 4; ++i) page[22 + i] = static_cast<uint8_t>(crc >> (8 * i));
  out.insert(out.end(), page.begin(), page.end());
}

inline std::vector<uint8_t> WriteVorbisTone(const VorbisTone& tone) {
  VorbisBits id;
  id.Put(1, 8);
  id.PutBytes("vorbis");
  id.Put(0, 32);
  id.Put(static_cast<uint32_t>(tone.channels), 8);
  id.Put(static_cast<uint32_t>(tone.rate), 32);
  id.Put(0, 32);
  id.Put(0, 32);
  id.Put(0, 32);
  id.Put(8, 4);  // both block sizes 2^8
  id.Put(8, 4);
  id.Put(1, 1);

  VorbisBits comment;
  comment.Put(3, 8);
  comment.PutBytes("vorbis");
  const char* vendor = "vellimorsk test";
  comment.Put(std::strlen(vendor), 32);
  comment.PutBytes(vendor);
  comment.Put(0, 32);
  comment.Put(1, 1);

  VorbisBits setup;
  setup.Put(5, 8);
  setup.PutBytes("vorbis");
  setup.Put(2 - 1, 8);  // two codebooks
  // Codebook 0: the residue classification, two one-bit entries.
  setup.Put(tone.codebookSync, 24);
  setup.Put(1, 16);
  setup.Put(2, 24);
  setup.Put(0, 1);  // not ordered
  setup.Put(0, 1);  // not sparse
  for (int e = 0; e < 2; ++e) setup.Put(1 - 1, 5);
  setup.Put(0, 4);  // no value lookup
  // Codebook 1: residue values -8..7, sixteen four-bit entries.
  setup.Put(0x564342, 24);
  setup.Put(1, 16);
  setup.Put(16, 24);
  setup.Put(0, 1);
  setup.Put(0, 1);
  for (int e = 0; e < 16; ++e) setup.Put(4 - 1, 5);
  setup.Put(1, 4);  // lookup type 1
  setup.Put(VorbisFloat(-8), 32);
  setup.Put(VorbisFloat(1), 32);
  setup.Put(4 - 1, 4);  // value bits
  setup.Put(0, 1);      // not cumulative
  for (int e = 0; e < 16; ++e) setup.Put(static_cast<uint32_t>(e), 4);
  // Time domain transforms: one placeholder.
  setup.Put(0, 6);
  setup.Put(0, 16);
  // Floor 0 of type 1: one partition of one point at x = 64 with no book, multiplier 4, x range 128.
  setup.Put(0, 6);
  setup.Put(1, 16);
  setup.Put(1, 5);
  setup.Put(0, 4);
  setup.Put(1 - 1, 3);
  setup.Put(0, 2);
  setup.Put(0, 8);  // subclass book "none"
  setup.Put(4 - 1, 2);
  setup.Put(7, 4);
  setup.Put(64, 7);
  // Residue 0 of type 1 over the 128 lines, partitions of 32, one classification using book 1 on pass 0.
  setup.Put(0, 6);
  setup.Put(1, 16);
  setup.Put(0, 24);
  setup.Put(128, 24);
  setup.Put(32 - 1, 24);
  setup.Put(1 - 1, 6);
  setup.Put(0, 8);
  setup.Put(1, 3);
  setup.Put(0, 1);
  setup.Put(1, 8);
  // Mapping 0: one submap with floor 0 and residue 0.
  setup.Put(0, 6);
  setup.Put(0, 16);
  setup.Put(0, 1);
  setup.Put(0, 1);
  setup.Put(0, 2);
  setup.Put(0, 8);
  setup.Put(0, 8);
  setup.Put(0, 8);
  // Mode 0: short blocks through mapping 0.
  setup.Put(0, 6);
  setup.Put(0, 1);
  setup.Put(0, 16);
  setup.Put(0, 16);
  setup.Put(0, 8);
  setup.Put(1, 1);

  std::vector<std::vector<uint8_t>> audio;
  for (int p = 0; p < tone.packets; ++p) {
    VorbisBits packet;
    packet.Put(0, 1);  // audio; the single mode needs no bits
    packet.Put(1, 1);  // the floor is used
    packet.Put(static_cast<uint32_t>(tone.floorY), 6);
    packet.Put(static_cast<uint32_t>(tone.floorY), 6);
    for (int partition = 0; partition < 4; ++partition) {
      packet.PutCodeword(0, 1);  // classification 0
      for (int i = 0; i < 32; ++i) {
        int bin = partition * 32 + i;
        int value = bin == tone.line ? tone.level : 0;
        packet.PutCodeword(static_cast<uint32_t>(value + 8), 4);
      }
    }
    audio.push_back(packet.bytes);
  }

  std::vector<uint8_t> out;
  OggPage(out, {id.bytes}, 0x02, 0, 0);
  OggPage(out, {comment.bytes, setup.bytes}, 0x00, 0, 1);
  OggPage(out, audio, 0x04, static_cast<int64_t>(tone.packets - 1) * 128, 2);
  return out;
}

}  // namespace vk::engine::testing

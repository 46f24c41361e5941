#pragma once
// Little-endian building blocks of an [MS-NRBF] stream: record bytes, 32-bit integers, raw float bits
// (so -0.0, subnormals and NaN payloads survive) and length-prefixed UTF-8 texts with the shortest
// 7-bit length prefix.

#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace vk::game {

class NrbfWriter {
 public:
  void U8(uint8_t value) { bytes.push_back(value); }
  void I32(int32_t value) {
    auto bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(bits >> (8 * i)));
  }
  void F32(float value) { I32(static_cast<int32_t>(std::bit_cast<uint32_t>(value))); }
  void Text(std::string_view text) {
    auto length = static_cast<uint32_t>(text.size());
    do {
      uint8_t part = length & 0x7F;
      length >>= 7;
      bytes.push_back(length ? static_cast<uint8_t>(part | 0x80) : part);
    } while (length);
    bytes.insert(bytes.end(), text.begin(), text.end());
  }

  std::vector<uint8_t>& Bytes() { return bytes; }

 private:
  std::vector<uint8_t> bytes;
};

}  // namespace vk::game

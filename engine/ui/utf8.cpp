/*
 * Turns UTF-8 bytes into code points and back. Decode walks the bytes and puts U+FFFD where they
 * form no valid character, so malformed text does not stop it. Encode passes its code points one
 * by one to Append, which chooses the byte count from the value.
 */
#include "engine/ui/utf8.h"

namespace vk::engine::utf8 {

std::u32string Decode(std::string_view text) {
  static const char32_t minimum[4] = {0, 0x80, 0x800, 0x10000};
  std::u32string out;
  // Each pass of the loop takes at least one byte and yields one code point, so the byte count is
  // room enough.
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    // The top bits of the lead byte tell how many bytes follow; -1 marks a stray continuation byte
    // or an impossible lead. E2 82 AC has extra 2, and cp grows from 0x2 to 0x82 to 0x20AC.
    int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
    bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
    char32_t cp = 0;
    if (ok) {
      cp = extra == 0 ? c : extra == 1 ? (c & 0x1Fu) : extra == 2 ? (c & 0x0Fu) : (c & 0x07u);
      for (int k = 1; k <= extra; ++k) {
        unsigned char n = static_cast<unsigned char>(text[i + static_cast<size_t>(k)]);
        if ((n >> 6) != 0x2) {
          ok = false;
          break;
        }
        cp = (cp << 6) | (n & 0x3Fu);
      }
    }
    // Overlong forms, surrogates and values past U+10FFFF are not text either.
    if (!ok || cp < minimum[extra] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) {
      out.push_back(U'\uFFFD');
      // Only one byte is given up, so a good character right after a bad one survives: E2 41 reads
      // as U+FFFD, then A.
      ++i;
      continue;
    }
    out.push_back(cp);
    i += static_cast<size_t>(extra) + 1;
  }
  return out;
}

void Append(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Encode(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t cp : codePoints) Append(out, cp);
  return out;
}

size_t Length(std::string_view text) { return Decode(text).size(); }

}  // namespace vk::engine::utf8

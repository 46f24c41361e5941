// The server's form parser over any body: it parses or refuses with RequestError. What it parses
// encodes back to a body that parses to the same fields, every value it lets through is UTF-8
// without NUL, and its UTF-8 check agrees with the table of well-formed sequences of the Unicode
// standard on every input.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "server/form.h"

namespace {

// Well-formed byte sequences, written as the standard's table of ranges (not as a decoder).
bool ReferenceUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const std::size_t n = text.size();
  auto in = [&](std::size_t i, unsigned low, unsigned high) { return i < n && p[i] >= low && p[i] <= high; };
  for (std::size_t i = 0; i < n;) {
    const unsigned c = p[i];
    if (c < 0x80) {
      i += 1;
    } else if (c >= 0xC2 && c <= 0xDF) {
      if (!in(i + 1, 0x80, 0xBF)) return false;
      i += 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
      const unsigned low = c == 0xE0 ? 0xA0 : 0x80;
      const unsigned high = c == 0xED ? 0x9F : 0xBF;
      if (!in(i + 1, low, high) || !in(i + 2, 0x80, 0xBF)) return false;
      i += 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
      const unsigned low = c == 0xF0 ? 0x90 : 0x80;
      const unsigned high = c == 0xF4 ? 0x8F : 0xBF;
      if (!in(i + 1, low, high) || !in(i + 2, 0x80, 0xBF) || !in(i + 3, 0x80, 0xBF)) return false;
      i += 4;
    } else {
      return false;
    }
  }
  return true;
}

std::string Encode(const vk::server::Form& form) {
  static constexpr char hex[] = "0123456789ABCDEF";
  std::string body;
  for (const auto& [name, value] : form.Fields()) {
    if (!body.empty()) body.push_back('&');
    for (const std::string* text : {&name, &value}) {
      for (const unsigned char c : *text) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
          body.push_back(static_cast<char>(c));
        } else {
          body += {'%', hex[c >> 4], hex[c & 15]};
        }
      }
      if (text == &name) body.push_back('=');
    }
  }
  return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  if (vk::server::IsValidUtf8(body) != ReferenceUtf8(body)) std::abort();
  vk::server::Form form;
  try {
    form = vk::server::Form::Parse(body);
  } catch (const vk::server::RequestError&) {
    return 0;
  }
  for (const auto& [name, value] : form.Fields()) {
    if (name.empty() || form.Find(name) != &value) std::abort();
    for (const std::string* text : {&name, &value})
      if (text->find('\0') != std::string::npos || !ReferenceUtf8(*text)) std::abort();
  }
  const vk::server::Form again = vk::server::Form::Parse(Encode(form));
  if (again.Fields() != form.Fields()) std::abort();
  return 0;
}

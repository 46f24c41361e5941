/*
 * Turns a URL-encoded request body into a list of unique, checked fields. Parse cuts the body at
 * '&' and '=' first and decodes each piece afterwards, so an escaped separator stays part of its
 * value. Each decoded name and value must then pass the NUL and UTF-8 checks before it is stored.
 * Bad input ends the whole parse with RequestError, so no partly filled form gets out.
 */
#include "server/form.h"

#include <algorithm>

namespace vk::server {

namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes one name or value: '+' is a blank, %XX a byte.
std::string Decode(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both digits must lie inside the text, so "%4" at the end yields -1 and is refused rather
      // than read past the end.
      const int high = i + 2 < text.size() ? HexValue(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
      if (high < 0 || low < 0) throw RequestError("Malformed form: a % is not followed by two hex digits");
      // "%2B" gives 2 * 16 + 11 = 43, a literal '+', which is not turned into a blank again.
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string Printable(std::string_view name) {
  // Field names go back into error texts; keep them short and readable.
  std::string out;
  for (char c : name.substr(0, 64)) out.push_back(static_cast<unsigned char>(c) < 0x20 ? '?' : c);
  return out;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  const auto* end = p + text.size();
  while (p < end) {
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    int length = 0;
    std::uint32_t code = 0;
    if ((c & 0xE0) == 0xC0) {
      length = 2;
      code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      length = 3;
      code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      length = 4;
      code = c & 0x07;
    } else {
      return false;
    }
    // Must come before the loop below, which reads length - 1 bytes after the first.
    if (end - p < length) return false;
    for (int i = 1; i < length; ++i) {
      if ((p[i] & 0xC0) != 0x80) return false;
      code = (code << 6) | (p[i] & 0x3F);
    }
    // Indexed by sequence length, to refuse overlong forms: C0 80 decodes to 0, below the 0x80
    // that two bytes must reach. E2 82 AC gives 0x20AC, above 0x800, and passes.
    static constexpr std::uint32_t smallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    p += length;
  }
  return true;
}

Form Form::Parse(std::string_view body) {
  Form form;
  std::size_t start = 0;
  while (start <= body.size()) {
    std::size_t stop = body.find('&', start);
    if (stop == std::string_view::npos) stop = body.size();
    const std::string_view pair = body.substr(start, stop - start);
    // After the last pair this is body.size() + 1, which ends the loop; an empty body makes one
    // pass with an empty pair.
    start = stop + 1;
    if (pair.empty()) continue;
    // Only the first '=' splits, so "a=b=c" has the value "b=c"; without any, the whole pair is
    // the name and the value is empty.
    const std::size_t equals = pair.find('=');
    std::string name = Decode(pair.substr(0, equals));
    std::string value = equals == std::string_view::npos ? std::string() : Decode(pair.substr(equals + 1));
    if (name.empty()) throw RequestError("Malformed form: a field has no name");
    for (const std::string* text : {&name, &value}) {
      if (text->find('\0') != std::string::npos)
        throw RequestError("Field \"" + Printable(name) + "\" contains a NUL character");
      if (!IsValidUtf8(*text)) throw RequestError("Field \"" + Printable(name) + "\" is not valid UTF-8");
    }
    if (form.Find(name) != nullptr) throw RequestError("Field \"" + Printable(name) + "\" is sent more than once");
    form.fields.emplace_back(std::move(name), std::move(value));
  }
  return form;
}

const std::string* Form::Find(std::string_view name) const {
  const auto it = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.first == name; });
  return it == fields.end() ? nullptr : &it->second;
}

const std::string& Form::Require(std::string_view name) const {
  const std::string* value = Find(name);
  if (value == nullptr) throw RequestError("Missing field \"" + std::string(name) + "\"");
  return *value;
}

}  // namespace vk::server

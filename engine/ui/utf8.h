#pragma once
// UTF-8 text as code points, for laying out and editing texts. Malformed bytes read as U+FFFD.

#include <string>
#include <string_view>
#include <vector>

namespace vk::engine::utf8 {

std::u32string Decode(std::string_view text);
void Append(std::string& out, char32_t codePoint);
std::string Encode(std::u32string_view codePoints);
size_t Length(std::string_view text);

}  // namespace vk::engine::utf8

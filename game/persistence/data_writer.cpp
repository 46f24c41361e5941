/*
 * Appends one character code to the text as one to four UTF-8 bytes.
 */
#include "game/persistence/data_writer.h"

namespace vk::game {

void DataWriter::Write(char32_t value) {
  // UTF-8, so that stored texts stay valid text whatever the character codes.
  if (value < 0x80) {
    text += static_cast<char>(value);
  } else if (value < 0x800) {
    // Bytes from 0x80 up sent by WriteAsChar land here: 0xE9 >> 6 is 3, giving 0xC3, and its low
    // six bits 0x29 give 0xA9.
    text += static_cast<char>(0xC0 | (value >> 6));
    text += static_cast<char>(0x80 | (value & 0x3F));
  } else if (value < 0x10000) {
    text += static_cast<char>(0xE0 | (value >> 12));
    text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (value & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (value >> 18));
    text += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (value & 0x3F));
  }
}

}  // namespace vk::game

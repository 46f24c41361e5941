#pragma once
// Writer of the positional text format: values are appended in a fixed order with no field names.
// Numbers are followed by one separator (a space); booleans, characters and quoted texts are not.
// Floats are written in their shortest round-trip form (see FloatText), so every single-precision value
// reads back unchanged.

#include <charconv>
#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/quaternion.h"
#include "engine/core/rounding.h"
#include "engine/core/vector3.h"
#include "game/persistence/culture.h"
#include "game/persistence/float_text.h"
#include "game/persistence/writable_data.h"

namespace vk::game {

// Integer types written as numbers; char is a character and bool a '0'/'1' flag.
template <class T>
concept TextInteger = std::integral<T> && !std::same_as<T, bool> && !std::same_as<T, char> &&
                      !std::same_as<T, char32_t> && !std::same_as<T, char16_t> && !std::same_as<T, char8_t> &&
                      !std::same_as<T, wchar_t>;

class DataWriter {
 public:
  // Both constructors also make their culture the formatting culture of the calling thread.
  DataWriter() : DataWriter(Culture::Invariant()) {}
  explicit DataWriter(Culture culture) : culture(culture) { Culture::SetCurrent(culture); }

  const std::string& NewLine() const { return newLine; }
  void SetNewLine(std::string value) { newLine = std::move(value); }
  const std::string& Text() const { return text; }
  // Lets the record write itself here and returns the whole text written so far.
  const std::string& GetText(const IWritableData& record) {
    record.ToText(*this);
    return text;
  }

  void Write(bool value) { text += value ? '1' : '0'; }
  void Write(char value) { text += value; }
  void Write(char32_t value);
  void Write(const std::vector<bool>& values) {
    for (bool value : values) Write(value);
  }
  // One character per byte, whose code is the byte's value.
  void Write(std::span<const uint8_t> bytes) {
    for (uint8_t value : bytes) WriteAsChar(value);
  }
  template <TextInteger T>
  void Write(T value) {
    char buffer[24];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    text.append(buffer, result.ptr);
    text += separator;
  }
  void Write(float value) {
    FloatText::Append(text, value, culture);
    text += separator;
  }
  void Write(double value) {
    FloatText::Append(text, value, culture);
    text += separator;
  }
  // A bare text: the text and a separator (read back with GetWord).
  void Write(std::string_view value) {
    text += value;
    text += separator;
  }
  void Write(const std::string& value) { Write(std::string_view(value)); }
  void Write(const char* value) { Write(std::string_view(value)); }
  void Write(const engine::Vector3& value) {
    Write(value.x);
    Write(value.y);
    Write(value.z);
  }
  void Write(const engine::Quaternion& value) {
    Write(value.x);
    Write(value.y);
    Write(value.z);
    Write(value.w);
  }
  // A list of records is its count and then each record's own text; a byte array is one character per
  // byte; a list of plain values is each value.
  template <class T>
  void Write(const std::vector<T>& values) {
    if constexpr (std::is_same_v<T, uint8_t>) {
      Write(std::span<const uint8_t>(values));
    } else if constexpr (std::is_base_of_v<IWritableData, T>) {
      Write(static_cast<int32_t>(values.size()));
      for (const T& value : values) value.ToText(*this);
    } else {
      for (const T& value : values) Write(value);
    }
  }
  void Write(std::span<const IWritableData* const> records) {
    Write(static_cast<int32_t>(records.size()));
    for (const IWritableData* record : records) record->ToText(*this);
  }

  template <class Range, class Action>
  void WriteArray(const Range& values, Action action) {
    for (const auto& value : values) action(value);
  }
  void WriteAsChar(uint8_t value) { Write(static_cast<char32_t>(value)); }
  // Each value as a 32-bit integer; floating-point values go to the nearest integer, halves to even.
  template <class... Values>
  void WriteAsInt(const Values&... values) {
    (Write(ToInt(values)), ...);
  }
  void WriteAsString(std::string_view value) {
    text += '"';
    text += value;
    text += '"';
  }
  // The reflection text of a record, quoted (defined with TxtUtils in txt_utils.h).
  template <class T>
  void SerializeToTxt(const T& value);
  template <class T>
  void WriteLine(const T& value) {
    Write(value);
    text += newLine;
  }

  static constexpr char separator = ' ';

 private:
  template <class V>
  static int32_t ToInt(const V& value) {
    if constexpr (std::is_floating_point_v<V>) {
      double rounded = engine::RoundHalfEven(static_cast<double>(value));
      // Out-of-range values saturate instead of invoking an undefined conversion.
      if (!(rounded >= -2147483648.0)) return INT32_MIN;
      if (rounded > 2147483647.0) return INT32_MAX;
      return static_cast<int32_t>(rounded);
    } else {
      return static_cast<int32_t>(value);
    }
  }

  std::string text;
  std::string newLine = "\n";
  Culture culture;
};

}  // namespace vk::game

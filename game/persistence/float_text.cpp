/*
 * Turns a float or double into text for the data format. Format builds a new string through
 * Append, and both Append overloads pass their own exponent limit to AppendNumber, which asks
 * std::to_chars for the digits and exponent and lays them out again itself. Text is added to the
 * end of the caller's string, and nothing is kept between calls.
 */
#include "game/persistence/float_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vk::game {
namespace {

// Lays out the shortest round-trip digits of `value` as plain or exponent text. `plainLimit` is the
// decimal exponent from which exponent form is used for large magnitudes.
template <class T>
void AppendNumber(std::string& out, T value, Culture culture, int plainLimit) {
  if (std::isnan(value)) {
    out += "NaN";
    return;
  }
  if (std::isinf(value)) {
    out += value < 0 ? "-Infinity" : "Infinity";
    return;
  }
  char buffer[64];
  // Scientific form gives the digits and the exponent in one go: "-1.2345e-05".
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string_view text(buffer, static_cast<size_t>(result.ptr - buffer));
  bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  size_t e = text.find('e');
  std::string digits;
  for (char c : text.substr(0, e)) {
    if (c != '.') digits += c;
  }
  int exponent = std::atoi(std::string(text.substr(e + 1)).c_str());
  if (negative) out += '-';
  // The sign is already written, so negative zero comes out as "-0" and keeps its sign when read
  // back.
  if (value == 0) {
    out += '0';
    return;
  }
  if (exponent >= plainLimit || exponent < -4) {
    out += digits[0];
    if (digits.size() > 1) {
      out += culture.decimalSeparator;
      out.append(digits, 1);
    }
    out += 'E';
    out += exponent < 0 ? '-' : '+';
    int magnitude = std::abs(exponent);
    if (magnitude < 10) out += '0';
    out += std::to_string(magnitude);
    return;
  }
  // For 0.00015 the digits are "15" and the exponent is -4, so three zeros follow the separator.
  if (exponent < 0) {
    out += '0';
    out += culture.decimalSeparator;
    out.append(static_cast<size_t>(-exponent - 1), '0');
    out += digits;
    return;
  }
  // For 1234.5 the exponent 3 gives four whole digits, then "5" after the separator. For 1200 the
  // digits are just "12", so two zeros fill up the whole part.
  size_t whole = static_cast<size_t>(exponent) + 1;
  if (digits.size() <= whole) {
    out += digits;
    out.append(whole - digits.size(), '0');
  } else {
    out.append(digits, 0, whole);
    out += culture.decimalSeparator;
    out.append(digits, whole);
  }
}

}  // namespace

void FloatText::Append(std::string& out, float value, Culture culture) { AppendNumber(out, value, culture, 7); }
void FloatText::Append(std::string& out, double value, Culture culture) { AppendNumber(out, value, culture, 15); }

std::string FloatText::Format(float value, Culture culture) {
  std::string out;
  Append(out, value, culture);
  return out;
}

std::string FloatText::Format(double value, Culture culture) {
  std::string out;
  Append(out, value, culture);
  return out;
}

}  // namespace vk::game

#pragma once
// The number-formatting culture of the text data format. Stored text always uses the invariant culture
// (decimal point '.'); other cultures exist so that text written on a device set to another one reads back.

namespace vk::game {

struct Culture {
  char decimalSeparator = '.';

  static constexpr Culture Invariant() { return Culture{'.'}; }
  // The culture later number formatting on this thread follows; a DataWriter sets it when constructed.
  static Culture Current();
  static void SetCurrent(Culture culture);
};

}  // namespace vk::game

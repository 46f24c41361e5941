// The game's e-mail check over any text: an address it parses prints back to a text that parses
// to the same parts, and a text it accepts as a whole (the sign-up check) is exactly that print.

#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "game/online/mail_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto address = vk::game::MailAddress::Parse(text);
  if (!address) return 0;
  if (address->Address() != text) std::abort();
  const auto again = vk::game::MailAddress::Parse(address->Address());
  if (!again || again->LocalPart() != address->LocalPart() || again->Domain() != address->Domain()) std::abort();
  return 0;
}

#pragma once
// The addr-spec of RFC 5322 (local-part "@" domain), with UTF-8 text allowed where RFC 6532 allows it.
//   local-part = dot-atom / quoted-string       domain = dot-atom / domain-literal
// Display names, angle brackets, comments and folding white space are not part of an addr-spec, so a
// text holding them, or blanks around the address, does not parse.

#include <optional>
#include <string>
#include <string_view>

namespace vk::game {

class MailAddress {
 public:
  // The address when the whole text is exactly one addr-spec.
  static std::optional<MailAddress> Parse(std::string_view text);

  const std::string& LocalPart() const { return localPart; }
  const std::string& Domain() const { return domain; }
  std::string Address() const { return localPart + "@" + domain; }

 private:
  MailAddress(std::string localPart, std::string domain) : localPart(std::move(localPart)), domain(std::move(domain)) {}
  std::string localPart;  // as written, quotes included
  std::string domain;     // as written, brackets included
};

}  // namespace vk::game

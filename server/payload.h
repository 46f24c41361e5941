#pragma once

#include <string>
#include <string_view>

namespace vk::server {

// The answer page of every form request. The game cuts the payload out between the first start
// marker and the first end marker; a payload that opens with a line feed is an error message.
class Payload {
public:
  static constexpr std::string_view startMarker = "<!--START-->";
  static constexpr std::string_view endMarker = "<!--END-->";

  static std::string Success(std::string_view payload);
  static std::string Failure(std::string_view message);
};

}  // namespace vk::server

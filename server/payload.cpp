/*
 * Frames text between the two markers; a failure takes the same path and differs only by its
 * leading line feed.
 */
#include "server/payload.h"

namespace vk::server {

std::string Payload::Success(std::string_view payload) {
  std::string page;
  page.reserve(startMarker.size() + payload.size() + endMarker.size());
  page.append(startMarker).append(payload).append(endMarker);
  return page;
}

std::string Payload::Failure(std::string_view message) {
  std::string text = "\n";
  text.append(message);
  return Success(text);
}

}  // namespace vk::server

#pragma once

#include <stdexcept>

namespace vk::server {

// A request the server refuses. The message is the player's: it goes back as the error payload
// exactly as it stands, so it never holds anything the player should not see.
class RequestError : public std::runtime_error {
public:
  using std::runtime_error::runtime_error;
};

}  // namespace vk::server

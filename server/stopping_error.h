#pragma once

#include <stdexcept>

namespace vk::server {

// Thrown by work that had not started when the server began to stop (a password hash still
// waiting for its turn): the request is answered 503 so the client may send it again, instead
// of holding the stop until the queue drains.
class StoppingError : public std::runtime_error {
public:
  StoppingError() : std::runtime_error("the server is stopping") {}
};

}  // namespace vk::server

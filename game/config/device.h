#pragma once

namespace vk::game {

class Device {
 public:
  // The platform reports a reachable network of any kind; web requests check it before sending.
  static bool InternetConnection();
};

}  // namespace vk::game

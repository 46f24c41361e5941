#pragma once
// The header fields every request carries after its own fields.

#include <string>

#include "game/online/web_server.h"

namespace vk::game {

class ControlPanel {
 public:
  static constexpr const char* platform = "MOB";

  // "min_version" = 0, "game" = "Vellimorsk", "platform" = "MOB", "serverAction" = the action.
  static WebServer::Arguments GetHeader(const std::string& serverAction);
};

}  // namespace vk::game

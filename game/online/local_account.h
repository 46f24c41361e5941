#pragma once
// The server-side identity of the signed-in account.

#include <cstdint>

#include "game/online/web_server.h"

namespace vk::game {

class LocalAccount {
 public:
  LocalAccount() = default;
  explicit LocalAccount(int32_t id) : id(id) {}

  // Appended to sign-up and sign-in requests; this game's account adds no fields.
  static WebServer::Arguments InsertAccountArguments() { return {}; }
  static WebServer::Arguments SelectAccountArguments() { return {}; }

  int32_t id = 0;
};

}  // namespace vk::game

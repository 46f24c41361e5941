#pragma once
// What a sign-in answer says: "nick TAB id" and, from servers that hand out session tokens,
// "TAB token" after it. Readers that stop after the id still work with either.

#include <string>

#include "game/online/local_account.h"

namespace vk::game {

class Response;

class SignInResponseData {
 public:
  explicit SignInResponseData(const Response& response);

  std::string nick;
  LocalAccount localAccount;
  // Proves to the server that score posts come from this account; "" from servers without tokens.
  std::string token;

  // The token after the first tab of a sign-up answer ("id TAB token"); "" when there is none.
  static std::string SignUpToken(const Response& response);
};

}  // namespace vk::game

#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "server/rate_limiter.h"

namespace vk::server {

class Database;
class Form;
class Logger;
class NickWordList;
class PasswordHasher;

// The "PlinxAccount" page.
//   signIn:        "nick TAB id TAB token"
//   signUp:        "id TAB token"
//   resetPassword: "" once e-mail and birth day match; every token of the account stops working.
// Readers that stop after the id (older games) still work with these answers.
class AccountPage {
public:
  struct Limits {
    int perEmail = 10;
    int perAddress = 60;
    std::chrono::seconds window{900};
  };

  AccountPage(Database& database, PasswordHasher& hasher, const NickWordList& words, Limits limits, Logger& logger);

  // The success payload of the action; throws RequestError with the player's message.
  std::string Answer(std::string_view action, const Form& form, const std::string& clientAddress);

private:
  std::string SignIn(const Form& form, const std::string& clientAddress);
  std::string SignUp(const Form& form, const std::string& clientAddress);
  std::string ResetPassword(const Form& form, const std::string& clientAddress);

  // Counts one attempt of the action for the address and the e-mail, in the database (so across
  // every server process); throws when either has used up its window.
  void Throttle(std::string_view action, const std::string& email, const std::string& clientAddress);
  std::string NewToken(std::int64_t accountId, std::int64_t now);

  Database& database;
  PasswordHasher& hasher;
  const NickWordList& words;
  Logger& logger;
  Limits limits;
  RateLimiter perEmail;
  RateLimiter perAddress;
};

}  // namespace vk::server

#pragma once
// The account service: requests to page "PlinxAccount". Fields after "hash", in order:
//   SignIn         email, passwd, header "signIn", the account's (empty) argument lists
//   SignUp         email, nick, passwd, birth_day, header "signUp", the account's (empty) argument lists
//   ResetPassword  email, passwd (the new one), birth_day, header "resetPassword"
// Answers: sign-in "nick TAB id [TAB token]", sign-up "id [TAB token]", reset nothing.

#include <string>
#include <string_view>

#include "game/online/request.h"
#include "game/online/web_server.h"

namespace vk::game {

class SignUpData;

namespace Common::Account {

class ServerHelper {
 public:
  static constexpr std::string_view page = "PlinxAccount";

  struct User {
    static constexpr std::string_view Name = "Plinx_Account";
    static constexpr std::string_view Prefix = "Plinx_Account::";
    static constexpr std::string_view id = "Plinx_Account::id";
    static constexpr std::string_view email = "Plinx_Account::email";
    static constexpr std::string_view nick = "Plinx_Account::nick";
    static constexpr std::string_view passwd = "Plinx_Account::passwd";
    static constexpr std::string_view birthDay = "Plinx_Account::birth_day";
    static constexpr std::string_view lastLogin = "Plinx_Account::last_login";
    static constexpr std::string_view created = "Plinx_Account::created";
  };

  static void SignIn(Request request, const std::string& email, const std::string& password);
  static void SignUp(Request request, const SignUpData& data);
  static void ResetPassword(Request request, const SignUpData& data);

  static WebServer::Arguments LocalUserActions();
};

}  // namespace Common::Account
}  // namespace vk::game

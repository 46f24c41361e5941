#pragma once
// The account windows' side of the account service: what happens when the player presses the button of
// the sign-in, sign-up or reset-password window. Each shows the account loading window through
// `status` while the request runs; server-reported errors appear as toasts.

#include <functional>
#include <string>

#include "game/online/request.h"

namespace vk::game {

class IInputField;
class SignUpData;

class AccountFlow {
 public:
  // Sends the typed e-mail and password unchecked; on success signs in and calls onSignedIn (the window
  // closes and the account menu refreshes).
  static void SignIn(const std::string& email, const std::string& password, Request::StatusOpener status,
                     std::function<void()> onSignedIn);
  // Checks the data (showing messages, nick included); sends nothing and returns false when a check
  // fails. On success the answer's id makes the local account, the player is signed in and onSignedUp runs.
  static bool SignUp(const SignUpData& data, IInputField* nickInput, Request::StatusOpener status,
                     std::function<void()> onSignedUp);
  // Checks the data without a nick; sends nothing and returns false when a check fails; onReset runs
  // when the server accepts the new password.
  static bool ResetPassword(const SignUpData& data, Request::StatusOpener status, std::function<void()> onReset);
};

}  // namespace vk::game

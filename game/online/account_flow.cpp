/*
 * Runs the three account operations: each builds a Request whose onComplete holds what should
 * happen after the answer, then moves it to ServerHelper for sending. Sign-up and reset first
 * check the data and send nothing when it fails. PlinxAccount holds the shared signed-in state;
 * the callbacks update it before they call the window's own callback, except after a reset, where
 * the window is told first and a renewed sign-in may follow.
 */
#include "game/online/account_flow.h"

#include "game/online/account_server_helper.h"
#include "game/online/plinx_account.h"
#include "game/online/response.h"
#include "game/online/sign_in_response_data.h"
#include "game/online/sign_up_data.h"

namespace vk::game {

void AccountFlow::SignIn(const std::string& email, const std::string& password, Request::StatusOpener status,
                         std::function<void()> onSignedIn) {
  Request request(std::move(status));
  // Captures copies, because the parameters are references that the callback must not depend on
  // once this call has returned.
  request.onComplete = [email, password, onSignedIn = std::move(onSignedIn)](const Response& response) {
    SignInResponseData data(response);
    PlinxAccount::SignIn(email, data.nick, password, data.localAccount, data.token);
    if (onSignedIn) onSignedIn();
  };
  Common::Account::ServerHelper::SignIn(std::move(request), email, password);
}

bool AccountFlow::SignUp(const SignUpData& data, IInputField* nickInput, Request::StatusOpener status,
                         std::function<void()> onSignedUp) {
  if (!data.IsValid(nickInput)) return false;
  Request request(std::move(status));
  // The nick comes from the typed data because the sign-up answer carries an id and perhaps a
  // token, but no nick.
  request.onComplete = [email = data.email, nick = data.nick, password = data.password,
                        onSignedUp = std::move(onSignedUp)](const Response& response) {
    PlinxAccount::SignIn(email, nick, password, LocalAccount(response.Int()), SignInResponseData::SignUpToken(response));
    if (onSignedUp) onSignedUp();
  };
  Common::Account::ServerHelper::SignUp(std::move(request), data);
  // True means that the checks passed and the request was handed on, not that the account exists;
  // that is known when onSignedUp runs.
  return true;
}

namespace {

// Folds A to Z and compares other bytes exactly, so the result does not depend on the locale.
// Folding keeps the length, which lets a size difference decide at once.
bool SameEmail(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

}  // namespace

bool AccountFlow::ResetPassword(const SignUpData& data, Request::StatusOpener status, std::function<void()> onReset) {
  if (!data.IsValid(nullptr)) return false;
  Request request(std::move(status));
  request.onComplete = [email = data.email, password = data.password, onReset = std::move(onReset)](const Response&) {
    if (onReset) onReset();
    // A reset ends every session of the account on the server. When it is the signed-in one, sign in
    // again with the new password, so score posts keep working and the remembered sign-in is current.
    if (PlinxAccount::isSignedIn && SameEmail(email, PlinxAccount::email)) {
      // Has no status opener, unlike the requests started from a window. Its callback takes its
      // own copies of email and password, since it can outlive the closure it is made in.
      Request again;
      again.onComplete = [email, password](const Response& response) {
        SignInResponseData answer(response);
        PlinxAccount::SignIn(email, answer.nick, password, answer.localAccount, answer.token);
      };
      Common::Account::ServerHelper::SignIn(std::move(again), email, password);
    }
  };
  Common::Account::ServerHelper::ResetPassword(std::move(request), data);
  return true;
}

}  // namespace vk::game

/*
 * Turns account operations into argument lists for the account page and sends them through the
 * running WebServer. Each operation adds its own fields first, then the ControlPanel header, and
 * for sign-in and sign-up the local account's lists; the order of these steps is the order of the
 * fields in the request. All three end in Send, which takes over the request.
 */
#include "game/online/account_server_helper.h"

#include "engine/core/log.h"
#include "game/online/control_panel.h"
#include "game/online/local_account.h"
#include "game/online/sign_up_data.h"

namespace vk::game::Common::Account {

namespace {

// Without a WebServer the request is logged and aborted here, so the callers need no check of
// their own and get no return value telling them about it.
void Send(Request request, const WebServer::Arguments& arguments) {
  if (WebServer::main == nullptr) {
    engine::Log::Error("A request to ", ServerHelper::page, " was made with no WebServer running");
    request.Abort();
    return;
  }
  WebServer::main->CreateConnection(ServerHelper::page, std::move(request), arguments);
}

}  // namespace

// Keeps the insert arguments ahead of the select arguments. Both lists are empty in LocalAccount,
// so at present this adds no fields to a request.
WebServer::Arguments ServerHelper::LocalUserActions() {
  WebServer::Arguments arguments = LocalAccount::InsertAccountArguments();
  arguments.Append(LocalAccount::SelectAccountArguments());
  return arguments;
}

void ServerHelper::SignIn(Request request, const std::string& email, const std::string& password) {
  WebServer::Arguments arguments;
  arguments.Add(std::string(User::email), email).Add(std::string(User::passwd), password);
  arguments.Append(ControlPanel::GetHeader("signIn"));
  arguments.Append(LocalUserActions());
  Send(std::move(request), arguments);
}

void ServerHelper::SignUp(Request request, const SignUpData& data) {
  WebServer::Arguments arguments;
  arguments.Add(std::string(User::email), data.email)
      .Add(std::string(User::nick), data.nick)
      .Add(std::string(User::passwd), data.password)
      .Add(std::string(User::birthDay), data.birthDay);
  arguments.Append(ControlPanel::GetHeader("signUp"));
  arguments.Append(LocalUserActions());
  Send(std::move(request), arguments);
}

// Sends no nick and, unlike the other two, leaves out LocalUserActions.
void ServerHelper::ResetPassword(Request request, const SignUpData& data) {
  WebServer::Arguments arguments;
  arguments.Add(std::string(User::email), data.email)
      .Add(std::string(User::passwd), data.password)
      .Add(std::string(User::birthDay), data.birthDay);
  arguments.Append(ControlPanel::GetHeader("resetPassword"));
  Send(std::move(request), arguments);
}

}  // namespace vk::game::Common::Account

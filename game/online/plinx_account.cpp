/*
 * Holds the signed-in account in static members and remembers it as one entry in the credential
 * store. SignIn fills the members and has Save write the entry; at the next start TrySignIn gets
 * it back through Restore and Remembered and sends it to the server. A good answer leads to SignIn
 * again, a server-reported error to LogOut. SetCredentialStore has to come first, since without a
 * store nothing is read or written. Credential store errors are caught and logged.
 */
#include "game/online/plinx_account.h"

#include "engine/core/log.h"
#include "game/online/account_server_helper.h"
#include "game/online/request.h"
#include "game/online/response.h"
#include "game/online/sign_in_response_data.h"
#include "game/persistence/storage.h"

namespace vk::game {

void PlinxAccount::SetCredentialStore(std::unique_ptr<engine::ICredentialStore> store) {
  credentials = std::move(store);
}

void PlinxAccount::Reset() {
  isSignedIn = false;
  nick.clear();
  email.clear();
  token.clear();
  local = LocalAccount();
  credentials.reset();
}

std::optional<std::string> PlinxAccount::Remembered() {
  if (credentials == nullptr) return std::nullopt;
  std::optional<std::string> entry;
  try {
    entry = credentials->Get(save);
  } catch (const engine::CredentialStoreError& error) {
    engine::Log::Error("The remembered sign-in cannot be read: ", error.what());
    return std::nullopt;
  }

  // An entry left in plain text by an older version: move it, and delete the plain copy only once the
  // protected one is written.
  if (Storage::HasStore() && Storage::Store().HasKey(save)) {
    const std::string plain = Storage::Store().GetString(save);
    try {
      // An entry already in protected storage wins; the plain one is then just deleted. If Set
      // throws, DeleteKey is skipped and the plain copy survives.
      if (!entry && !plain.empty()) {
        credentials->Set(save, plain);
        entry = plain;
        engine::Log::Info("The remembered sign-in was moved to ", credentials->Describe());
      }
      Storage::Store().DeleteKey(save);
    } catch (const engine::CredentialStoreError& error) {
      engine::Log::Error("The remembered sign-in stays in the preference store: ", error.what());
      // The move failed, but the plain entry can still be used to sign in during this run.
      if (!entry) entry = plain;
    }
  }
  return entry;
}

bool PlinxAccount::Exists() { return Remembered().has_value(); }

void PlinxAccount::SignIn(std::string signedEmail, std::string signedNick, std::string_view password,
                          LocalAccount account, std::string sessionToken) {
  isSignedIn = true;
  email = std::move(signedEmail);
  nick = std::move(signedNick);
  local = account;
  token = std::move(sessionToken);
  // Must come last: Save builds the entry from email and token as they stand now.
  Save(password);
}

void PlinxAccount::Save(std::string_view password) {
  if (credentials == nullptr) {
    engine::Log::Error("The sign-in is not remembered: no protected credential storage is wired");
    return;
  }
  std::string entry = email;
  entry.push_back(separator);
  entry.append(password);
  if (!token.empty()) {
    entry.push_back(separator);
    entry.append(token);
  }
  try {
    credentials->Set(save, entry);
  } catch (const engine::CredentialStoreError& error) {
    engine::Log::Error("The sign-in is not remembered: ", error.what());
  }
}

void PlinxAccount::LogOut() {
  isSignedIn = false;
  email.clear();
  nick.clear();
  token.clear();
  if (credentials != nullptr) {
    try {
      credentials->Remove(save);
    } catch (const engine::CredentialStoreError& error) {
      engine::Log::Error("The remembered sign-in cannot be deleted: ", error.what());
    }
  }
  // The plain copy has to go as well, or Remembered would find it and bring the sign-in back.
  if (Storage::HasStore() && Storage::Store().HasKey(save)) Storage::Store().DeleteKey(save);
}

bool PlinxAccount::Restore(std::string& restoredEmail, std::string& restoredPassword) {
  restoredEmail.clear();
  restoredPassword.clear();
  if (isSignedIn) return false;
  const std::optional<std::string> entry = Remembered();
  if (!entry) return false;
  const size_t split = entry->find(separator);
  if (split == std::string::npos) {
    // Kept as it is: it may still be read by whoever wrote it, and a new sign-in replaces it.
    engine::Log::Warning("The remembered sign-in holds no password; it is not used");
    return false;
  }
  restoredEmail = entry->substr(0, split);
  const size_t tokenSplit = entry->find(separator, split + 1);
  // In "me\rpw\rT" split is 2 and tokenSplit is 5, so the password is 5 - 2 - 1 = 2 characters
  // from position 3. Without a token it runs to the end.
  restoredPassword = entry->substr(split + 1, tokenSplit == std::string::npos ? std::string::npos : tokenSplit - split - 1);
  return true;
}

void PlinxAccount::TrySignIn(std::function<void()> refreshMenu) {
  std::string rememberedEmail;
  std::string password;
  if (!Restore(rememberedEmail, password)) {
    if (refreshMenu) refreshMenu();
    return;
  }
  // Runs for a server-reported error only, and LogOut then deletes the remembered entry. An
  // abandoned request calls just onFail, so the entry stays for the next start.
  Request request([](const std::string& message) {
    Request::ShowToast(message);
    LogOut();
  });
  request.onFail = [refreshMenu] {
    if (refreshMenu) refreshMenu();
  };
  request.onComplete = [rememberedEmail, password, refreshMenu](const Response& response) {
    SignInResponseData data(response);
    // Saves the entry anew, so the token of this answer replaces the remembered one.
    SignIn(rememberedEmail, data.nick, password, data.localAccount, data.token);
    if (refreshMenu) refreshMenu();
  };
  Common::Account::ServerHelper::SignIn(std::move(request), rememberedEmail, password);
}

}  // namespace vk::game

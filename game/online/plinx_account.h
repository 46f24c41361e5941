#pragma once
// The online account of this run, and the remembered sign-in that signs in again at every start.
//
// The remembered sign-in is one entry under "plinxaccount": e-mail, a carriage return, the password and,
// when the server gave one, a carriage return and the session token. It lives only in protected storage
// (the credential store); an entry of that form still found in the plain preference store is moved there
// the first time it is read. Only SignIn writes it and only LogOut deletes it.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/credential_store.h"
#include "game/online/local_account.h"

namespace vk::game {

class PlinxAccount {
 public:
  static constexpr std::string_view save = "plinxaccount";
  static constexpr char separator = '\r';

  static inline bool isSignedIn = false;
  static inline std::string nick;
  static inline std::string email;
  static inline LocalAccount local;
  // The session token of this sign-in; sent with every score post.
  static inline std::string token;

  // Where the remembered sign-in is kept; the composition root opens it (see CredentialStore::Open).
  // Without one nothing is remembered, and nothing ever falls back to plain storage.
  static void SetCredentialStore(std::unique_ptr<engine::ICredentialStore> store);
  static engine::ICredentialStore* CredentialStore() { return credentials.get(); }

  // A remembered sign-in is stored.
  static bool Exists();
  static void SignIn(std::string email, std::string nick, std::string_view password, LocalAccount local,
                     std::string token = {});
  // Remembers the current e-mail (and token) with `password`.
  static void Save(std::string_view password);
  static void LogOut();
  // The remembered e-mail and password, unless an account is already signed in or nothing (readable) is
  // remembered: then false with both "".
  static bool Restore(std::string& email, std::string& password);
  // The automatic sign-in with the remembered account; refreshMenu (may be empty) runs when it is over.
  static void TrySignIn(std::function<void()> refreshMenu = {});

  // Signed out with nothing wired: for tests.
  static void Reset();

 private:
  // The remembered entry, after moving a plain one into protected storage; nothing when there is none
  // or it cannot be read (the reason is logged).
  static std::optional<std::string> Remembered();

  static inline std::unique_ptr<engine::ICredentialStore> credentials;
};

}  // namespace vk::game

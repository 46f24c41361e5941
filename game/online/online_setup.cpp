/*
 * Gives the loaded settings to WebServer, the nick word list to SignUpData and the opened
 * credential store to PlinxAccount, in that order. The last two steps have a try block each, so a
 * failed word list is logged and the credential store is still opened.
 */
#include "game/online/online_setup.h"

#include "engine/core/log.h"
#include "engine/platform/credential_store.h"
#include "engine/platform/folders.h"
#include "game/online/online_settings.h"
#include "game/online/plinx_account.h"
#include "game/online/sign_up_data.h"
#include "game/online/web_server.h"

namespace vk::game {

std::filesystem::path OnlineSetup::SealedCredentialsFile(const std::filesystem::path& userDataFolder) {
  return userDataFolder / "credentials.sealed";
}

std::filesystem::path OnlineSetup::CredentialKeyFile(const std::filesystem::path& userConfigFolder) {
  return userConfigFolder / "credentials.key";
}

void OnlineSetup::Wire() {
  WebServer::Configure(OnlineSettings::Load());

  const std::filesystem::path words = engine::Folders::PackedFolder() / nickWordsFile;
  try {
    SignUpData::SetNickWords(NickWordList::Load(words));
  } catch (const NickWordListError& error) {
    engine::Log::Error(error.what(), "; nicks are checked by the server only");
  }

  try {
    const std::filesystem::path config = OnlineSettings::UserConfigFolder();
    // Thrown to the catch just below. With an empty folder the key file would become the bare name
    // "credentials.key", relative to the working directory.
    if (config.empty()) throw engine::FoldersError("cannot find the user config folder: HOME is not set");
    PlinxAccount::SetCredentialStore(engine::CredentialStore::Open(
        "vellimorsk", SealedCredentialsFile(engine::Folders::UserDataFolder()), CredentialKeyFile(config)));
  } catch (const engine::FoldersError& error) {
    engine::Log::Error("The sign-in cannot be remembered: ", error.what());
  }
}

}  // namespace vk::game

/*
 * Points the static Storage at its store and folders, wires the online side, and then returns
 * services whose callbacks reach that side.
 */
#include "game/config/profile_services.h"

#include "engine/platform/folders.h"
#include "engine/platform/sqlite_preference_store.h"
#include "game/online/online_setup.h"
#include "game/online/plinx_account.h"
#include "game/online/web_server.h"
#include "game/persistence/storage.h"
#include "game/progression/progression_services.h"

namespace vk::game {

std::unique_ptr<IAppServices> MakeProfileServices() {
  std::filesystem::path userData = engine::Folders::UserDataFolder();
  // The user data folder is resolved first, so a failure there leaves Storage unchanged.
  Storage::SetStore(
      std::make_unique<engine::SqlitePreferenceStore>(userData / engine::SqlitePreferenceStore::fileName));
  Storage::SetFolders(userData, engine::Folders::PackedFolder());
  OnlineSetup::Wire();
  return std::make_unique<ProgressionServices>(
      [] {
        // The pointer is read at each call, as it may be null then.
        if (WebServer::main != nullptr) WebServer::main->AbortAllConnections();
      },
      [] { PlinxAccount::TrySignIn(); });
}

}  // namespace vk::game

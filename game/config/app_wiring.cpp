#include "game/config/app_wiring.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/folders.h"
#include "engine/platform/sqlite_preference_store.h"
#include "game/audio/sound_bank.h"
#include "game/config/app_controller.h"
#include "game/config/region.h"
#include "game/config/scene.h"
#include "game/config/trace_writer.h"
#include "game/garage/garage_menu.h"
#include "game/online/online_setup.h"
#include "game/online/plinx_account.h"
#include "game/online/request.h"
#include "game/online/sign_up_data.h"
#include "game/online/web_server.h"
#include "game/persistence/storage.h"
#include "game/progression/award.h"
#include "game/progression/preference.h"
#include "game/progression/progress.h"
#include "game/progression/progression_services.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/ui/event_controller.h"

namespace vk::game {

AppWiring::AppWiring() : AppWiring(Options{}) {}

AppWiring::AppWiring(Options options) {
  if (current_ != nullptr) throw std::logic_error("AppWiring: the process is already wired");
  current_ = this;
  try {
    // 1. Log level.
    engine::Log::SetLevelFromEnvironment();
    // 2. Clock.
    engine::Clock::Install(options.clock != nullptr ? options.clock : &systemClock_);
    // 3. Storage.
    userData_ = options.userData.empty() ? engine::Folders::UserDataFolder() : options.userData;
    packed_ = options.packed.empty() ? engine::Folders::PackedFolder() : options.packed;
    if (!options.store) {
      options.store = std::make_unique<engine::SqlitePreferenceStore>(userData_ / engine::SqlitePreferenceStore::fileName);
    }
    Storage::SetStore(std::move(options.store));
    Storage::SetFolders(userData_, packed_);
    // 4. Region.
    Region::SetMeasureSource([] { return static_cast<Region::MeasureUnit>(Preference::measureUnit); });
    // 5. Online.
    if (options.onlineServices) {
      givenOnline_ = true;
      WebServer::Configure(std::move(options.onlineServices->settings));
      SignUpData::SetNickWords(std::move(options.onlineServices->nickWords));
      if (options.onlineServices->credentials) PlinxAccount::SetCredentialStore(std::move(options.onlineServices->credentials));
    } else if (options.online) {
      OnlineSetup::Wire();
    }
    // 6. Application services.
    services_ = std::make_unique<ProgressionServices>(
        [] {
          if (WebServer::main != nullptr) WebServer::main->AbortAllConnections();
        },
        [] { PlinxAccount::TrySignIn(); });
  } catch (...) {
    Unwire();
    throw;
  }
}

AppWiring::~AppWiring() { Unwire(); }

void AppWiring::Unwire() {
  // 6.
  AppController::SetServices(nullptr);
  services_.reset();
  // 5.
  PlinxAccount::Reset();
  SignUpData::SetNickWords({});
  Request::SetToast(nullptr);
  if (givenOnline_) WebServer::Configure(OnlineSettings::Make("", ""));
  givenOnline_ = false;
  // 4.
  Region::SetMeasureSource(nullptr);
  Region::SetMeasure(Region::MeasureUnit::KM);
  // What the game held in memory from the store and the scenes.
  Library::Reset();
  Info::Reset();
  Progress::Reset();
  Preference::Reset();
  Award::ClearAwards();
  SoundBank::Reset();
  GarageMenu::ResetStatics();
  Scene::Reset();
  EventController::ResetStatics();
  // 3.
  Storage::SetStore(nullptr);
  Storage::SetFolders({}, {});
  // 2.
  engine::Clock::Install(nullptr);
  TraceWriter::SetCurrent(nullptr);
  current_ = nullptr;
}

}  // namespace vk::game

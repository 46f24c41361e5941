/*
 * Connects the process-wide holders to their stores, services and callbacks, and clears them
 * again. The constructor runs the numbered steps in dependency order, and both the destructor and
 * a failed constructor go through Unwire, which walks them backwards. The static current_ marks
 * the process as wired from before the first step until the end of Unwire.
 */
#include "game/config/app_wiring.h"

#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/folders.h"
#include "engine/platform/sqlite_preference_store.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_controller.h"
#include "game/config/app_controller.h"
#include "game/config/region.h"
#include "game/config/scene.h"
#include "game/config/trace_writer.h"
#include "game/garage/garage_menu.h"
#include "game/garage/skin_library.h"
#include "game/menu/account.h"
#include "game/menu/login.h"
#include "game/menu/main_menu.h"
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
#include "game/race/ui.h"
#include "game/ui/event_controller.h"
#include "game/ui/interactive_image.h"

namespace vk::game {

AppWiring::AppWiring() : AppWiring(Options{}) {}

AppWiring::AppWiring(Options options) {
  // Thrown before current_ is changed and outside the try block, so a refused second object leaves
  // the existing wiring untouched.
  if (current_ != nullptr) throw std::logic_error("AppWiring: the process is already wired");
  current_ = this;
  try {
    // 1. Log level.
    engine::Log::SetLevelFromEnvironment();
    // 2. Clock.
    engine::Clock::Install(options.clock != nullptr ? options.clock : &systemClock_);
    // 3. Default fonts.
    fonts_.emplace(options.fontFolder.empty() ? engine::Folders::PackedFolder() : options.fontFolder);
    // 4. Storage.
    userData_ = options.userData.empty() ? engine::Folders::UserDataFolder() : options.userData;
    packed_ = options.packed.empty() ? engine::Folders::PackedFolder() : options.packed;
    // The default store opens its file under userData_, so that folder has to be settled first. A
    // store given in the options is used as it is, and userData_ then only serves as the folder.
    if (!options.store) {
      options.store = std::make_unique<engine::SqlitePreferenceStore>(userData_ / engine::SqlitePreferenceStore::fileName);
    }
    Storage::SetStore(std::move(options.store));
    Storage::SetFolders(userData_, packed_);
    // 5. Region.
    Region::SetMeasureSource([] { return static_cast<Region::MeasureUnit>(Preference::measureUnit); });
    // 6. Online.
    if (options.onlineServices) {
      // Given services take precedence over the online flag. Their parts are moved out, which is
      // possible because options was taken by value.
      WebServer::Configure(std::move(options.onlineServices->settings));
      SignUpData::SetNickWords(std::move(options.onlineServices->nickWords));
      if (options.onlineServices->credentials) PlinxAccount::SetCredentialStore(std::move(options.onlineServices->credentials));
    } else if (options.online) {
      OnlineSetup::Wire();
    }
    MainMenu::Login::SetWords(MainMenu::Login::ReadWords());
    // 7. Application services.
    services_ = std::make_unique<ProgressionServices>(
        [] {
          // The lambda looks up WebServer::main when it is called, not when it is wired, so the
          // server may come or go in between.
          if (WebServer::main != nullptr) WebServer::main->AbortAllConnections();
        },
        [] { PlinxAccount::TrySignIn(); });
    // 8. Click sound.
    InteractiveImage::SetClickSound([] {
      // The player is looked up at each click, so a click without a SoundController is silent.
      if (SoundController* player = SoundController::Instance()) player->PlayClick();
    });
  } catch (...) {
    // C++ runs no destructor for an object whose constructor throws, so the steps already done are
    // undone here before the exception goes on to the caller.
    Unwire();
    throw;
  }
}

AppWiring::~AppWiring() { Unwire(); }

// Also runs after a partly finished constructor, so each step here has to work even when its
// counterpart was never reached.
void AppWiring::Unwire() {
  // 8.
  InteractiveImage::SetClickSound(nullptr);
  // 7.
  AppController::SetServices(nullptr);
  // Released only after AppController's static pointer is cleared, since that pointer does not own
  // the services and would otherwise dangle.
  services_.reset();
  // The hooks GameApp::Boot set between the race and the menus.
  UI::SetAccountTemplate(nullptr);
  MainMenu::Account::newLevelAudio = nullptr;
  MainMenu::Account::postHighscore = nullptr;
  MainMenu::openLink = nullptr;
  // 6.
  MainMenu::Login::ClearWords();
  PlinxAccount::Reset();
  SignUpData::SetNickWords({});
  Request::SetToast(nullptr);
  WebServer::Configure(OnlineSettings::Make("", ""));
  // 5.
  Region::SetMeasureSource(nullptr);
  // The unit is given outright because the preference source has just been removed.
  Region::SetMeasure(Region::MeasureUnit::KM);
  // What the game held in memory from the store and the scenes.
  Library::Reset();
  Info::Reset();
  Progress::Reset();
  Preference::Reset();
  Award::ClearAwards();
  SoundBank::Reset();
  SkinLibrary::Reset();
  GarageMenu::ResetStatics();
  Scene::Reset();
  EventController::ResetStatics();
  engine::RenderSettings::Reset();
  engine::QualitySettings::SetLevel(engine::QualitySettings::kDefaultLevel);
  engine::QualitySettings::SetResolutionFactor(1.0f);
  // 4.
  Storage::SetStore(nullptr);
  // The store goes after the game's in-memory state has been reset, keeping the reverse of the
  // wiring order.
  Storage::SetFolders({}, {});
  // 3.
  fonts_.reset();
  // 2.
  engine::Clock::Install(nullptr);
  TraceWriter::SetCurrent(nullptr);
  // Cleared last, so IsWired stays true throughout the teardown and a new AppWiring is accepted
  // only once it is complete.
  current_ = nullptr;
}

}  // namespace vk::game

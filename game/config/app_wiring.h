#pragma once
// The composition root: one object that wires every process-wide holder and service in the order below
// and, when it goes, tears them down in the reverse order, leaving each holder as a fresh process has it.
// `main` (every sub-command that runs the game) and the tests' WiredApp fixture make one; nothing else
// sets a holder, and nothing registers itself on first use. Only one may exist at a time.
//
// Wire, in this order (each step may use the ones above it):
//   1. the log level, from VK_LOG_LEVEL
//   2. the wall clock: the system's, or the one the options give (tests set the date)
//   3. the default fonts (Font::Default, Font::Bold), from the folder the game installs them in
//   4. Storage: the preference store and the user data and packed folders
//   5. Region: the speed unit follows the measure preference
//   6. the online services: settings, the nick word list, protected sign-in storage (OnlineSetup); the
//      login form's forbidden words (always, online or not)
//   7. the application services (ProgressionServices) the application object (AppController) reads
//   8. the interface's click sound goes to the game's sound player (SoundController::Instance)
// Unwire, in the reverse order: no click sound; the application services; the hooks GameApp::Boot set
// between the race and the menus; the online holders (signed out, no word lists, no credential store, no
// toast, no server settings); Region back to kilometres; the race selection and live race objects, the
// stored profile held in memory (Progress, Preference, awards), the sound clips read or put, the car skins
// loaded, the garage's test-drive mark, the scene listeners, the navigation hub and the world's look
// (RenderSettings, the quality level); Storage without a store; no default fonts; no clock; the trace
// writer released.

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/platform/clock.h"
#include "engine/platform/credential_store.h"
#include "engine/platform/preference_store.h"
#include "engine/ui/font.h"
#include "game/config/app_services.h"
#include "game/online/nick_word_list.h"
#include "game/online/online_settings.h"

namespace vk::game {

class AppWiring {
 public:
  struct Options {
    std::filesystem::path userData;                   // empty: engine::Folders::UserDataFolder()
    std::filesystem::path packed;                     // empty: engine::Folders::PackedFolder()
    std::filesystem::path fontFolder;                 // holds fonts/; empty: engine::Folders::PackedFolder()
    std::unique_ptr<engine::IPreferenceStore> store;  // null: the SQLite store in userData
    engine::IClock* clock = nullptr;                  // not owned; null: the system clock
    bool online = true;  // false: no online settings, word list or credential store (tests stay offline)
    // Given: these online services instead of the player's (tests against their own loopback server);
    // `online` is then not read.
    struct Online {
      OnlineSettings settings;
      std::unique_ptr<engine::ICredentialStore> credentials;  // null: no sign-in is remembered
      NickWordList nickWords;
    };
    std::optional<Online> onlineServices;
  };

  // Wires the process (see the order above). Throws std::logic_error when another AppWiring exists, and
  // what the store or folders throw when they cannot be opened; a failed wiring leaves nothing wired.
  explicit AppWiring(Options options);
  AppWiring();  // the player's own folders, store, clock and online services
  AppWiring(const AppWiring&) = delete;
  AppWiring& operator=(const AppWiring&) = delete;
  ~AppWiring();

  // The services for GameApp, valid while this object lives.
  IAppServices& Services() { return *services_; }
  const std::filesystem::path& UserData() const { return userData_; }
  const std::filesystem::path& Packed() const { return packed_; }

  static bool IsWired() { return current_ != nullptr; }

 private:
  void Unwire();

  std::filesystem::path userData_;
  std::filesystem::path packed_;
  engine::SystemClock systemClock_;
  std::optional<engine::Font::Defaults> fonts_;
  std::unique_ptr<IAppServices> services_;
  static inline AppWiring* current_ = nullptr;
};

}  // namespace vk::game

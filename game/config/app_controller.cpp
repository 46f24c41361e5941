/*
 * Applies the time settings, brings up the stored profile through services_, and writes session
 * values back on pause and quit. The services must be set before Awake, which chooses there
 * between creating and loading a profile; sign-in waits for Start. With null services_ the profile
 * work is skipped and the rest still runs.
 */
#include "game/config/app_controller.h"

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/platform/clock.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/config/app_services.h"
#include "game/config/engine.h"
#include "game/config/region.h"

namespace vk::game {

int32_t AppController::RunId() const { return services_ != nullptr ? services_->ReadRunId() : 0; }

uint8_t AppController::Version() const { return services_ != nullptr ? services_->ReadAppVersion() : 0; }

std::string AppController::Date() { return engine::Clock::Today(); }

void AppController::Awake() {
  engine::Time::SetTimeScale(Engine::timeScale);
  engine::Time::SetFixedDeltaTime(Engine::fixedDeltaTime);

  if (services_ == nullptr) {
    engine::Log::Warning("AppController: no profile services are wired; nothing is loaded or stored");
  } else if (FirstRun() && !services_->HasStoredProfile()) {
    // RunId only counts runs that ended with a quit notice, so a stored profile also rules out a first run.
    services_->CreateProfile();
    createdProfile_ = true;
  } else {
    services_->LoadProfile();
  }

  // Comes after the profile step because the measure source set by AppWiring reads
  // Preference::measureUnit, a loaded preference.
  Region::SetMeasure();
  engine::DontDestroyOnLoad(gameObject());

  // The flag keeps a repeated Awake on this object from registering the listeners twice. They
  // capture a weak handle, so a notice that comes after the object is gone does nothing.
  if (!listening_) {
    listening_ = true;
    engine::WeakHandle<AppController> self = HandleAs<AppController>();
    engine::Runtime::Instance().AddPauseListener([self](bool paused) {
      if (AppController* app = self.Get()) app->OnApplicationPause(paused);
    });
    engine::Runtime::Instance().AddQuitListener([self] {
      if (AppController* app = self.Get()) app->OnApplicationQuit();
    });
  }
}

void AppController::Start() {
  // The first frame: sign in with the remembered account.
  if (services_ != nullptr) services_->SignInStoredAccount();
}

void AppController::StoreSessionCells() {
  if (services_ == nullptr) return;
  services_->StoreDailyRewardsLeft();
  services_->WriteAppVersion(Engine::appVersion);
}

void AppController::OnApplicationPause(bool /*paused*/) { StoreSessionCells(); }

void AppController::OnApplicationQuit() {
  StoreSessionCells();
  if (services_ == nullptr) return;
  services_->AbortAllConnections();
  // A first run that quits normally moves RunId from 0 to 1, so FirstRun is false at the next
  // start.
  services_->WriteRunId(services_->ReadRunId() + 1);
}

}  // namespace vk::game

#pragma once
// The application services backed by Storage, Progress and Preference: what the application object
// needs at start-up and at pause, resume and quit. The online parts (aborting connections, signing in
// with the remembered account) belong to the online module and are handed in as functions; without them
// those two steps do nothing.
//
// The composition root (game/config/app_wiring.h) makes one after wiring Storage and hands it to the
// application object.

#include <functional>

#include "game/config/app_services.h"

namespace vk::game {

class ProgressionServices : public IAppServices {
 public:
  ProgressionServices(std::function<void()> abortAllConnections = {}, std::function<void()> signInStoredAccount = {});

  int32_t ReadRunId() override;
  void WriteRunId(int32_t runId) override;
  uint8_t ReadAppVersion() override;
  void WriteAppVersion(uint8_t version) override;
  bool HasStoredProfile() override;
  // Progress, then the preferences. The daily rewards are read by the menu's first start
  // (Progress::LoadDailyRewards), once per run.
  void LoadProfile() override;
  // A new progress profile with the starting cars, the preference profile (miles for an English system
  // language), the data folder with CarGhost/BuildIn and CarGhost/Your.
  void CreateProfile() override;
  void StoreDailyRewardsLeft() override;
  void AbortAllConnections() override;
  void SignInStoredAccount() override;

 private:
  std::function<void()> abortAllConnections;
  std::function<void()> signInStoredAccount;
};

}  // namespace vk::game

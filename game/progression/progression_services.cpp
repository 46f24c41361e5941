/*
 * Gives the run counters, the profile and the account actions one common interface. Most calls go
 * straight to the static Progress, Preference and Storage, so the object itself holds nothing but
 * the two functions passed to its constructor. LoadProfile and CreateProfile are alternatives: one
 * reads a stored profile, the other writes a fresh one.
 */
#include "game/progression/progression_services.h"

#include "engine/core/log.h"
#include "game/config/region.h"
#include "game/persistence/storage.h"
#include "game/progression/preference.h"
#include "game/progression/progress.h"

namespace vk::game {

ProgressionServices::ProgressionServices(std::function<void()> abortAllConnections,
                                         std::function<void()> signInStoredAccount)
    : abortAllConnections(std::move(abortAllConnections)), signInStoredAccount(std::move(signInStoredAccount)) {}

int32_t ProgressionServices::ReadRunId() { return Storage::Get(IntCell::RunId); }
void ProgressionServices::WriteRunId(int32_t runId) { Storage::Set(IntCell::RunId, runId); }
uint8_t ProgressionServices::ReadAppVersion() { return Storage::Get(ByteCell::AppVersion); }
void ProgressionServices::WriteAppVersion(uint8_t version) { Storage::Set(ByteCell::AppVersion, version); }
bool ProgressionServices::HasStoredProfile() { return Progress::HasStoredProfile(); }

void ProgressionServices::LoadProfile() {
  Progress::Load();
  Preference::Load();
}

void ProgressionServices::CreateProfile() {
  Progress::CreateProfile();
  // The language decides only the starting measure unit, miles for English.
  Preference::CreateProfile(Region::IsEnglish());
  Storage::CreateStructure();
  Storage::CreatePath("CarGhost/BuildIn");
  Storage::CreatePath("CarGhost/Your");
}

void ProgressionServices::StoreDailyRewardsLeft() { Progress::StoreDailyRewards(); }

void ProgressionServices::AbortAllConnections() {
  // The action is optional: calling an empty std::function would throw std::bad_function_call, so
  // without one nothing happens.
  if (abortAllConnections) abortAllConnections();
}

void ProgressionServices::SignInStoredAccount() {
  if (signInStoredAccount) signInStoredAccount();
}

}  // namespace vk::game

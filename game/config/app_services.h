#pragma once
// What the application object needs from the stored profile, the preferences and the online account.
// The composition root hands a real implementation to AppController before the menu scene starts; each
// step says which stored cell or service it touches.

#include <cstdint>

namespace vk::game {

class IAppServices {
 public:
  virtual ~IAppServices() = default;

  // Integer cell RunId: runs that ended with a quit notice.
  virtual int32_t ReadRunId() = 0;
  virtual void WriteRunId(int32_t runId) = 0;
  // Byte cell AppVersion.
  virtual uint8_t ReadAppVersion() = 0;
  virtual void WriteAppVersion(uint8_t version) = 0;
  // Whether a progress profile is already stored, whatever RunId says (a run may end without a quit notice).
  virtual bool HasStoredProfile() = 0;
  // Loads the progress and then the preferences.
  virtual void LoadProfile() = 0;
  // First run: a new progress profile with the starting cars, the preference profile, the data folder and
  // its ghost sub-folders.
  virtual void CreateProfile() = 0;
  // Byte cell LeftDailyRewards from the daily rewards left.
  virtual void StoreDailyRewardsLeft() = 0;
  // Aborts every open web connection.
  virtual void AbortAllConnections() = 0;
  // Signs in with the remembered account, if there is one.
  virtual void SignInStoredAccount() = 0;
};

}  // namespace vk::game

/*
 * Lets a caller hold the whole wired process through a single IAppServices pointer. The returned
 * object owns an AppWiring and passes each call on to that wiring's services, so creating the
 * object wires the process and destroying it takes the wiring down.
 */
#include "game/config/profile_services.h"

#include "game/config/app_wiring.h"

namespace vk::game {
namespace {

// The wiring's services, with the wiring itself kept alive (and torn down) by them.
class WiredServices : public IAppServices {
 public:
  int32_t ReadRunId() override { return wiring_.Services().ReadRunId(); }
  void WriteRunId(int32_t runId) override { wiring_.Services().WriteRunId(runId); }
  uint8_t ReadAppVersion() override { return wiring_.Services().ReadAppVersion(); }
  void WriteAppVersion(uint8_t version) override { wiring_.Services().WriteAppVersion(version); }
  bool HasStoredProfile() override { return wiring_.Services().HasStoredProfile(); }
  void LoadProfile() override { wiring_.Services().LoadProfile(); }
  void CreateProfile() override { wiring_.Services().CreateProfile(); }
  void StoreDailyRewardsLeft() override { wiring_.Services().StoreDailyRewardsLeft(); }
  void AbortAllConnections() override { wiring_.Services().AbortAllConnections(); }
  void SignInStoredAccount() override { wiring_.Services().SignInStoredAccount(); }

 private:
  // Built along with the object, so an exception from its constructor leaves MakeProfileServices
  // and the caller gets no half-wired services.
  AppWiring wiring_;
};

}  // namespace

std::unique_ptr<IAppServices> MakeProfileServices() { return std::make_unique<WiredServices>(); }

}  // namespace vk::game

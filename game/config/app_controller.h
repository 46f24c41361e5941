#pragma once
// The application object: made once per process by the first menu scene, it fixes the time scale and the
// physics step, loads the stored profile (or creates one on the first run), sets the speed unit and lives
// across every scene load. It keeps the books when the platform pauses, resumes or quits the game.

#include <cstdint>
#include <string>

#include "engine/scene/component.h"

namespace vk::game {

class IAppServices;

class AppController : public engine::Behaviour<AppController> {
 public:
  static constexpr const char* gameName = "Vellimorsk";  // the game's name as the server knows it
  static constexpr int32_t serverVersion = 0;            // server protocol version

  // Services are not owned and must outlive every AppController; null leaves the profile steps undone.
  static void SetServices(IAppServices* services) { services_ = services; }
  static IAppServices* Services() { return services_; }

  int32_t RunId() const;
  bool FirstRun() const { return RunId() == 0; }
  uint8_t Version() const;
  // Today's local date as "yyyy-MM-dd" (the daily rewards compare it).
  static std::string Date();

  // Whether start-up took the first-run path in this process.
  bool CreatedProfile() const { return createdProfile_; }

  // Platform notices.
  void OnApplicationPause(bool paused);
  void OnApplicationQuit();

 protected:
  void Awake() override;
  void Start() override;

 private:
  void StoreSessionCells();

  static inline IAppServices* services_ = nullptr;
  bool createdProfile_ = false;
  bool listening_ = false;
};

}  // namespace vk::game

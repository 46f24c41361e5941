#pragma once
// Sets the race up when the race scene starts and hands over to the countdown; at "Go" it starts the
// car, the input, the race controller, the camera, the minimap and the motion blur, then goes away.
//
// Bootstrap routine, in order: empty the race's awards; load the map scene additively; apply the
// land's look; open the display; touch layout; take the car from the skeleton; assemble the car; set
// up the driving model; (car audio); wait until the map scene has placed its start and finish; drop
// the curtain; run the countdown.

#include <functional>
#include <memory>
#include <optional>

#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "game/car/car_physics.h"

namespace vk::engine {
class GameObject;
class Material;
class MotionBlur;
}  // namespace vk::engine

namespace vk::game {

class CameraController;
class Car;
class Control;
class Controller;
class Countdown;
class Ghost;
class IControl;
class ICarAudio;
class ICarLight;
class MiniMap;
class UI;

class Initializer : public engine::Behaviour<Initializer> {
 public:
  // Makes the driver for the race instead of the control option (the race command's --driver, the
  // autopilot); empty for the player's own device.
  using DriverFactory = std::function<std::unique_ptr<IControl>(Car& car)>;
  // Assembles the car's visible parts on the skeleton (bootstrap step 7); empty leaves the skeleton bare.
  using CarAssembly = std::function<void()>;

  Initializer() = default;
  Initializer(const Initializer& other) : Behaviour(other) {}

  // References only; the race scene fills them.
  Car* car = nullptr;
  CarParts parts;
  ICarLight* carLight = nullptr;
  ICarAudio* carAudio = nullptr;
  Control* control = nullptr;
  Countdown* countdown = nullptr;
  Controller* controller = nullptr;
  CameraController* cameraController = nullptr;
  engine::MotionBlur* motion = nullptr;
  MiniMap* miniMap = nullptr;
  Ghost* ghost = nullptr;
  UI* ui = nullptr;
  engine::GameObject* curtain = nullptr;
  std::shared_ptr<engine::Material> nightSkybox;
  DriverFactory driver;
  CarAssembly assembly;
  // The car's upgrade level instead of the owned one (the race command's --upgrade).
  std::optional<int> upgrade;
  // The skeleton's own component, destroyed at "Go" (its parts stay).
  engine::Component* carTemplate = nullptr;

  // At "Set": the ghost's playback.
  void OnSet();
  // At "Go": starts the race.
  void OnEnd();
  void ApplyLandInfo();
  void StartBlur();

  // Seconds from the scene's first frame to the first countdown frame (the load benchmark reads it).
  double BootstrapSeconds() const { return bootstrapSeconds; }

 protected:
  void Start() override;

 private:
  engine::Routine Bootstrap();

  double startedAt = 0.0;
  double bootstrapSeconds = 0.0;
};

}  // namespace vk::game

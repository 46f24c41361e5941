#pragma once
// The race scene (build index 1): the race camera with its follow controller and motion blur, the
// minimap camera, the sun, the car skeleton at the world origin (the Downhill start of every map
// scene), the race objects (Stock, Timer, Controller, Control, MiniMap), the display's canvas with the
// countdown window and the curtain, and the Initializer that puts it all together when the scene
// starts. The map scene of the selection is added on top by the bootstrap.

#include <functional>
#include <optional>

#include "game/race/initializer.h"

namespace vk::engine {
class Scene;
class SceneManager;
}  // namespace vk::engine

namespace vk::game {

class RaceScene {
 public:
  // The driver of the next races instead of the player's device (the race command, tests); empty for
  // the control option.
  static inline Initializer::DriverFactory driver;
  // The car's upgrade level for the next races instead of the owned one.
  static inline std::optional<int> upgrade;
  // Called at the end of each build with the scene's initializer (tools add their hooks there).
  static inline std::function<void(Initializer&)> onBuilt;

  static void Build(engine::Scene& scene);
  // Registers the race scene under its build index, and makes the race selection (Info) the one the
  // progress record and the awards refer to.
  static void Register(engine::SceneManager& scenes);
};

}  // namespace vk::game

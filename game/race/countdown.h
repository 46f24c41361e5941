#pragma once
// The countdown before a race: "Ready", "Set", "Go", each shown for 50 physics steps (one second).
// "Ready" and "Set" place the race camera for a fixed shot relative to the car; "Set" starts the ghost's
// playback and "Go" starts the race, whose first second runs under the "Go" text. The routine waits in
// physics steps, so a time scale of 0 would hold it (nothing pauses the game during the countdown).

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/core/vector3.h"
#include "engine/scene/component.h"
#include "game/ui/window.h"

namespace vk::engine {
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class Initializer;

// A window of the race display: while it is open the in-game window below it is hidden.
class Countdown : public engine::Behaviour<Countdown, Window> {
 public:
  Countdown() = default;
  Countdown(const Countdown& other) : Behaviour(other), text(other.text) {}

  std::string_view TypeName() const override { return "Countdown"; }
  // Builds the window under the display's canvas, closed.
  static Countdown& Build(engine::Transform& parent);

  // A shot relative to the car: position along the car's right, up and forward axes (scaled by the
  // car's camera distance multiplier); rotation in Euler degrees added to the car's own.
  struct Camera {
    engine::Vector3 position;
    engine::Vector3 rotation;
  };

  struct Scene {
    std::string text;
    std::optional<Camera> camera;
    std::function<void()> onStart;
  };

  static constexpr int stepsPerScene = 50;

  // The three steps, built fresh for each run: onSet runs at "Set", onEnd at "Go".
  static std::vector<Scene> MakeScenes(std::function<void()> onSet, std::function<void()> onEnd);
  // Places `camera` for `shot` relative to `car`.
  static void Place(const engine::Transform& car, engine::Transform& camera, const Camera& shot,
                    float cameraDistanceMultiplier);

  // What the countdown shows and plays; the race display and the trace hook in here.
  struct Hooks {
    std::function<void(const std::string& text)> showText;
    std::function<void(int scene)> playClip;
    // After the last step: close the countdown window.
    std::function<void()> close;
  };

  // Opens this window on the display (Library::ui) and runs the countdown for the race of `initializer`:
  // its shots around Library::car, OnSet at "Set", OnEnd at "Go", a "countdown" trace event per step.
  void Begin(Initializer& initializer);
  // Plays a step's clip; empty without a sound player.
  static inline std::function<void(int scene)> audioClips;

  // Starts the countdown routine on this component; the component's object is destroyed at its end.
  void Run(const engine::Transform& car, engine::Transform& camera, float cameraDistanceMultiplier,
           std::vector<Scene> scenes, Hooks hooks);
  bool IsRunning() const { return running; }
  const std::string& Text() const { return shown; }
  engine::Text* text = nullptr;

 private:
  engine::Routine Steps(const engine::Transform& car, engine::Transform& camera, float multiplier,
                        std::vector<Scene> scenes, Hooks hooks);

  std::string shown;
  bool running = false;
};

}  // namespace vk::game

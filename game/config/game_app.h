#pragma once
// One run of the game inside a wired process (AppWiring, app_wiring.h, wires the holders and services
// first): the frame loop's systems, the scenes and their listeners, the run options, windowed or headless.
//
// Order at construction: runtime (clock, scenes, routines); window, input and audio (windowed) or input
// alone (headless); the physics world; the application object's template (AppController, WebServer).
// Boot then registers the scenes and loads the menu, whose first start makes the application object
// (which loads or creates the profile and signs in with the remembered account).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/scene/runtime.h"
#include "engine/scene/template.h"
#include "game/config/run_options.h"

namespace vk::engine {
class Window;
class InputSystem;
class AudioSystem;
class PhysicsWorld;
}  // namespace vk::engine

namespace vk::game {

class IAppServices;
class WaveFileOutput;
class TraceWriter;
class ScriptPlayer;

class GameApp {
 public:
  enum class Mode { Headless, Windowed };

  struct Report {
    int64_t frames = 0;
    int64_t physicsSteps = 0;
    double seconds = 0.0;
    int32_t scene = -1;
    size_t objects = 0;
    size_t components = 0;
    size_t routines = 0;
  };

  // `services` may be null (tests of the loop alone); it is not owned. Windowed throws engine::WindowError
  // when there is no display.
  explicit GameApp(IAppServices* services, Mode mode = Mode::Headless);
  // A run as the command line asks (see run_options.h): headless or windowed, with its trace writer
  // installed and its script and screenshots waiting for their frames. Throws TraceError, ScriptError
  // or engine::WindowError.
  GameApp(IAppServices* services, const RunOptions& options);
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;
  ~GameApp();

  engine::Runtime& Runtime() { return *runtime_; }
  engine::InputSystem& Input() { return *input_; }

  // Registers the menu (0) and race (1) scenes and loads the menu; the menu makes the application object.
  void Boot();
  // Runs `frames` frames of `frameSeconds` each (frames < 0: until quit or a signal), then sends the quit
  // notice. Headless mode only.
  Report RunHeadless(int64_t frames, float frameSeconds);
  // Runs in the window until it closes or a quit is requested, then sends the quit notice.
  void RunWindowed();
  // Runs as the options given at construction say: headless for their frames or until the script has
  // played out, or in the window until it closes. Then sends the quit notice.
  Report Run();

  static std::string Describe(const Report& report);

  // What the menu scene does each time it has started; until the main menu exists the play command
  // opens a race from here.
  void SetMenuStart(std::function<void()> start) { menuStart_ = std::move(start); }
  // The menu scene is the main menu the player meets (the play command); without it the menu scene
  // only does the start-up bookkeeping and then what SetMenuStart gave (tools and tests).
  void UseMainMenu() { mainMenu_ = true; }

 private:
  class Screenshots;

  void BuildMenuScene();
  void InstallRunOptions();
  Report MakeReport(int64_t frames, double seconds) const;

  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::Window> window_;
  std::unique_ptr<engine::InputSystem> input_;
  std::unique_ptr<engine::AudioSystem> audio_;
  std::unique_ptr<engine::PhysicsWorld> physics_;
  std::unique_ptr<engine::Template> appTemplate_;
  IAppServices* services_;
  RunOptions options_;
  std::unique_ptr<TraceWriter> trace_;
  std::unique_ptr<ScriptPlayer> script_;
  std::unique_ptr<Screenshots> screenshots_;
  std::unique_ptr<WaveFileOutput> waveOut_;  // --audio-out
  std::function<void()> menuStart_;
  bool dailyRewardsLoaded_ = false;  // by the stand-in menu's first start of this run
  bool mainMenu_ = false;
};

}  // namespace vk::game

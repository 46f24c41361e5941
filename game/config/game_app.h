#pragma once
// The composition root: wires the static holders and services in a fixed order, registers the scenes and
// runs the frame loop, windowed or headless. Nothing else creates process-wide state.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/scene/runtime.h"
#include "engine/scene/template.h"

namespace vk::game {

class IAppServices;

class GameApp {
 public:
  struct Report {
    int64_t frames = 0;
    int64_t physicsSteps = 0;
    double seconds = 0.0;
    int32_t scene = -1;
    size_t objects = 0;
    size_t components = 0;
    size_t routines = 0;
  };

  // `services` may be null (tests of the loop alone); it is not owned.
  explicit GameApp(IAppServices* services);
  GameApp(const GameApp&) = delete;
  GameApp& operator=(const GameApp&) = delete;
  ~GameApp();

  engine::Runtime& Runtime() { return *runtime_; }

  // Registers the menu (0) and race (1) scenes and loads the menu; the menu makes the application object.
  void Boot();
  // Runs `frames` frames of `frameSeconds` each (frames < 0: until quit), then sends the quit notice.
  Report RunHeadless(int64_t frames, float frameSeconds);
  // Runs in a window until it closes; throws engine::WindowError without a display.
  void RunWindowed();

  static std::string Describe(const Report& report);

 private:
  void BuildMenuScene();
  Report MakeReport(int64_t frames, double seconds) const;

  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::Template> appTemplate_;
  IAppServices* services_;
};

}  // namespace vk::game

// `vellimorsk ui-gallery [--pose]` with the run options: the UI framework's showcase and flows.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/memory_preference_store.h"
#include "engine/render/window.h"
#include "game/config/app_wiring.h"
#include "game/config/command.h"
#include "game/config/game_app.h"
#include "game/config/run_options.h"
#include "game/ui/ui_gallery.h"

namespace vk::game {
namespace {

int RunUiGallery(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  RunOptions options = RunOptions::Parse(args, rest);
  bool pose = false;
  for (const std::string& arg : rest) {
    if (arg != "--pose") throw RunOptionsError("unknown option '" + arg + "' for ui-gallery (try --help)");
    pose = true;
  }
  // The gallery needs no profile: it neither loads nor stores the player's data, so the process is
  // wired over a store in memory and offline.
  AppWiring::Options wiringOptions;
  wiringOptions.store = std::make_unique<engine::MemoryPreferenceStore>();
  wiringOptions.online = false;
  AppWiring wiring(std::move(wiringOptions));
  GameApp app(nullptr, options);
  app.Boot();
  UiGallery::Register(app.Runtime().Scenes(), pose);
  app.Runtime().Scenes().LoadScene(UiGallery::kSceneIndex);
  GameApp::Report report = app.Run();
  if (options.headless) std::printf("%s\n", GameApp::Describe(report).c_str());
  return 0;
}

}  // namespace

VK_COMMAND(ui_gallery, "ui-gallery", "[--pose] [run options]",
           "the menu look and window flows on their own (--pose: the screenshot arrangement)", RunUiGallery);

}  // namespace vk::game

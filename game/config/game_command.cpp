// `vellimorsk play` (the default: the game in a window) and `vellimorsk --headless`, both with the run
// options of run_options.h.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/window.h"
#include "game/config/command.h"
#include "game/config/game_app.h"
#include "game/config/app_wiring.h"
#include "game/config/run_options.h"

namespace vk::game {
namespace {

int RunPlay(const std::vector<std::string>& args) {
  // Parsing stays outside the try below, so a std::exception from it reaches Command::Main, which
  // prints it and returns 1.
  RunOptions options = RunOptions::Parse(args);
  // Declared before app so that it is destroyed after it: the app keeps an unowned pointer to
  // these services.
  AppWiring wiring;
  std::unique_ptr<GameApp> app;
  try {
    app = std::make_unique<GameApp>(&wiring.Services(), options);
  } catch (const engine::WindowError& e) {
    std::fprintf(stderr, "error: %s\n(no display? try: vellimorsk play --headless)\n", e.what());
    return 1;
  }
  app->UseMainMenu();
  app->Boot();
  GameApp::Report report = app->Run();
  if (options.headless) std::printf("%s\n", GameApp::Describe(report).c_str());
  return 0;
}

int RunHeadless(const std::vector<std::string>& args) {
  // Command::Main has already removed the command name, which here is itself the option, so it is
  // put back: {"--frames", "10"} becomes {"--headless", "--frames", "10"}.
  std::vector<std::string> all{"--headless"};
  all.insert(all.end(), args.begin(), args.end());
  return RunPlay(all);
}

}  // namespace

VK_COMMAND(play, "play", "[--headless [--frames N]] [--frame-time S] [--script FILE] [--trace FILE] [--screenshot-at F:FILE]...",
           "start the game in a window (the default); scripted and traced runs for bug reports", RunPlay);
VK_COMMAND(headless, "--headless", "[--frames N] [--frame-time S] [--script FILE] [--trace FILE]",
           "the same as play --headless: the game loop without a window (N frames, default 600)", RunHeadless);

}  // namespace vk::game

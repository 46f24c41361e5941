// `vellimorsk` with no command (the game in a window) and `vellimorsk --headless`.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/window.h"
#include "game/config/command.h"
#include "game/config/game_app.h"
#include "game/config/profile_services.h"

namespace vk::game {
namespace {

// Arguments after the play command are refused with exit code 2, before the profile store is
// opened.
int RunPlay(const std::vector<std::string>& args) {
  if (!args.empty()) {
    std::fprintf(stderr, "error: play takes no arguments (try --help)\n");
    return 2;
  }
  // Declared before the app so that it is destroyed after it; the app receives only a raw pointer
  // to the services.
  auto services = MakeProfileServices();
  std::unique_ptr<GameApp> app;
  // Only construction is guarded, so a window failure ends with exit code 1, while an exception
  // from Boot or RunWindowed leaves this function.
  try {
    app = std::make_unique<GameApp>(services.get(), GameApp::Mode::Windowed);
  } catch (const engine::WindowError& e) {
    std::fprintf(stderr, "error: %s\n(no display? try: vellimorsk --headless)\n", e.what());
    return 1;
  }
  app->Boot();
  app->RunWindowed();
  return 0;
}

int RunHeadless(const std::vector<std::string>& args) {
  int64_t frames = 600;
  float frameSeconds = 1.0f / 60.0f;
  for (size_t i = 0; i < args.size(); ++i) {
    // Taking a value advances the loop's own index, so the loop's increment then steps past it.
    // For "--frames 100" the index goes from 0 to 1 here, then to 2.
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= args.size()) throw std::runtime_error(std::string(flag) + " needs a value");
      return args[++i];
    };
    if (args[i] == "--frames") {
      std::string text = value("--frames");
      char* end = nullptr;
      long long n = std::strtoll(text.c_str(), &end, 10);
      // The first test rejects text with no number, the second trailing characters as in "10x".
      // Negative numbers pass, which lets -1 reach RunHeadless.
      if (end == text.c_str() || *end != '\0') throw std::runtime_error("--frames needs a whole number, not '" + text + "'");
      frames = n;
    } else if (args[i] == "--frame-time") {
      std::string text = value("--frame-time");
      char* end = nullptr;
      float s = std::strtof(text.c_str(), &end);
      // Written as a negated comparison so that NaN, which strtof can parse, is rejected along
      // with zero and negatives.
      if (end == text.c_str() || *end != '\0' || !(s > 0.0f)) {
        throw std::runtime_error("--frame-time needs a positive number of seconds, not '" + text + "'");
      }
      frameSeconds = s;
    } else {
      throw std::runtime_error("unknown option '" + args[i] + "' for --headless");
    }
  }
  auto services = MakeProfileServices();
  GameApp app(services.get());
  app.Boot();
  GameApp::Report report = app.RunHeadless(frames, frameSeconds);
  std::printf("%s\n", GameApp::Describe(report).c_str());
  return 0;
}

}  // namespace

VK_COMMAND(play, "play", "", "start the game in a window (the default)", RunPlay);
VK_COMMAND(headless, "--headless", "[--frames N] [--frame-time S]",
           "run the game loop without a window (N frames, default 600; -1 until quit) and print what ran",
           RunHeadless);

}  // namespace vk::game

// `vellimorsk garage`: the car windows on the player's profile, opened straight from the menu scene, with
// the run options (scripts, traces, screenshots). Choosing a car starts a race of the chosen map and
// section; a test drive is the free ride on the first map; the race's way back to the menu opens the
// window again (after a test drive with that car shown). Closing the window ends the run.

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/window.h"
#include "game/config/app_wiring.h"
#include "game/config/command.h"
#include "game/config/game_app.h"
#include "game/config/run_options.h"
#include "game/garage/garage_menu.h"
#include "game/race/info.h"

namespace vk::game {
namespace {

using GarageRequest = GarageMenu::Request;

GarageRequest ParseRequest(const std::vector<std::string>& args) {
  GarageRequest r;
  for (size_t i = 0; i < args.size(); ++i) {
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= args.size()) throw RunOptionsError(std::string(flag) + " needs a value");
      return args[++i];
    };
    const std::string& a = args[i];
    if (a == "--showroom") {
      r.showroom = true;
    } else if (a == "--direction") {
      std::string d = value("--direction");
      if (d == "downhill") {
        r.direction = MapType::Downhill;
      } else if (d == "hillclimb") {
        r.direction = MapType::Hillclimb;
      } else {
        throw RunOptionsError("--direction needs downhill or hillclimb, not '" + d + "'");
      }
    } else if (a == "--map") {
      std::string m = value("--map");
      try {
        r.map = std::stoi(m);
      } catch (const std::exception&) {
        r.map = -1;
      }
      if (r.map < 0 || r.map > Info::lastMap) throw RunOptionsError("--map needs 0 to 20, not '" + m + "'");
    } else if (a == "--section") {
      std::string s = value("--section");
      const std::string letters = "ABCF";
      if (s.size() != 1 || letters.find(s[0]) == std::string::npos) {
        throw RunOptionsError("--section needs A, B, C or F, not '" + s + "'");
      }
      r.section = static_cast<int>(letters.find(s[0]));
    } else if (a == "--pose") {
      r.pose = value("--pose");
      if (r.pose != "workshop" && r.pose != "palette") {
        throw RunOptionsError("--pose needs workshop or palette, not '" + r.pose + "'");
      }
    } else {
      throw RunOptionsError("unknown option '" + a + "' for garage (try --help)");
    }
  }
  return r;
}

int RunGarage(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  RunOptions options = RunOptions::Parse(args, rest);
  GarageRequest request = ParseRequest(rest);
  AppWiring wiring;
  std::unique_ptr<GameApp> app;
  try {
    app = std::make_unique<GameApp>(&wiring.Services(), options);
  } catch (const engine::WindowError& e) {
    std::fprintf(stderr, "error: %s\n(no display? try: vellimorsk garage --headless)\n", e.what());
    return 1;
  }
  app->SetMenuStart([request] { GarageMenu::AddToMenu(request); });
  app->Boot();
  GameApp::Report report = app->Run();
  if (options.headless) std::printf("%s\n", GameApp::Describe(report).c_str());
  return 0;
}

}  // namespace

VK_COMMAND(garage, "garage",
           "[--showroom] [--direction downhill|hillclimb] [--map N] [--section A|B|C|F] [--pose workshop|palette] "
           "[run options]",
           "the garage (or the showroom) on the player's profile; choosing a car races the map and section "
           "(default 0, A), a test drive is the free ride on the first map",
           RunGarage);

}  // namespace vk::game

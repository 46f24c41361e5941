// `vellimorsk race`: one race on the player's profile, printed as one JSON object.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "engine/render/window.h"
#include "game/config/command.h"
#include "game/config/app_wiring.h"
#include "game/config/run_options.h"
#include "game/config/script_reader.h"
#include "game/config/trace_writer.h"
#include "game/race/land_info.h"
#include "game/race/race_run.h"

namespace vk::game {
namespace {

// Splits the arguments in two passes: RunOptions::Parse hands back in `rest` what it did not take,
// and RaceRequest::Parse must recognise all of that or throw. Returns 2 when the request itself is
// wrong, 1 when the game fails while running, and 0 once a result is printed, even if that result
// says `finished` is false.
int RunRace(const std::vector<std::string>& args) {
  RunOptions options;
  RaceRequest request;
  try {
    std::vector<std::string> rest;
    options = RunOptions::Parse(args, rest);
    request = RaceRequest::Parse(rest);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "error: %s\nusage: vellimorsk race %s %s\n", e.what(), RaceRequest::Usage(), RunOptions::Usage());
    return 2;
  }
  try {
    AppWiring wiring;
    nlohmann::json result = RaceRun::Run(request, options, &wiring.Services());
    std::printf("%s\n", result.dump().c_str());
    return 0;
  } catch (const RaceRequestError& e) {
    // RaceRequestError derives from std::runtime_error, so this handler has to come before the one
    // for std::exception. Otherwise a map the data does not have would end with 1 and not with 2.
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  } catch (const engine::WindowError& e) {
    std::fprintf(stderr, "error: %s\n(no display? add --headless)\n", e.what());
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}

}  // namespace

VK_COMMAND(race, "race",
           "--map N --direction downhill|hillclimb --section A|B|C|F [--car ID] [--upgrade K] "
           "[--driver keyboard|gamepad|wheel|autopilot] [--ghost ...] [--physics simple|advanced] "
           "[--camera behind|bumper] [--free-ride] [run options]",
           "run one race on the player's profile and print its result as JSON (map N counts from 0; "
           "headless without a script, the autopilot drives)",
           RunRace);

}  // namespace vk::game

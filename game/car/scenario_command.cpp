// `vellimorsk scenario FILE`: runs a scripted drive headless and prints one JSON object per printed step.

#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "game/car/scenario.h"
#include "game/config/command.h"

namespace vk::game {
namespace {

int RunScenario(const std::vector<std::string>& args) {
  if (args.size() != 1) {
    std::fprintf(stderr, "usage: vellimorsk scenario FILE\n");
    return 2;
  }
  try {
    Scenario scenario = Scenario::Load(args[0]);
    ScenarioRunner runner(scenario);
    runner.Run([](const nlohmann::json& state) { std::printf("%s\n", state.dump().c_str()); });
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  return 0;
}

}  // namespace

VK_COMMAND(scenario, "scenario", "FILE", "run a scripted drive of one car headless and print its state as JSON lines",
           RunScenario);

}  // namespace vk::game

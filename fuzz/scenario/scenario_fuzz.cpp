// A scenario file over any text: it parses or throws ScenarioError naming the field; a parsed
// scenario answers its input and print questions for any step without crashing. (It is not run:
// running is the physics, not the reader.)

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/car/scenario.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    const auto scenario = vk::game::Scenario::Parse(std::string(reinterpret_cast<const char*>(data), size));
    for (int step : {0, 1, 49, 50, 1000, 1 << 20}) {
      (void)scenario.InputAt(step);
      (void)scenario.Prints(step);
    }
  } catch (const vk::game::ScenarioError&) {
  }
  return 0;
}

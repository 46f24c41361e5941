#pragma once
// One race run on the player's profile as the `race` command asks for it: the game boots as usual (the
// application object loads the profile, the menu's start restores or refills the daily rewards), the
// selection and the run's own settings are put in place (never saved), the race scene loads and runs
// until the pause menu is reached after the finish, or the frames run out, or the window closes. A
// non-interactive run (headless, or the autopilot) presses the summary's end button and the account
// window's continue when they appear. The result is one JSON object (see Result()).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/car/car_info.h"
#include "game/config/run_options.h"
#include "game/progression/preference.h"

namespace vk::game {

class IAppServices;

// A race request the command line cannot express; the message names the option.
class RaceRequestError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RaceRequest {
  enum class Driver { Device, Keyboard, Gamepad, Wheel, Autopilot };

  int map = 0;  // 0 to 20, the display order
  MapType direction = MapType::Downhill;
  int section = 0;  // 0 A, 1 B, 2 C, 3 the full route
  std::string car;  // empty: the direction's starting car
  std::optional<int> upgrade;
  Driver driver = Driver::Device;
  std::optional<Preference::CarGhost> ghost;
  std::optional<Preference::Physics> physics;
  std::optional<Preference::Camera> camera;
  bool freeRide = false;

  // Reads the race options out of `args` (the run options already taken out). Throws RaceRequestError.
  static RaceRequest Parse(const std::vector<std::string>& args);
  static const char* Usage();
};

class RaceRun {
 public:
  // The starting car of a direction: the first car of the catalogue sold for it.
  static std::string StartingCar(MapType direction);

  // Runs the race; `services` is the profile (not owned). Throws RaceRequestError for a selection the
  // data cannot serve (no such map or car, no road line for the autopilot).
  static nlohmann::json Run(const RaceRequest& request, RunOptions options, IAppServices* services);

  // The play command's stand-in for the main menu: each start of the menu scene opens a race of the
  // selection, which is the first map, Downhill, section A with the starting car the first time.
  static std::function<void()> PlayStandIn();
};

}  // namespace vk::game

#pragma once
// Which physical controls feed each named axis. The player edits it as JSON in the user's config folder:
//
//   {
//     "version": 1,
//     "simulateTouchWithMouse": false,
//     "axes": {
//       "Horizontal": [
//         {"type": "key", "negative": "LeftArrow", "positive": "RightArrow"},
//         {"type": "gamepadAxis", "axis": "LeftX", "deadZone": 0.2},
//         {"type": "joystickAxis", "axis": 0}
//       ], ...
//     }
//   }
//
// Binding types: "key" and "gamepadButton" (names, "negative" optional), "joystickButton" (numbers,
// "negative" optional), "gamepadAxis" (a name) and "joystickAxis" (a number), both with optional "invert"
// and "deadZone" in [0, 1). An axis left out of the file keeps its default bindings; an axis given an
// empty list is unbound.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/axis_binding.h"

namespace vk::engine {

class InputMappingError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class InputMapping {
 public:
  struct Axis {
    std::string name;
    std::vector<AxisBinding> bindings;
    bool operator==(const Axis&) const = default;
  };

  struct LoadResult;

  // Arrows and WASD, Enter and Escape; controller sticks, d-pad, triggers, A and B; a raw joystick's
  // first axes for a steering wheel and its pedals.
  static InputMapping Defaults();

  // Throws InputMappingError naming the member at fault.
  static InputMapping FromJson(std::string_view text);
  std::string ToJson() const;

  // Reads the player's file. A missing file is created with the defaults; a damaged one is reported in
  // `error` and left as it is, and the defaults are used.
  static LoadResult LoadOrCreate(const std::filesystem::path& path);
  // $XDG_CONFIG_HOME/vellimorsk/input.json, or ~/.config/vellimorsk/input.json when the variable is
  // unset, empty or relative. Throws InputMappingError when no home folder is known.
  static std::filesystem::path DefaultPath();
  static std::filesystem::path ResolveDefaultPath(const char* xdgConfigHome, const char* home);

  const std::vector<Axis>& Axes() const { return axes; }
  const Axis* FindAxis(std::string_view name) const;
  // Replaces the bindings of an axis, adding it when it is new.
  void SetAxis(std::string_view name, std::vector<AxisBinding> bindings);

  // The primary mouse button also acts as a touch, for trying touch controls on a desktop.
  bool SimulateTouchWithMouse() const { return simulateTouchWithMouse; }
  void SetSimulateTouchWithMouse(bool value) { simulateTouchWithMouse = value; }

  bool operator==(const InputMapping&) const = default;

 private:
  std::vector<Axis> axes;
  bool simulateTouchWithMouse = false;
};

struct InputMapping::LoadResult {
  InputMapping mapping;
  bool createdFile = false;  // the file was missing and the defaults were written to it
  std::string error;         // why the file was not used (the defaults are in `mapping`); empty when it was
};

}  // namespace vk::engine

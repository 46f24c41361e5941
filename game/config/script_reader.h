#pragma once
// Reads a play script: JSON lines, each one object {"frame": N, ...one action}. Blank lines and lines
// starting with '#' are skipped. Actions (names of keys as the input mapping writes them, plus "Up",
// "Down", "Left" and "Right" for the arrows):
//   {"key": NAME, "action": "press"|"down"|"up"}   press (the default) = down in N, up in N + 1
//   {"axis": NAME, "value": V}                      held until set again; V in -1..1
//   {"click": [x, y]}                               a left click on the 1920 x 1080 reference canvas,
//                                                   origin bottom left (down in N, up in N + 1)
//   {"touch": {"id": K, "phase": "Began"|"Moved"|"Stationary"|"Ended"|"Canceled", "x": X, "y": Y}}
//                                                   X, Y as fractions of the screen, origin bottom left
//   {"tilt": [x, y, z]}                             the accelerometer, in units of gravity
//   {"text": "..."}                                 typed text
//   {"quit": true}                                  ends the run
// Anything else is a ScriptError naming the file, the line and what is wrong.

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "game/config/script_action.h"

namespace vk::game {

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Script {
  std::string source;  // the file name, for messages
  // In frame order; actions of one frame keep the order of the file.
  std::vector<ScriptAction> actions;
};

class ScriptReader {
 public:
  static Script Read(const std::filesystem::path& path);
  static Script Parse(std::string_view text, const std::string& source);
  // A key by its mapping name or an arrow's short name; nothing for an unknown name.
  static engine::KeyCode KeyByName(std::string_view name);
};

}  // namespace vk::game

#pragma once
// The options every command that runs the game takes (play, race, ...), parsed once here:
//   --headless               no window, no OpenGL, no audio device; frames of a fixed length
//   --frames N               headless: stop after N frames (-1: until quit); the default is 600
//                            frames, or, with a script, until the script has played out
//   --frame-time S           seconds per frame (default 1/60); in a window it also fixes the frame
//                            length instead of measuring real time, as a script does
//   --script FILE            input from a file of JSON lines (see script_reader.h)
//   --trace FILE             what happened, as JSON lines (see trace_writer.h)
//   --screenshot-at F:FILE   write frame F to a PNG file (repeatable; needs a window)
//   --audio-out FILE         headless: the sound goes to a WAV file through OpenAL's wave-file writer,
//                            frames paced to real time
// A command with its own arguments takes the run options out first and reads what is left.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace vk::game {

class RunOptionsError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct RunOptions {
  struct Screenshot {
    int64_t frame = 0;
    std::filesystem::path file;
  };

  static constexpr int64_t kDefaultHeadlessFrames = 600;

  bool headless = false;
  float frameSeconds = 1.0f / 60.0f;
  bool frameTimeGiven = false;
  std::optional<int64_t> frames;
  std::optional<std::filesystem::path> script;
  std::optional<std::filesystem::path> trace;
  std::vector<Screenshot> screenshots;
  std::optional<std::filesystem::path> audioOut;

  // Takes the run options out of `args`; everything else is appended to `rest` in its order. Throws
  // RunOptionsError naming the option and what is wrong with its value.
  static RunOptions Parse(const std::vector<std::string>& args, std::vector<std::string>& rest);
  // The same, where any other argument is an error.
  static RunOptions Parse(const std::vector<std::string>& args);

  // For a command's usage line and its help.
  static const char* Usage();
  static const char* Help();

  // Whether frames run with the fixed length frameSeconds (always headless; in a window with a
  // script or --frame-time, so a replay matches its recording).
  bool FixedFrameTime() const { return headless || frameTimeGiven || script.has_value(); }
};

}  // namespace vk::game

/*
 * Turns a command's argument list into a checked RunOptions value. One pass walks the arguments: a
 * known option stores its converted value, and anything else goes to the caller's leftover list.
 * Rules that involve two options are checked after the pass, so the options may come in any order.
 * Every failure is thrown as RunOptionsError, so a caller gets either a complete set of options or
 * none.
 */
#include "game/config/run_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vk::game {
namespace {

// Converts the whole text or throws: "120" gives 120, while "12x" stops at the x and is refused.
// errno is zeroed first because strtoll sets it on overflow but does not clear it on success, so
// an old ERANGE would reject a good number.
int64_t WholeNumber(const std::string& flag, const std::string& text) {
  errno = 0;
  char* end = nullptr;
  long long n = std::strtoll(text.c_str(), &end, 10);
  if (text.empty() || end == text.c_str() || *end != '\0' || errno == ERANGE) {
    throw RunOptionsError(flag + " needs a whole number, not '" + text + "'");
  }
  return n;
}

}  // namespace

RunOptions RunOptions::Parse(const std::vector<std::string>& args, std::vector<std::string>& rest) {
  RunOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Moves i on to the value, so the loop's own ++i then steps past it. The next argument is
    // taken whatever it looks like: "--script --trace" makes "--trace" the script file. arg stays
    // bound to the option's own name, which keeps the messages right.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw RunOptionsError(arg + " needs a value");
      return args[++i];
    };
    if (arg == "--headless") {
      o.headless = true;
    } else if (arg == "--frames") {
      int64_t n = WholeNumber(arg, value());
      if (n < -1) throw RunOptionsError("--frames needs a number of frames, or -1 to run until quit");
      o.frames = n;
    } else if (arg == "--frame-time") {
      std::string text = value();
      char* end = nullptr;
      float s = std::strtof(text.c_str(), &end);
      // Text that overflows a float becomes infinite and is refused here; !(s > 0.0f) also turns
      // down zero and negative lengths.
      if (text.empty() || *end != '\0' || !std::isfinite(s) || !(s > 0.0f) || s > 1.0f) {
        throw RunOptionsError("--frame-time needs seconds per frame above 0 and at most 1, not '" + text + "'");
      }
      o.frameSeconds = s;
      o.frameTimeGiven = true;
    } else if (arg == "--script") {
      if (o.script) throw RunOptionsError("--script is given twice");
      o.script = value();
    } else if (arg == "--trace") {
      if (o.trace) throw RunOptionsError("--trace is given twice");
      o.trace = value();
    } else if (arg == "--screenshot-at") {
      std::string text = value();
      // Splits at the first colon, so the file name may hold more of them. "120:menu.png" has its
      // colon at 3, giving frame 120 and "menu.png"; ":a.png" and "120:" are refused for an empty
      // half.
      size_t colon = text.find(':');
      if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) {
        throw RunOptionsError("--screenshot-at needs FRAME:FILE, such as 120:menu.png, not '" + text + "'");
      }
      int64_t frame = WholeNumber("--screenshot-at", text.substr(0, colon));
      if (frame < 1) throw RunOptionsError("--screenshot-at needs a frame of 1 or more (frames count from 1)");
      o.screenshots.push_back({frame, text.substr(colon + 1)});
    } else if (arg == "--audio-out") {
      if (o.audioOut) throw RunOptionsError("--audio-out is given twice");
      o.audioOut = value();
    } else {
      rest.push_back(arg);
    }
  }
  if (o.headless && !o.screenshots.empty()) {
    throw RunOptionsError("--screenshot-at needs a window: leave out --headless (under no display, run with xvfb-run)");
  }
  // Tests whether the option was given, not its number: "--frames 0" without --headless is an
  // error too.
  if (!o.headless && o.frames) throw RunOptionsError("--frames is for --headless runs");
  if (!o.headless && o.audioOut) throw RunOptionsError("--audio-out is for --headless runs (a window plays through the speakers)");
  return o;
}

RunOptions RunOptions::Parse(const std::vector<std::string>& args) {
  std::vector<std::string> rest;
  RunOptions o = Parse(args, rest);
  // Names the first leftover, which is the first unknown argument as typed.
  if (!rest.empty()) throw RunOptionsError("unknown option '" + rest.front() + "' (try --help)");
  return o;
}

const char* RunOptions::Usage() {
  return "[--headless [--frames N]] [--frame-time S] [--script FILE] [--trace FILE] [--screenshot-at F:FILE]... [--audio-out FILE]";
}

const char* RunOptions::Help() {
  return "  --headless               run without a window (frames of fixed length)\n"
         "  --frames N               headless: stop after N frames (-1: until quit; default 600, or until\n"
         "                           the script has played out)\n"
         "  --frame-time S           seconds per frame (default 1/60)\n"
         "  --script FILE            play input from a file of JSON lines\n"
         "  --trace FILE             write what happened as JSON lines\n"
         "  --screenshot-at F:FILE   write frame F to a PNG file (repeatable; needs a window)\n"
         "  --audio-out FILE         headless: write the sound to a WAV file (frames paced to real time)\n";
}

}  // namespace vk::game

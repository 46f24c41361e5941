// `vellimorsk demo`: the engine's showcase scene in a window, or one picture of it.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/platform/memory_preference_store.h"
#include "engine/render/quality_settings.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "engine/ui/event_system.h"
#include "engine/ui/window_ui_input.h"
#include "game/config/app_wiring.h"
#include "game/config/command.h"
#include "game/demo/demo_scene.h"

namespace vk::game {
namespace {

// Holds the command line once parsed; an option that is not given keeps its default. An empty
// screenshot name selects the live window, a non-empty one selects picture mode, and frames counts
// only in the latter.
struct DemoOptions {
  std::string screenshot;
  int frames = 90;
  int width = 1280;
  int height = 720;
  int quality = engine::QualitySettings::kDefaultLevel;
};

// Joins the level names with commas for the error about a wrong quality name, so that message
// follows whatever levels the settings define.
std::string LevelNames() {
  std::string names;
  for (int i = 0; i < engine::QualitySettings::Count(); ++i) {
    names += (i > 0 ? ", " : "") + engine::QualitySettings::Name(i);
  }
  return names;
}

// Accepts text only if strtol consumes all of it: an empty string leaves end at the start, and
// "90x" leaves it on the x. The range is checked on the long before the cast, so a huge number is
// refused rather than cut down to an int.
int ParseInt(const std::string& flag, const std::string& text, int low, int high) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (end == text.c_str() || *end != '\0' || value < low || value > high) {
    throw std::runtime_error(flag + " needs a whole number from " + std::to_string(low) + " to " +
                             std::to_string(high) + ", not '" + text + "'");
  }
  return static_cast<int>(value);
}

DemoOptions Parse(const std::vector<std::string>& args) {
  DemoOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    // Steps i on to the option's value, so the loop's own increment then lands on the next option.
    // After this call args[i] is the value and no longer the flag.
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= args.size()) throw std::runtime_error(std::string(flag) + " needs a value");
      return args[++i];
    };
    if (args[i] == "--screenshot") {
      o.screenshot = value("--screenshot");
      if (o.screenshot.empty()) throw std::runtime_error("--screenshot needs a file name");
    } else if (args[i] == "--frames") {
      o.frames = ParseInt("--frames", value("--frames"), 1, 100000);
    } else if (args[i] == "--size") {
      std::string size = value("--size");
      // Splits at the first x: "640x480" gives 640 and 480, while "640x480x2" leaves "480x2" for
      // the height, which ParseInt refuses.
      size_t x = size.find('x');
      if (x == std::string::npos) throw std::runtime_error("--size needs WIDTHxHEIGHT, not '" + size + "'");
      o.width = ParseInt("--size", size.substr(0, x), 16, 8192);
      o.height = ParseInt("--size", size.substr(x + 1), 16, 8192);
    } else if (args[i] == "--quality") {
      std::string name = value("--quality");
      o.quality = engine::QualitySettings::Find(name);
      if (o.quality < 0) throw std::runtime_error("--quality needs one of " + LevelNames() + ", not '" + name + "'");
    } else {
      throw std::runtime_error("unknown option '" + args[i] + "' for demo");
    }
  }
  return o;
}

int RunDemo(const std::vector<std::string>& args) {
  DemoOptions options;
  try {
    // Parsing comes before any wiring or window, so a bad argument ends with exit code 2 and
    // nothing created. Later failures return 1.
    options = Parse(args);
  } catch (const std::runtime_error& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }
  // The demo keeps no profile: the process is wired over a store in memory and offline.
  AppWiring::Options wiringOptions;
  wiringOptions.store = std::make_unique<engine::MemoryPreferenceStore>();
  wiringOptions.online = false;
  AppWiring wiring(std::move(wiringOptions));
  bool picture = !options.screenshot.empty();
  engine::QualitySettings::SetLevel(options.quality);
  engine::Runtime runtime;
  engine::Window::Settings settings;
  settings.title = "Vellimorsk demo";
  settings.width = options.width;
  settings.height = options.height;
  // A picture needs exactly the size asked for, and its frames need not wait for the display.
  settings.resizable = !picture;
  settings.vsync = !picture;
  std::unique_ptr<engine::Window> window;
  try {
    window = std::make_unique<engine::Window>(settings);
  } catch (const engine::WindowError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  // Build puts its objects into the running Runtime's scene, so the runtime has to exist by now.
  DemoScene::Objects scene = DemoScene::Build();
  engine::WindowUiInput input(*window);
  scene.events->SetPointerSource(&input);

  if (!picture) {
    std::printf("Vellimorsk demo: hover and click the button, click the field and type; close the window to quit.\n");
    engine::Window::Run(runtime, *window);
    // The input is a local declared after the runtime and is destroyed before it, so the event
    // system must let go of its address first. The picture path does the same.
    scene.events->SetPointerSource(nullptr);
    return 0;
  }
  // A fixed frame time makes the picture the same on every machine, however fast it draws.
  std::string error = "the picture was not taken";
  runtime.AddSystem(*window);
  for (int i = 0; i < options.frames; ++i) {
    // The request goes in just before the last frame: with 90 frames that is at i = 89. The
    // callback replaces the preset message, where an empty string means success; if it never runs,
    // the preset stays and the command fails.
    if (i == options.frames - 1) {
      engine::ScreenCapture::CaptureScreenshot(options.screenshot, [&](const std::string& e) { error = e; });
    }
    runtime.Frame(1.0f / 60.0f);
  }
  runtime.RemoveSystem(*window);
  scene.events->SetPointerSource(nullptr);
  if (!error.empty()) {
    std::fprintf(stderr, "error: %s\n", error.c_str());
    return 1;
  }
  std::printf("wrote %s (%dx%d, frame %d)\n", options.screenshot.c_str(), window->Width(), window->Height(),
              options.frames);
  return 0;
}

}  // namespace

VK_COMMAND(demo, "demo", "[--screenshot FILE] [--frames N] [--size WxH] [--quality LEVEL]",
           "show the engine's demo scene in a window, or write frame N (default 90) of it to a PNG file; "
           "LEVEL is a graphics quality level (Lowest, Low, Medium, High; default Low)", RunDemo);

}  // namespace vk::game

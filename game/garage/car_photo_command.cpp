// `vellimorsk cars`: pictures of the cars on the turntable, one PNG per car (and skin).

#include <cstdio>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/physics/physics_world.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene.h"
#include "engine/scene/scene_manager.h"
#include "game/car/car_data_folder.h"
#include "game/car/car_info.h"
#include "game/config/command.h"
#include "game/garage/car_photo.h"
#include "game/garage/skin_library.h"

namespace vk::game {
namespace {

// What the command line asked for. An empty car means every car, and an empty folder means that
// --screenshot was not given.
struct Options {
  std::filesystem::path folder;
  std::string car;
  bool allSkins = false;
  bool night = false;
  bool brake = false;
  float turn = 0.0f;
  bool stageOnly = false;
  int width = 1280;
  int height = 720;
};

// Reads the arguments from left to right; a flag given twice keeps its last value. Any mistake is
// thrown as a runtime_error, whose text RunCars prints.
Options Parse(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    // Takes the next argument as the flag's value and moves i onto it, so the loop then steps past
    // both. Whatever stands there is taken, even if it looks like another flag.
    auto value = [&](const char* flag) -> std::string {
      if (i + 1 >= args.size()) throw std::runtime_error(std::string(flag) + " needs a value");
      return args[++i];
    };
    if (args[i] == "--screenshot") {
      o.folder = value("--screenshot");
    } else if (args[i] == "--car") {
      o.car = value("--car");
    } else if (args[i] == "--skins") {
      o.allSkins = true;
    } else if (args[i] == "--night") {
      o.night = true;
    } else if (args[i] == "--brake") {
      o.brake = true;
    } else if (args[i] == "--stage-only") {
      o.stageOnly = true;
    } else if (args[i] == "--size") {
      std::string size = value("--size");
      size_t x = size.find('x');
      try {
        // Caught just below, so a missing x gets the same message as a bad or overflowing number.
        // "1280x720" splits at index 4 into 1280 and 720.
        if (x == std::string::npos) throw std::invalid_argument("no x");
        o.width = std::stoi(size.substr(0, x));
        o.height = std::stoi(size.substr(x + 1));
      } catch (const std::exception&) {
        throw std::runtime_error("--size needs WIDTHxHEIGHT, not '" + size + "'");
      }
      // Both limits are allowed values. The check stands outside the try, or its own message would
      // be replaced by the one above.
      if (o.width < 16 || o.height < 16 || o.width > 8192 || o.height > 8192) {
        throw std::runtime_error("--size needs 16 to 8192 pixels a side, not '" + size + "'");
      }
    } else if (args[i] == "--turn") {
      std::string t = value("--turn");
      try {
        o.turn = std::stof(t);
      } catch (const std::exception&) {
        throw std::runtime_error("--turn needs degrees, not '" + t + "'");
      }
    } else {
      throw std::runtime_error("unknown option '" + args[i] + "' for cars");
    }
  }
  // Checked after the loop, so the flags may come in any order.
  if (o.folder.empty()) throw std::runtime_error("cars needs --screenshot FOLDER");
  return o;
}

// Returns 2 when the arguments or the car data can't be used, 1 when the window can't be opened or
// a picture failed, and 0 when every picture was written.
int RunCars(const std::vector<std::string>& args) {
  Options options;
  std::vector<CarInfo> cars;
  try {
    options = Parse(args);
    cars = CarInfo::LoadAll(CarDataFolder::CarsFolder());
    if (!options.car.empty()) cars = {CarInfo::Find(CarDataFolder::CarsFolder(), options.car)};
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }
  std::filesystem::create_directories(options.folder);
  engine::Runtime runtime;
  engine::Window::Settings settings;
  settings.title = "Vellimorsk cars";
  settings.width = options.width;
  settings.height = options.height;
  settings.resizable = false;
  settings.vsync = false;
  // Held by pointer so that it can be created inside the try and still live until the end of the
  // function.
  std::unique_ptr<engine::Window> window;
  try {
    window = std::make_unique<engine::Window>(settings);
  } catch (const engine::WindowError& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
  engine::PhysicsWorld physics;
  runtime.AddSystem(physics);
  runtime.AddSystem(*window);
  int failures = 0;
  // The empty stage looks the same for every car, so one pass is enough. If no cars were loaded,
  // resize adds a blank entry and the stage is still drawn; Build doesn't read the car's data in
  // that case.
  if (options.stageOnly) cars.resize(1);
  for (const CarInfo& info : cars) {
    // Without --skins only the first skin is taken. With it, a car that lists no skins gets no
    // picture.
    size_t skins = options.allSkins && !options.stageOnly ? info.skins.size() : 1;
    for (size_t skin = 0; skin < skins; ++skin) {
      CarPhoto::Options photo;
      photo.skin = skin;
      photo.night = options.night;
      photo.brakeLights = options.brake;
      photo.turn = options.turn;
      photo.withCar = !options.stageOnly;
      CarPhoto::Build(info, photo);
      // Joined by hand: GCC 12 warns falsely (-Wrestrict) on "_" + std::string.
      std::string name = info.id;
      // The first skin goes without a number: three skins give <id>.png, <id>_1.png and
      // <id>_2.png.
      if (skin > 0) {
        name += '_';
        name += std::to_string(skin);
      }
      name += ".png";
      if (options.stageOnly) name = "stage.png";
      std::filesystem::path file = options.folder / name;
      // Starts as a failure: only a callback that hands over an empty string clears it, so a
      // capture that never reports back is counted too.
      std::string error = "the picture was not taken";
      // Frames for the lamps to pop up (by night they stay up) and the shadows to settle.
      const int frames = 100;
      for (int i = 0; i < frames; ++i) {
        // Asked for just before the last frame runs, so the picture shows the settled scene. The
        // callback writes to a local by reference and so has to run before this pass ends.
        if (i == frames - 1) {
          engine::ScreenCapture::CaptureScreenshot(file.string(), [&](const std::string& e) { error = e; });
        }
        // A fixed step makes the 100 frames about 1.7 seconds of game time on any machine, however
        // long they take to draw.
        runtime.Frame(1.0f / 60.0f);
      }
      if (!error.empty()) {
        std::fprintf(stderr, "error: %s: %s\n", file.string().c_str(), error.c_str());
        // One failed picture doesn't stop the rest; it only changes the exit code.
        ++failures;
      } else {
        std::printf("wrote %s\n", file.string().c_str());
      }
      // Clear the stage for the next car.
      for (const auto& root : runtime.Scenes().ActiveScene().RootObjects()) engine::Destroy(*root);
      // Gives removals that wait for a frame the chance to finish before the next Build adds its
      // own objects to the scene.
      runtime.Frame(1.0f / 60.0f);
    }
  }
  // The window and the physics world are declared after the runtime and so are destroyed before
  // it; they are taken off first so that it isn't left with systems that are gone.
  runtime.RemoveSystem(*window);
  runtime.RemoveSystem(physics);
  return failures == 0 ? 0 : 1;
}

}  // namespace

// The usage text is written by hand, so a flag added to Parse has to be added here too.
VK_COMMAND(cars, "cars",
           "--screenshot FOLDER [--car ID] [--skins] [--night] [--brake] [--turn DEGREES] [--size WxH] [--stage-only]",
           "write a picture of each car (or one) on the turntable to FOLDER/<id>.png, every skin with --skins "
           "(<id>_<n>.png); --stage-only writes FOLDER/stage.png without a car",
           RunCars);

}  // namespace vk::game

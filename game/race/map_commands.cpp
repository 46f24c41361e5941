// `vellimorsk content list` (every land, map and section as one JSON object) and `vellimorsk shot` (a
// picture of a map scene from the race camera's place on the road).

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/physics/physics_world.h"
#include "engine/platform/folders.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "engine/scene/game_object.h"
#include "game/config/command.h"
#include "game/race/info.h"
#include "game/race/land_look.h"
#include "game/race/library.h"
#include "game/race/map_scene.h"
#include "game/race/map_view.h"
#include "game/race/stock.h"

namespace vk::game {
namespace {

// Only a missing file gets its own message here; a parse error leaves as the JSON library's
// exception and is reported by ContentList.
nlohmann::json ReadIndex(const std::filesystem::path& folder, const std::string& asset) {
  std::ifstream in(folder / "maps" / asset / "map.json", std::ios::binary);
  if (!in) throw MapDataError("the generated content of map \"" + asset + "\" is missing (maps/" + asset + "/map.json)");
  return nlohmann::json::parse(in);
}

// Returns 2 for wrong arguments, 1 for a failure and 0 on success. The JSON is printed only once
// it is complete, so a failure halfway leaves standard output empty and puts the reason on
// standard error.
int ContentList(const std::vector<std::string>& args) {
  if (args.size() != 1 || args[0] != "list") {
    std::fprintf(stderr, "usage: vellimorsk content list\n");
    return 2;
  }
  try {
    const auto folder = engine::Folders::PackedFolder();
    const auto maps = Stock::LoadMaps(folder);
    // ordered_json keeps keys in the order they are added; plain json would sort them by name.
    nlohmann::ordered_json out;
    out["lands"] = nlohmann::ordered_json::array();
    std::vector<std::string> lands;
    for (const auto& m : maps) {
      // Lands are gathered through the maps, so each id is listed once, at its first map, and a
      // land that no map uses does not appear.
      if (std::find(lands.begin(), lands.end(), m.landInfo.id) != lands.end()) continue;
      lands.push_back(m.landInfo.id);
      const auto& f = m.landInfo.fog;
      out["lands"].push_back({{"name", m.landInfo.name},
                              {"night", m.landInfo.night},
                              {"fog", {{"color", {f.color.r, f.color.g, f.color.b, f.color.a}},
                                       {"start", f.distance[0]},
                                       {"end", f.distance[1]}}}});
    }
    out["maps"] = nlohmann::ordered_json::array();
    for (size_t i = 0; i < maps.size(); ++i) {
      const auto& m = maps[i];
      const auto index = ReadIndex(folder, m.assetName);
      nlohmann::ordered_json sections;
      for (int type = 0; type < 2; ++type) {
        auto list = nlohmann::ordered_json::array();
        for (int s = 0; s < 4; ++s) {
          // Ids 0 to 2 take their length from the index's "sections" array, and id 3, the full
          // route, from its top-level "lengthMeters". Both directions get the same lengths. A
          // missing entry makes at() throw, which ends the command with 1.
          float length = s < 3 ? index.at("sections").at(static_cast<size_t>(s)).at("lengthMeters").get<float>()
                               : index.at("lengthMeters").get<float>();
          const auto& times = m.GetType(type).GetSectionById(s).times;
          list.push_back({{"section", std::string(1, MapInfo::SectionLetter(s))},
                          {"lengthMeters", length},
                          {"sceneId", Info::GetMapSceneId(static_cast<int32_t>(i), s)},
                          {"medals", {times[0], times[1], times[2], times[3]}}});
        }
        sections[type == 0 ? "downhill" : "hillclimb"] = list;
      }
      // "index" is the map's position in the loaded list, the same number that `shot --map` takes.
      out["maps"].push_back({{"index", i},
                             {"uniqueId", m.uniqueId},
                             {"name", m.name},
                             {"land", m.landInfo.name},
                             {"sections", sections}});
    }
    std::printf("%s\n", out.dump(2).c_str());
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}

// The -1 in map and section means "not given", which ParseShot checks at the end. type has a
// usable default, so whether a direction was given has to be tracked apart from it.
struct ShotOptions {
  int map = -1;
  MapType type = MapType::Downhill;
  int section = -1;
  float at = 0.0f;
  int width = 1280, height = 720;
  std::string out;
};

// Reads the flags in any order; a repeated flag overrides the earlier one. Throws
// std::runtime_error for an unknown flag, a bad value or a missing required option.
ShotOptions ParseShot(const std::vector<std::string>& args) {
  ShotOptions o;
  bool direction = false;
  for (size_t i = 0; i < args.size(); ++i) {
    // Steps i on to the flag's value, so the loop does not take that value for a flag. In the
    // error message args[i] is still the flag, as i has not moved yet.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw std::runtime_error(args[i] + " needs a value");
      return args[++i];
    };
    const std::string flag = args[i];
    if (flag == "--map") {
      std::string v = value();
      char* end = nullptr;
      long n = std::strtol(v.c_str(), &end, 10);
      // end at the start means no digits were read, and a character left at end means trailing
      // text, as in "3x". A number too big for long comes back as LONG_MAX or LONG_MIN and fails
      // the range test. Whether the map exists is settled later, by stock.maps.at in Shot.
      if (end == v.c_str() || *end != '\0' || n < 0 || n > 20) throw std::runtime_error("--map needs 0 to 20, not '" + v + "'");
      o.map = static_cast<int>(n);
    } else if (flag == "--direction") {
      std::string v = value();
      if (v == "downhill") o.type = MapType::Downhill;
      else if (v == "hillclimb") o.type = MapType::Hillclimb;
      else throw std::runtime_error("--direction is downhill or hillclimb, not '" + v + "'");
      direction = true;
    } else if (flag == "--section") {
      std::string v = value();
      if (v.size() != 1 || std::string("ABCF").find(v[0]) == std::string::npos) {
        throw std::runtime_error("--section is A, B, C or F, not '" + v + "'");
      }
      // The position in "ABCF" is the section id: A gives 0 and F gives 3, as in
      // MapInfo::sectionLetters.
      o.section = static_cast<int>(std::string("ABCF").find(v[0]));
    } else if (flag == "--at") {
      std::string v = value();
      char* end = nullptr;
      o.at = std::strtof(v.c_str(), &end);
      if (end == v.c_str() || *end != '\0' || o.at < 0) throw std::runtime_error("--at needs metres of 0 or more, not '" + v + "'");
    } else if (flag == "--size") {
      std::string v = value();
      int w = 0, h = 0;
      char x = 0;
      // The %c takes whatever stands between the numbers, so "1280*720" scans three items and is
      // then refused by the test for 'x'.
      if (std::sscanf(v.c_str(), "%d%c%d", &w, &x, &h) != 3 || x != 'x' || w < 16 || h < 16 || w > 8192 || h > 8192) {
        throw std::runtime_error("--size needs WIDTHxHEIGHT, not '" + v + "'");
      }
      o.width = w;
      o.height = h;
    } else if (flag == "--out") {
      o.out = value();
    } else {
      throw std::runtime_error("unknown option '" + flag + "' for shot");
    }
  }
  if (o.map < 0 || o.section < 0 || !direction || o.out.empty()) {
    throw std::runtime_error("shot needs --map, --direction, --section and --out");
  }
  return o;
}

// Returns 2 for bad options, before any window is opened, 1 if the picture fails and 0 once it is
// written.
int Shot(const std::vector<std::string>& args) {
  ShotOptions o;
  try {
    o = ParseShot(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 2;
  }
  try {
    engine::Runtime runtime;
    engine::Window::Settings settings;
    settings.title = "Vellimorsk shot";
    settings.width = o.width;
    settings.height = o.height;
    settings.resizable = false;
    settings.vsync = false;
    engine::Window window(settings);
    engine::PhysicsWorld physics;
    runtime.AddSystem(physics);
    const auto folder = engine::Folders::PackedFolder();
    Stock stock;
    stock.maps = Stock::LoadMaps(folder);
    // Library holds a plain pointer to this local, so both the normal path and the catch block set
    // it back to null.
    Library::stock = &stock;
    Info::map = o.map;
    // MapInfo's SelectedType and SelectedSection read mapType and mapSection from Info, so these
    // are set before the scene is built.
    Info::mapType = o.type;
    Info::mapSection = o.section;
    // The parser lets through numbers up to 20; at() throws for one beyond the loaded maps, and
    // the command ends with 1.
    const MapInfo& map = stock.maps.at(static_cast<size_t>(o.map));
    LandLook::Apply(map.landInfo);
    MapScene::Built built = MapScene::Build(folder, map.assetName, o.section);
    // The built scene already carries the downhill line; the hillclimb line is loaded separately.
    RoadLine line = o.type == MapType::Downhill ? built.downhill : RoadLine::Load(folder, map.assetName, o.section, o.type);

    // A distance past the end stops at the end: --at 5000 on a 1200 m line gives 1200, which is
    // also the figure printed at the end.
    const float at = std::min(o.at, line.Length());
    MapView view(map.landInfo);
    view.MoveTo(line, at);
    // Starts as a failure so that a callback that never runs counts as one. The callback replaces
    // it with its own text, and an empty text means success.
    std::string error = "the picture was not taken";
    runtime.AddSystem(window);
    const int frames = 4;
    for (int i = 0; i < frames; ++i) {
      // The capture is requested just before the last of the four frames, so three frames have run
      // by then.
      if (i == frames - 1) engine::ScreenCapture::CaptureScreenshot(o.out, [&](const std::string& e) { error = e; });
      runtime.Frame(1.0f / 60.0f);
    }
    // The systems leave in the reverse of the order they were added, while both objects still
    // exist.
    runtime.RemoveSystem(window);
    runtime.RemoveSystem(physics);
    Library::stock = nullptr;
    if (!error.empty()) {
      std::fprintf(stderr, "error: %s\n", error.c_str());
      return 1;
    }
    std::printf("wrote %s (%dx%d, map %d %s %c at %.0f m)\n", o.out.c_str(), o.width, o.height, o.map,
                o.type == MapType::Downhill ? "downhill" : "hillclimb", MapInfo::SectionLetter(o.section), at);
    return 0;
  } catch (const std::exception& e) {
    Library::stock = nullptr;
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}

}  // namespace

VK_COMMAND(content, "content", "list", "print every land, map and section (lengths, scene ids, medal times) as JSON",
           ContentList);
// --map, --direction, --section and --out are required by ParseShot; --at defaults to 0 and --size
// to 1280x720. Keep this text in step with the flags there.
VK_COMMAND(shot, "shot", "--map N --direction downhill|hillclimb --section A|B|C|F [--at METERS] [--size WxH] --out FILE.png",
           "write the race camera's view of a map section METERS along the run (default the start)", Shot);

}  // namespace vk::game

/*
 * Makes the built-in ghosts and medal files by letting the autopilot race the game itself.
 * RunGhostsGroup points the game at the packed folder and at a scratch profile through environment
 * variables, then BuildMap goes through both directions and four sections of each chosen map.
 * DriveSection runs one race and fetches its recording back from the profile. The environment and
 * the log sink belong to the whole process, so they are set before the first race and the races
 * run one after another.
 */
#include "content/ghosts/ghosts_group.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/file_system.h"
#include "game/config/app_wiring.h"
#include "game/config/run_options.h"
#include "game/ghost/ghost_file.h"
#include "game/ghost/medal_times.h"
#include "game/persistence/storage.h"
#include "game/race/race_run.h"

namespace vk::content {
namespace {

using game::MapType;

// The maps' index must already be in the packed folder. A name's position in this list serves as
// the map's number in the race request.
std::vector<std::string> MapOrder(const std::filesystem::path& packed) {
  std::ifstream in(packed / "maps" / "index.json", std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + (packed / "maps" / "index.json").string());
  nlohmann::json index = nlohmann::json::parse(in);
  return index.at("order").get<std::vector<std::string>>();
}

// A profile of its own in a fresh folder, so no earlier record or own ghost of the builder's account
// can change a run, removed when the group is done.
class ScratchProfile {
 public:
  // The process id keeps builders running side by side apart. Ids get reused, so a folder left by
  // a killed run is emptied first.
  ScratchProfile() {
    folder = std::filesystem::temp_directory_path() / ("vellimorsk-ghosts-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    ::setenv("XDG_DATA_HOME", folder.c_str(), 1);
  }
  // The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
  // left behind.
  ~ScratchProfile() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  std::filesystem::path folder;
};

struct SectionRun {
  int32_t score = 0;
  game::GhostFile ghost;
};

// Returns only a complete result: an unfinished race, a missing recording or a missing score
// throws.
SectionRun DriveSection(int map, MapType direction, int section, const std::string& mapName) {
  game::RaceRequest request;
  request.map = map;
  request.direction = direction;
  request.section = section;
  request.upgrade = 0;
  request.driver = game::RaceRequest::Driver::Autopilot;
  request.ghost = game::Preference::CarGhost::Disabled;
  request.physics = game::Preference::Physics::Simple;
  game::RunOptions options;
  options.headless = true;
  // A new wiring for each section; it has to outlive the run, which gets a pointer to its
  // services.
  game::AppWiring wiring;
  nlohmann::json result = game::RaceRun::Run(request, options, &wiring.Services());
  const std::string what = mapName + " (" + result.value("car", std::string("?")) + ")";
  // A missing field counts as false, so an incomplete result fails here too.
  if (!result.value("finished", false)) throw std::runtime_error("the autopilot did not finish " + what);
  if (!result.value("ghostSaved", false)) throw std::runtime_error("the run of " + what + " left no recording");
  SectionRun run;
  run.score = result.at("score").get<int32_t>();
  // The race saved its recording as the profile's own ghost of the section: that is the built-in ghost.
  run.ghost = game::Storage::DeserializeFile<game::GhostFile>(game::GhostFile::GetFileName(false, mapName));
  // Set after loading, so the written ghost carries these values whatever the recording held.
  run.ghost.timeScale = 1.0f;
  run.ghost.car.upgrade = 0;
  return run;
}

// `asset` names the files and `map` picks the race, so the two must belong together. Ghosts are
// written one by one, the medals only after all eight sections: a failure midway leaves the
// earlier ghosts but no new medal file.
void BuildMap(const GroupArgs& args, const std::string& asset, int map) {
  nlohmann::ordered_json medals;
  const std::filesystem::path ghosts = args.out / "CarGhost" / "BuildIn";
  std::filesystem::create_directories(ghosts);
  for (MapType direction : {MapType::Downhill, MapType::Hillclimb}) {
    // ordered_json keeps insertion order, so downhill comes first in the file. Adding the second
    // key may move the first, which is why the reference stays within one pass.
    nlohmann::ordered_json& type = medals[direction == MapType::Downhill ? "downhill" : "hillclimb"];
    for (int section = 0; section < 4; ++section) {
      const std::string mapName = game::GhostFile::MapName(asset, static_cast<int>(direction), section);
      SectionRun run = DriveSection(map, direction, section, mapName);
      engine::FileSystem::WriteBytesAtomically(ghosts / (mapName + ".bin"), run.ghost.ToBytes());
      auto times = game::MedalTimes::FromPlatinum(run.score, direction);
      // Sections 0 to 3 become the keys A, B, C and F, so section 3 is "F".
      type[std::string(1, "ABCF"[section])] = {times[0], times[1], times[2], times[3]};
    }
  }
  std::filesystem::create_directories(args.out / "medals");
  std::string text = medals.dump(2) + "\n";
  engine::FileSystem::WriteBytesAtomically(args.out / "medals" / (asset + ".json"),
                                           std::vector<uint8_t>(text.begin(), text.end()));
}

}  // namespace

int RunGhostsGroup(const GroupArgs& args) {
  // The game reads its records, map scenes and car models from the packed folder being built.
  const std::string packed = std::filesystem::absolute(args.out).string();
  ::setenv("VK_DATA_DIR", packed.c_str(), 1);
  ::setenv("VK_PACKED_DIR", packed.c_str(), 1);
  // Lines with a level value above Warning are dropped. A string_view need not end in a zero byte,
  // hence the explicit length.
  engine::Log::SetSink([](engine::LogLevel level, std::string_view line) {
    if (level <= engine::LogLevel::Warning) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
  });
  // Created before any race so that they all use the scratch folder, and removed on return or when
  // an exception passes through.
  ScratchProfile profile;
  std::vector<std::string> order = MapOrder(args.out);
  bool any = false;
  // `i` counts skipped maps as well: a part naming the third map still passes 2.
  for (size_t i = 0; i < order.size(); ++i) {
    if (!args.part.empty() && order[i] != args.part) continue;
    BuildMap(args, order[i], static_cast<int>(i));
    any = true;
  }
  // An empty order list ends here too.
  if (!any) throw std::runtime_error("no map \"" + args.part + "\" in maps/index.json");
  engine::Log::SetSink({});
  return 0;
}

}  // namespace vk::content

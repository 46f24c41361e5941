/*
 * Turns command line words into a RaceRequest, and a RaceRequest into a booted game, one race and
 * a JSON report. RaceRun::Run looks up the map, the car and the autopilot's road first, so a
 * selection the data cannot serve fails before the game boots. It then hands the selection over
 * through static fields of Info, Preference and RaceScene, which have to be set before the race
 * scene loads because its build reads them. While the game runs, AutoPress watches the windows and
 * can end the run. Afterwards the report is read back from Library::controller, Progress and Info
 * while the app is still alive.
 */
#include "game/race/race_run.h"

#include <cstdlib>
#include <memory>

#include "engine/core/log.h"
#include "engine/scene/runtime.h"
#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/config/game_app.h"
#include "game/config/scene.h"
#include "game/ghost/ghost.h"
#include "game/menu/account.h"
#include "game/progression/award.h"
#include "game/progression/exp.h"
#include "game/progression/progress.h"
#include "game/race/autopilot.h"
#include "game/race/controller.h"
#include "game/race/info.h"
#include "game/race/land_info.h"
#include "game/race/library.h"
#include "game/race/menu.h"
#include "game/race/race_scene.h"
#include "game/race/road_line.h"
#include "game/race/stock.h"
#include "game/race/summary.h"
#include "game/race/timer.h"
#include "game/race/ui.h"

namespace vk::game {

using nlohmann::json;

namespace {

constexpr double kMaxRaceSeconds = 30.0 * 60.0;  // a run that has not finished by then never will

// Accepts a decimal number only if strtol used up the whole text: "12x" stops at the x and is
// refused. The empty text needs its own test, because there the end pointer already stands on the
// terminator. A number too long for `long` comes back as the largest or smallest `long` and so
// fails the range test.
int ParseInt(const std::string& flag, const std::string& text, int low, int high) {
  char* end = nullptr;
  long value = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || value < low || value > high) {
    throw RaceRequestError(flag + " needs a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                           ", not '" + text + "'");
  }
  return static_cast<int>(value);
}

// Matches the text exactly, case included, and gathers the names it has passed, so that a miss can
// list them all. For example, `--section a` reports "--section needs one of A|B|C|F, not 'a'".
template <class T>
T Choose(const std::string& flag, const std::string& text, std::initializer_list<std::pair<const char*, T>> choices) {
  std::string names;
  for (const auto& [name, value] : choices) {
    if (text == name) return value;
    names += names.empty() ? name : std::string("|") + name;
  }
  throw RaceRequestError(flag + " needs one of " + names + ", not '" + text + "'");
}

// Presses on through the end-of-race windows of a run nobody watches, and ends the run at the pause
// menu after the finish.
class AutoPress : public engine::IFrameSystem {
 public:
  explicit AutoPress(bool press) : press(press) {}
  // Does nothing until the race phase is Finished. The pointers are tested on each call because
  // polling begins before the race scene has been built.
  void PollInput() override {
    UI* ui = Library::ui;
    Controller* controller = Library::controller;
    if (ui == nullptr || controller == nullptr || controller->racePhase != RacePhase::Finished) return;
    Window* top = ui->Top();
    // Pressing is only for unattended runs; with a player at the wheel the windows wait for the
    // player.
    if (press) {
      if (auto* summary = dynamic_cast<Summary*>(top)) summary->End();
      if (auto* account = dynamic_cast<MainMenu::Account*>(top)) account->Continue();
    }
    // Asks for the top window again instead of reusing `top`, since End or Continue may just have
    // changed which window that is.
    if (dynamic_cast<Menu*>(ui->Top()) != nullptr) {
      reachedMenu = true;
      if (press) engine::Runtime::Instance().RequestQuit();
    }
  }
  bool press;
  bool reachedMenu = false;
};

// Indexes by the numeric value of the option, so the names have to stay in the order of the enum.
// The remainder keeps the index within the six entries.
const char* GhostOptionName(Preference::CarGhost option) {
  static constexpr const char* names[] = {"disabled", "your", "fastest", "silver", "gold", "platinum"};
  return names[static_cast<size_t>(option) % 6];
}

const char* PhysicsName(Preference::Physics p) { return p == Preference::Physics::Advanced ? "advanced" : "simple"; }

}  // namespace

// Written by hand beside Parse: a flag added there has to be added here too, and to the help text
// of the command.
const char* RaceRequest::Usage() {
  return "--map N --direction downhill|hillclimb --section A|B|C|F [--car ID] [--upgrade K] "
         "[--driver keyboard|gamepad|wheel|autopilot] [--ghost disabled|your|fastest|silver|gold|platinum] "
         "[--physics simple|advanced] [--camera behind|bumper] [--free-ride]";
}

// Reads the flags from left to right; when one is repeated, the last value wins. An option it does
// not know is an error, so the run options must have been removed beforehand.
RaceRequest RaceRequest::Parse(const std::vector<std::string>& args) {
  RaceRequest r;
  // Noted separately because the defaults (map 0, Downhill, section 0) are valid choices, so the
  // request alone cannot show whether an option was given.
  bool map = false, direction = false, section = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    // Moves `i` on to the value, and the loop's own step then reaches the next flag: with `--map 3
    // --free-ride`, `i` goes from 0 to 1 here and to 2 in the loop. `flag` still refers to the
    // option, so errors name it and not its value.
    auto value = [&]() -> std::string {
      if (i + 1 >= args.size()) throw RaceRequestError(flag + " needs a value");
      return args[++i];
    };
    if (flag == "--map") {
      r.map = ParseInt(flag, value(), 0, 20);
      map = true;
    } else if (flag == "--direction") {
      r.direction = Choose<MapType>(flag, value(), {{"downhill", MapType::Downhill}, {"hillclimb", MapType::Hillclimb}});
      direction = true;
    } else if (flag == "--section") {
      r.section = Choose<int>(flag, value(), {{"A", 0}, {"B", 1}, {"C", 2}, {"F", 3}});
      section = true;
    } else if (flag == "--car") {
      r.car = value();
      if (r.car.empty()) throw RaceRequestError("--car needs a car id");
    } else if (flag == "--upgrade") {
      // Levels count from 0, so the highest one accepted is one below the number of levels.
      r.upgrade = ParseInt(flag, value(), 0, CarInfo::upgradeLevels - 1);
    } else if (flag == "--driver") {
      r.driver = Choose<Driver>(flag, value(), {{"keyboard", Driver::Keyboard}, {"gamepad", Driver::Gamepad},
                                                {"wheel", Driver::Wheel}, {"autopilot", Driver::Autopilot}});
    } else if (flag == "--ghost") {
      using G = Preference::CarGhost;
      r.ghost = Choose<G>(flag, value(), {{"disabled", G::Disabled}, {"your", G::Your}, {"fastest", G::Fastest},
                                          {"silver", G::Silver}, {"gold", G::Gold}, {"platinum", G::Platinum}});
    } else if (flag == "--physics") {
      r.physics = Choose<Preference::Physics>(
          flag, value(), {{"simple", Preference::Physics::Simple}, {"advanced", Preference::Physics::Advanced}});
    } else if (flag == "--camera") {
      r.camera = Choose<Preference::Camera>(flag, value(),
                                            {{"behind", Preference::Camera::Behind}, {"bumper", Preference::Camera::Bumper}});
    } else if (flag == "--free-ride") {
      r.freeRide = true;
    } else {
      throw RaceRequestError("unknown option '" + flag + "' for race");
    }
  }
  if (!map) throw RaceRequestError("race needs --map N (0 to 20)");
  if (!direction) throw RaceRequestError("race needs --direction downhill|hillclimb");
  if (!section) throw RaceRequestError("race needs --section A|B|C|F");
  return r;
}

// Walks the catalogue in its own order and returns the first car that is both made for this
// direction and listed in Progress::startingCars. If there is none, it returns entry 0 of that
// list for Downhill and entry 1 otherwise, without looking it up in the catalogue.
std::string RaceRun::StartingCar(MapType direction) {
  for (const CarInfo& car : CarInfo::LoadAll(CarDataFolder::CarsFolder())) {
    if (car.mapType == direction) {
      for (std::string_view owned : Progress::startingCars) {
        if (car.id == owned) return car.id;
      }
    }
  }
  return std::string(direction == MapType::Downhill ? Progress::startingCars[0] : Progress::startingCars[1]);
}

std::function<void()> RaceRun::PlayStandIn() {
  // Held by shared_ptr because a std::function can be copied: all copies then share one flag, and
  // the selection is reset once and not once per copy.
  auto first = std::make_shared<bool>(true);
  return [first] {
    if (*first) {
      *first = false;
      // Set on the first call only. Later calls keep what Info holds by then, so a selection
      // changed in between is the one that opens.
      Info::map = 0;
      Info::mapType = MapType::Downhill;
      Info::mapSection = 0;
      Info::freeRide = false;
      Info::carInfo = CarInfo::Find(CarDataFolder::CarsFolder(), StartingCar(MapType::Downhill));
    }
    // Tested before loading, so that with no map scene the current scene simply stays open and a
    // warning is logged.
    if (!engine::Runtime::Instance().Scenes().IsRegistered(Info::MapSceneId())) {
      engine::Log::Warning("no map scene is built into this game: the race cannot open");
      return;
    }
    Scene::Load(SceneName::Game);
  };
}

json RaceRun::Run(const RaceRequest& request, RunOptions options, IAppServices* services) {
  std::vector<MapInfo> maps = Stock::LoadMaps(Stock::DataFolder());
  // Parse only checks the fixed range 0 to 20; the loaded data decides how many maps there really
  // are. With 5 maps, 4 is the last valid number.
  if (request.map < 0 || static_cast<size_t>(request.map) >= maps.size()) {
    throw RaceRequestError("--map " + std::to_string(request.map) + " is not one of the " + std::to_string(maps.size()) +
                           " maps");
  }
  const MapInfo& map = maps[static_cast<size_t>(request.map)];
  std::string carId = request.car.empty() ? StartingCar(request.direction) : request.car;
  CarInfo carInfo;
  try {
    // Rethrown as a RaceRequestError so that the command treats an unknown car as a wrong request
    // and not as a failed run.
    carInfo = CarInfo::Find(CarDataFolder::CarsFolder(), carId);
  } catch (const CarInfoError& e) {
    throw RaceRequestError(std::string("--car: ") + e.what());
  }

  // Nobody at the wheel: the autopilot drives unless a script or a device was asked for.
  RaceRequest::Driver driver = request.driver;
  // Only the default driver is replaced. `--headless --driver keyboard` keeps the keyboard, even
  // though nobody may be there to use it.
  if (driver == RaceRequest::Driver::Device && options.headless && !options.script) driver = RaceRequest::Driver::Autopilot;
  bool autopilot = driver == RaceRequest::Driver::Autopilot;
  std::shared_ptr<Autopilot::Path> path;
  if (autopilot) {
    RoadLine line;
    try {
      line = RoadLine::Load(Stock::DataFolder(), map.assetName, request.section, request.direction);
    } catch (const MapDataError& e) {
      throw RaceRequestError(std::string("the autopilot has no road to follow: ") + e.what());
    }
    // Shared with the driver factory below, which needs the path when the race asks for its
    // driver. Entry k of `points` and entry k of `widths` describe the same road point, so both
    // are filled together.
    path = std::make_shared<Autopilot::Path>();
    for (const RoadLine::Point& p : line.Points()) {
      path->points.push_back(p.position);
      path->widths.push_back(p.width);
    }
  }
  if (!options.frames) {
    // Frames, not seconds, limit the run. At 0.02 seconds a frame, 1800 seconds give 90000 frames;
    // a frame count given in the options is left alone.
    options.frames = static_cast<int64_t>(kMaxRaceSeconds / static_cast<double>(options.frameSeconds));
  }
  bool unattended = options.headless || autopilot;

  GameApp app(services, options);
  app.Boot();
  app.Runtime().Frame(options.frameSeconds);  // the menu's start: the daily rewards
  // Has to wait until after Boot, because the list of scenes belongs to the app's runtime.
  if (!app.Runtime().Scenes().IsRegistered(Info::GetMapSceneId(request.map, request.section))) {
    throw RaceRequestError("the map scene of map " + std::to_string(request.map) + " section " +
                           MapInfo::SectionLetter(request.section) + " is not built into this game");
  }

  // The run's own settings: in memory only, never saved.
  if (request.ghost) Preference::carGhost = *request.ghost;
  // An option that was not given leaves the profile's preference in force.
  if (request.physics) Preference::physics = *request.physics;
  if (request.camera) Preference::camera = *request.camera;
  // Device and Autopilot fall to the default case and leave the control preference as the profile
  // has it.
  switch (driver) {
    case RaceRequest::Driver::Keyboard: Preference::control = Preference::Control::Keyboard; break;
    case RaceRequest::Driver::Gamepad: Preference::control = Preference::Control::Joystick; break;
    case RaceRequest::Driver::Wheel: Preference::control = Preference::Control::SteeringWheel; break;
    default: break;
  }
  Info::map = request.map;
  Info::mapType = request.direction;
  Info::mapSection = request.section;
  Info::freeRide = request.freeRide;
  Info::carInfo = carInfo;
  // An empty upgrade means the race uses the level the player owns.
  RaceScene::upgrade = request.upgrade;
  RaceScene::driver = nullptr;
  if (autopilot) {
    RaceScene::driver = [path](Car& car) -> std::unique_ptr<IControl> { return std::make_unique<Autopilot>(car, *path); };
  }

  // Taken after the menu's first frame, so that whatever the menu's start changed does not count
  // as earned in the race.
  int32_t cashBefore = Progress::Cash();
  int32_t expBefore = Progress::GetExp();
  // The level for the report: the requested one, else the owned one, with a negative value shown
  // as 0.
  int upgrade = request.upgrade ? *request.upgrade : std::max(0, Progress::GetCarUpgrade(carId));

  // The runtime works with this local object itself, so it has to be removed again before the
  // function returns.
  AutoPress press(unattended);
  app.Runtime().AddSystem(press);
  // Comes after all the assignments above, since the race scene reads them when it is built.
  Scene::Load(SceneName::Game);
  app.Run();
  app.Runtime().RemoveSystem(press);
  // Both are static and would otherwise carry over into the next race of this process.
  RaceScene::driver = nullptr;
  RaceScene::upgrade.reset();

  Controller* controller = Library::controller;
  // The run may also end through the frame limit or a closed window, so a missing controller or an
  // unfinished race is a normal result here. The fields below fall back to defaults instead of
  // failing.
  bool finished = controller != nullptr && controller->racePhase == RacePhase::Finished;
  const Progress::Section& section = Progress::CurrentSection();
  json out;
  out["map"] = request.map;
  out["mapId"] = Info::GetSectionUniqueId(map.uniqueId, static_cast<int>(request.direction), request.section);
  out["mapName"] = map.name;
  out["direction"] = request.direction == MapType::Downhill ? "downhill" : "hillclimb";
  out["section"] = std::string(1, MapInfo::SectionLetter(request.section));
  out["car"] = carId;
  out["upgrade"] = upgrade;
  out["physics"] = PhysicsName(Preference::physics);
  out["freeRide"] = request.freeRide;
  out["finished"] = finished;
  Timer* timer = controller != nullptr ? controller->timer : nullptr;
  const SummaryJudgement::Result* result = controller != nullptr && controller->summary ? &*controller->summary : nullptr;
  // The summary's score comes first, then the timer's running score for a race without a summary,
  // then 0 when there is no timer either.
  int32_t score = result != nullptr ? result->score : (timer != nullptr ? timer->GetScore() : 0);
  out["score"] = score;
  out["cutScore"] = result != nullptr ? result->cutScore : SummaryJudgement::CutScore(score);
  out["clock"] = Timer::ConvertSecondsToMinutes(timer != nullptr ? timer->GetTimeInSeconds() : 0.0f);
  out["medalImage"] = result != nullptr ? result->medalImage : 0;
  auto medals = section.medal.ToArray();
  out["medals"] = json::array({medals[0], medals[1], medals[2], medals[3]});
  out["newRecord"] = result != nullptr && result->newRecord;
  out["recordText"] = result != nullptr ? result->recordText : std::string();
  out["record"] = section.Record();
  out["ghostTime"] = section.ghostTime;
  out["ghostSaved"] = result != nullptr && result->ghostSaved;
  // The ghost this race replayed: the option, the file (none when no ghost was used), whether it was the
  // built-in one and whether its car was shown.
  const Ghost* ghost = controller != nullptr ? controller->ghost : nullptr;
  Ghost::Status ghostStatus;
  // Stands when the race had no ghost object: the option is still reported, and the file is null.
  // An existing ghost replaces the whole status, the option included.
  ghostStatus.option = Preference::carGhost;
  if (ghost != nullptr) ghostStatus = ghost->GetStatus();
  out["ghost"] = {{"option", GhostOptionName(ghostStatus.option)},
                  {"file", ghostStatus.file ? json(*ghostStatus.file) : json(nullptr)},
                  {"buildIn", ghostStatus.buildIn},
                  {"shown", ghostStatus.shown}};
  json awards = json::array();
  for (const Award& award : Award::Awards()) awards.push_back({{"text", award.text}, {"value", award.value}});
  out["awards"] = awards;
  // Pairs of before and after; the levels are worked out from the same two experience values.
  out["cash"] = json::array({cashBefore, Progress::Cash()});
  out["exp"] = json::array({expBefore, Progress::GetExp()});
  out["level"] = json::array({Exp(expBefore).level, Exp(Progress::GetExp()).level});
  out["dailyRewardsLeft"] = Progress::LeftDailyRewards();
  // What continue would choose: the pause menu shows it only when there is a next section.
  bool next = finished && !request.freeRide && Info::IsNextMapExists() && Progress::IsNextMapUnlocked();
  if (next) {
    int keepMap = Info::map, keepSection = Info::mapSection;
    // Writes the next selection into Info itself instead of returning it, so the report reads it
    // from there.
    Info::GetNextMap();
    out["nextMap"] = {{"map", Info::map},
                      {"direction", Info::mapType == MapType::Downhill ? "downhill" : "hillclimb"},
                      {"section", std::string(1, MapInfo::SectionLetter(Info::mapSection))}};
    Info::map = keepMap;
    Info::mapSection = keepSection;
  } else {
    // Written as null so that the key is present in both cases.
    out["nextMap"] = nullptr;
  }
  out["steps"] = controller != nullptr ? controller->Steps() : 0;
  return out;
}

}  // namespace vk::game

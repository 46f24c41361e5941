// `bench_physics_cost`: the cost of one car's physics step (the car's step, one Bullet step, the contact
// callbacks, the frame loop around them) for a straight full-gas drive and a drive of repeated drifts
// through the scenario runner, a weaving drive on the undulating benchmark road, and the autopilot's
// drive of the first map's section A, without and with handbrake drifts (map, map-drift). Prints steps
// per second, single-threaded, and, when valgrind is installed, instructions per step as callgrind
// counts them (the world's and the map's construction and a warm-up are left out: only the steady
// steps are counted), split into Bullet's collision and solver, the car's rays (its wheels' rays down
// and its corner sweeps), the contact reports and the rest by callgrind_annotate's inclusive costs. On a
// map only the car's and the physics world's steps are counted (not the map scene's own components), every step from the start; the map drives'
// steps per second include the whole frame and the autopilot.
//
//   bench_physics_cost [--steps N]           every drive, wall clock and callgrind
//   bench_physics_cost --measure DRIVE N     used under callgrind: runs N counted steps of DRIVE
//   bench_physics_cost --state DRIVE N       the car's pose after N steps of DRIVE, to the bit

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/physics/map_drive.h"
#include "bench/physics/road_drive.h"
#include "engine/scene/transform.h"
#include "game/car/car.h"
#include "game/car/scenario.h"

namespace vk::game {
namespace {

constexpr int kWarmUp = 200;

// Full gas along a straight line, assisted steering, the advanced drift armed but never used.
Scenario Straight(int steps) {
  Scenario s;
  s.car = "Toreno";
  s.drift = DriftType::Advanced;
  s.steps = kWarmUp + steps;
  s.printAll = false;
  Scenario::Input gas;
  gas.from = 0;
  gas.to = s.steps;
  gas.gas = true;
  s.inputs.push_back(gas);
  return s;
}

// Full gas with a drift to the right every 4 s, as a driver takes a hairpin: steer in and tap the
// handbrake, countersteer, straighten (losing grip, intermediate, oversteer). Each drift turns the car
// by most of a right angle, so it circles near the start instead of leaving the ground.
Scenario Drift(int steps) {
  Scenario s = Straight(steps);
  s.startSpeed = 75.0;
  s.boost = false;
  for (int start = 0; start < s.steps; start += 200) {
    Scenario::Input in;
    in.from = start;
    in.to = start + 59;
    in.gas = true;
    in.steer = 1.0f;
    Scenario::Input handBrake = in;
    handBrake.from = start + 30;
    handBrake.to = start + 31;
    handBrake.gas = false;
    handBrake.handBrake = true;
    Scenario::Input counter = in;
    counter.from = start + 60;
    counter.to = start + 119;
    counter.steer = -0.6f;
    s.inputs.insert(s.inputs.end(), {in, handBrake, counter});
  }
  return s;
}

Scenario Make(const std::string& drive, int steps) { return drive == "drift" ? Drift(steps) : Straight(steps); }

// The counted steps; callgrind's --toggle-collect names this function (on a map, the physics steps in it).
template <class Drive>
[[gnu::noinline]] void MeasuredSteps(Drive& drive, int steps) {
  for (int i = 0; i < steps; ++i) drive.StepOnce();
}

void PrepareDataFolder() {
  if (std::getenv("VK_DATA_DIR") != nullptr) return;
  // Run from the build tree: the data folder beside the sources.
  if (const char* source = std::getenv("VK_SOURCE_DIR")) {
    setenv("VK_DATA_DIR", (std::string(source) + "/data").c_str(), 1);
  } else {
    setenv("VK_DATA_DIR", VK_DEFAULT_SOURCE_DIR "/data", 1);
  }
}

struct Rate {
  double stepsPerSecond = 0.0;
  nlohmann::json end;  // the car's state after the last step, to show the drive stayed on the road
};

template <class Drive>
Rate Time(Drive& drive, int steps) {
  for (int i = 0; i < kWarmUp; ++i) drive.StepOnce();
  auto start = std::chrono::steady_clock::now();
  MeasuredSteps(drive, steps);
  std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
  return {steps / seconds.count(), drive.State()};
}

Rate StepsPerSecond(const std::string& drive, int steps) {
  if (drive == "map" || drive == "map-drift") {
    MapDrive map(drive == "map-drift");
    return Time(map, steps);
  }
  if (drive == "road") {
    RoadDrive road;
    return Time(road, steps);
  }
  ScenarioRunner runner(Make(drive, steps));
  return Time(runner, steps);
}

void RunCounted(const std::string& drive, int steps) {
  if (drive == "map" || drive == "map-drift") {
    MapDrive map(drive == "map-drift");
    for (int i = 0; i < kWarmUp; ++i) map.StepOnce();
    MeasuredSteps(map, steps);
    return;
  }
  if (drive == "road") {
    RoadDrive road;
    for (int i = 0; i < kWarmUp; ++i) road.StepOnce();
    MeasuredSteps(road, steps);
    return;
  }
  ScenarioRunner runner(Make(drive, steps));
  for (int i = 0; i < kWarmUp; ++i) runner.StepOnce();
  MeasuredSteps(runner, steps);
}

template <class Drive>
void PrintPose(Drive& drive, int steps, const engine::Transform& frame) {
  for (int i = 0; i < steps; ++i) drive.StepOnce();
  engine::Vector3 p = frame.Position();
  engine::Quaternion q = frame.Rotation();
  std::printf("%a %a %a  %a %a %a %a\n", p.x, p.y, p.z, q.x, q.y, q.z, q.w);
}

void PrintState(const std::string& drive, int steps) {
  if (drive == "map" || drive == "map-drift") {
    MapDrive map(drive == "map-drift");
    PrintPose(map, steps, map.GetCar().transform());
  } else if (drive == "road") {
    RoadDrive road;
    PrintPose(road, steps, road.GetCar().transform());
  } else {
    ScenarioRunner runner(Make(drive, steps));
    PrintPose(runner, steps, runner.GetCar().transform());
  }
}

bool HaveValgrind() { return std::system("valgrind --version > /dev/null 2>&1") == 0; }

// Where a step's instructions go, by the inclusive cost of the functions that own each part.
struct Parts {
  double collision = -1.0, solver = -1.0, rays = -1.0, contacts = -1.0;
  double wheelRays = -1.0, cornerRays = -1.0;  // summed into `rays`
};

Parts PartsOf(const std::string& out, int steps) {
  Parts parts;
  std::string command = "callgrind_annotate --inclusive=yes --threshold=100 " + out + " 2> /dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return parts;
  const std::pair<const char*, double Parts::*> owners[] = {
      {"btCollisionWorld::performDiscreteCollisionDetection()", &Parts::collision},
      {"btDiscreteDynamicsWorld::solveConstraints(", &Parts::solver},
      // The car's rays: the wheels' rays down and the collision detector's corner sweeps.
      {"vk::game::Wheel::DetectGround()", &Parts::wheelRays},
      {"vk::game::CarPhysics::CollisionDetector::CastRays()", &Parts::cornerRays},
      {"vk::engine::PhysicsWorld::ReportContacts()", &Parts::contacts}};
  char buffer[4096];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) {
    std::string line = buffer;
    for (const auto& [name, field] : owners) {
      if (line.find(name) == std::string::npos || parts.*field >= 0.0) continue;
      // "  27,710,567 (40.07%)  ???:name [library]"
      std::string digits;
      for (char c : line.substr(line.find_first_not_of(' '))) {
        if (c >= '0' && c <= '9') {
          digits += c;
        } else if (c != ',') {
          break;
        }
      }
      if (!digits.empty()) parts.*field = std::stod(digits) / steps;
    }
  }
  pclose(pipe);
  if (parts.wheelRays >= 0.0 && parts.cornerRays >= 0.0) parts.rays = parts.wheelRays + parts.cornerRays;
  return parts;
}

// Instructions per counted step under callgrind, or a negative number when it could not be measured.
double InstructionsPerStep(const char* self, const std::string& drive, int steps, Parts& parts) {
  char dir[] = "/tmp/vk_callgrind_XXXXXX";
  if (mkdtemp(dir) == nullptr) return -1.0;
  std::string out = std::string(dir) + "/callgrind.out";
  // On a map only the car's step and the physics world's step count: the map scene's own components
  // (its level of detail, its lights) and the autopilot run in the same frames. Those toggles count
  // the warm-up too, so there every step of the drive from the start is counted.
  const bool onMap = drive.rfind("map", 0) == 0;
  const int counted = onMap ? kWarmUp + steps : steps;
  const std::string toggles = onMap ? "'--toggle-collect=*PhysicsWorld::PhysicsStep*' '--toggle-collect=*CarPhysics::FixedUpdate*'"
                                    : "'--toggle-collect=*MeasuredSteps*'";
  std::string command = "valgrind --tool=callgrind --callgrind-out-file=" + out + " --collect-atstart=no " + toggles +
                        " " + self + " --measure " + drive + " " + std::to_string(steps) + " > /dev/null 2>&1";
  int status = std::system(command.c_str());
  double per = -1.0;
  if (status == 0) {
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      // "summary: N" (older callgrind) or "totals: N" holds the instructions counted.
      for (const char* key : {"summary: ", "totals: "}) {
        if (line.rfind(key, 0) == 0) per = std::stod(line.substr(std::string(key).size())) / counted;
      }
    }
  }
  if (per >= 0.0) parts = PartsOf(out, counted);
  std::remove(out.c_str());
  rmdir(dir);
  return per;
}

int Main(int argc, char** argv) {
  PrepareDataFolder();
  if (argc == 4 && std::string(argv[1]) == "--measure") {
    RunCounted(argv[2], std::atoi(argv[3]));
    return 0;
  }
  if (argc == 4 && std::string(argv[1]) == "--state") {
    // The car's pose after the steps, every bit (hexadecimal floats): two builds drive alike when
    // these lines match.
    PrintState(argv[2], std::atoi(argv[3]));
    return 0;
  }
  int steps = 20000;
  bool quick = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--steps" && i + 1 < argc) {
      steps = std::atoi(argv[++i]);
    } else if (a == "--quick") {
      quick = true;  // the test suite's smoke run: a few steps, no callgrind
      steps = 50;
    } else {
      std::fprintf(stderr, "usage: bench_physics_cost [--steps N] [--quick]\n");
      return 2;
    }
  }
  if (steps < 1) {
    std::fprintf(stderr, "--steps must be at least 1\n");
    return 2;
  }
  bool callgrind = !quick && HaveValgrind();
  for (const char* drive : {"straight", "drift", "road", "map", "map-drift"}) {
    Rate rate = StepsPerSecond(drive, steps);
    std::printf("car step, %-9s  %10.0f steps/s", drive, rate.stepsPerSecond);
    Parts parts;
    double ir = -1.0;
    if (callgrind) {
      ir = InstructionsPerStep(argv[0], drive, 1000, parts);
      if (ir >= 0.0) {
        std::printf("  %8.0f instructions/step (callgrind)", ir);
      } else {
        std::printf("  callgrind failed");
      }
    }
    const nlohmann::json& p = rate.end["position"];
    std::printf("  (ends at %.0f, %.1f, %.0f, %d wheels on the ground)\n", p[0].get<double>(), p[1].get<double>(),
                p[2].get<double>(), rate.end["wheelsOnGround"].get<int>());
    if (ir >= 0.0 && parts.collision >= 0.0 && parts.solver >= 0.0 && parts.rays >= 0.0 && parts.contacts >= 0.0) {
      double rest = ir - parts.collision - parts.solver - parts.rays - parts.contacts;
      std::printf("    per step: Bullet collision %.0f, solver %.0f, the car's rays %.0f (wheels %.0f, corner sweeps %.0f), "
                  "contact reports %.0f, the rest (car, scene, Bullet's integration) %.0f\n",
                  parts.collision, parts.solver, parts.rays, parts.wheelRays, parts.cornerRays, parts.contacts, rest);
    }
  }
  if (!callgrind && !quick) std::printf("(valgrind is not installed: no instruction counts)\n");
  return 0;
}

}  // namespace
}  // namespace vk::game

int main(int argc, char** argv) { return vk::game::Main(argc, argv); }

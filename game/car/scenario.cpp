/*
 * Turns a JSON description of a drive into a checked Scenario and plays it in a physics world
 * built for it, one fixed step at a time. Reading refuses unknown keys, wrong types and values out
 * of range with a ScenarioError, so the runner can rely on the ranges. The runner's constructor
 * builds the ground, the walls and the car, then starts the car. After that, each StepOnce applies
 * one step's pedals and steering and advances the runtime, and State reports the outcome as JSON;
 * Run repeats the two until the scenario's steps are used up.
 */
#include "game/car/scenario.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <sstream>

#include "engine/core/math_utils.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/car/car_physics_drift.h"
#include "game/car/car_skeleton.h"
#include "game/car/motor.h"
#include "game/config/engine.h"

namespace vk::game {

using nlohmann::json;
using engine::Quaternion;
using engine::Vector3;

// ------------------------------------------------------------------------------------------------ reading

namespace {

// An empty path stands for the top level, so a root key reads "steps" and a nested one
// "ground.slopeDegrees".
std::string Join(const std::string& path, const std::string& name) { return path.empty() ? name : path + "." + name; }

[[noreturn]] void Fail(const std::string& field, const std::string& rule) {
  throw ScenarioError("scenario field \"" + field + "\" " + rule);
}

// Without this check a misspelt optional key would go unnoticed, because the readers below quietly
// use their fallback when a key is absent.
void OnlyKnown(const json& object, const std::string& path, std::initializer_list<const char*> names) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    bool known = false;
    for (const char* n : names) known = known || it.key() == n;
    if (!known) Fail(Join(path, it.key()), "is not a known field");
  }
}

// The fallback covers only an absent key. A key that is present with null is not a number and is
// refused.
double Number(const json& object, const std::string& path, const char* name, double fallback) {
  auto it = object.find(name);
  if (it == object.end()) return fallback;
  if (!it->is_number()) Fail(Join(path, name), "must be a number");
  double v = it->get<double>();
  if (!std::isfinite(v)) Fail(Join(path, name), "must be a finite number");
  return v;
}

// A whole number that fits an int: larger ones are refused rather than wrapped (4294967297 is not 1).
bool FitsInt(const json& value) {
  // Unsigned values are tested first because the library counts them as integers too, and one
  // above the signed 64-bit range would wrap when read as int64.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(INT_MAX);
  if (!value.is_number_integer()) return false;
  const std::int64_t v = value.get<std::int64_t>();
  return v >= INT_MIN && v <= INT_MAX;
}

// The library stores 3.0 as a floating-point value, so it is refused here although it is whole.
// The range has its own test so that the message tells a wrong type from a number that is too
// large.
int Whole(const json& object, const std::string& path, const char* name, int fallback) {
  auto it = object.find(name);
  if (it == object.end()) return fallback;
  if (!it->is_number_integer()) Fail(Join(path, name), "must be a whole number");
  if (!FitsInt(*it)) Fail(Join(path, name), "is out of range");
  return it->get<int>();
}

// The ground: a grid of 20 m squares, 40 across, long enough for the whole drive both ways.
constexpr float kGroundCell = 20.0f;
constexpr int kGroundAcross = 40;  // 800 m wide
// Counts the squares in one direction from the start. For 300 steps the drive needs 450 + 300 =
// 750 m, which is 37.5 squares; the code computes (900 + 600 + 39) / 40 = 38.
constexpr int GroundAlong(int steps) {
  // ceil((steps * 1.5 + 300) / cell) in whole numbers: 1.5 m a step is faster than any car.
  return (steps * 3 + 600 + 2 * static_cast<int>(kGroundCell) - 1) / (2 * static_cast<int>(kGroundCell));
}
// The grid has 2 x along rows of squares with two triangles each, hence the factor 4. For 300
// steps that is 4 x 40 x 38 = 6080.
constexpr size_t GroundTriangles(int steps) { return size_t{4} * kGroundAcross * GroundAlong(steps); }
// The longest drive whose ground is one mesh collider.
constexpr int kMaxSteps = 170000;
// The longest drive gives 12765 squares each way and 2042400 triangles. Raising kMaxSteps past
// what one collider holds stops the build here.
static_assert(GroundTriangles(kMaxSteps) <= engine::MeshCollider::kMaxTriangles);

bool Flag(const json& object, const std::string& path, const char* name, bool fallback) {
  auto it = object.find(name);
  if (it == object.end()) return fallback;
  if (!it->is_boolean()) Fail(Join(path, name), "must be true or false");
  return it->get<bool>();
}

// A null fallback makes the field required, and an empty `allowed` list accepts any text.
// Otherwise the value must match one of the names exactly, including case.
std::string Text(const json& object, const std::string& path, const char* name, std::initializer_list<const char*> allowed,
                 const char* fallback) {
  auto it = object.find(name);
  if (it == object.end()) {
    if (fallback == nullptr) Fail(Join(path, name), "is missing");
    return fallback;
  }
  if (!it->is_string()) Fail(Join(path, name), "must be a text");
  std::string v = it->get<std::string>();
  if (allowed.size() == 0) return v;
  std::string list;
  for (const char* a : allowed) {
    if (v == a) return v;
    list += (list.empty() ? "" : ", ") + std::string(a);
  }
  Fail(Join(path, name), "is \"" + v + "\"; it must be one of " + list);
}

}  // namespace

Scenario Scenario::FromJson(const json& j) {
  if (!j.is_object()) throw ScenarioError("a scenario file holds one JSON object");
  OnlyKnown(j, "", {"car", "upgrade", "route", "drift", "steering", "ground", "startSpeed", "boost", "steps", "inputs", "print"});
  Scenario s;
  // Only the type is checked at this point; the name is looked up when a ScenarioRunner is built.
  s.car = Text(j, "", "car", {}, nullptr);
  s.upgrade = Whole(j, "", "upgrade", 0);
  if (s.upgrade < 0 || s.upgrade >= CarInfo::upgradeLevels) Fail("upgrade", "must be from 0 to 3");
  s.route = Text(j, "", "route", {"Downhill", "Hillclimb"}, "Downhill") == "Hillclimb" ? MapType::Hillclimb : MapType::Downhill;
  std::string drift = Text(j, "", "drift", {"None", "Simple", "Advanced"}, "None");
  s.drift = drift == "Simple" ? DriftType::Simple : (drift == "Advanced" ? DriftType::Advanced : DriftType::None);
  s.rawSteering = Text(j, "", "steering", {"Assisted", "Raw"}, "Assisted") == "Raw";
  if (auto g = j.find("ground"); g != j.end()) {
    if (!g->is_object()) Fail("ground", "must be an object");
    OnlyKnown(*g, "ground", {"slopeDegrees", "walls"});
    s.slopeDegrees = static_cast<float>(Number(*g, "ground", "slopeDegrees", 0.0));
    if (std::fabs(s.slopeDegrees) >= 60.0f) Fail("ground.slopeDegrees", "must lie between -60 and 60");
    if (auto w = g->find("walls"); w != g->end()) {
      if (!w->is_array()) Fail("ground.walls", "must be an array");
      for (size_t i = 0; i < w->size(); ++i) {
        std::string path = "ground.walls[" + std::to_string(i) + "]";
        const json& item = (*w)[i];
        if (!item.is_object()) Fail(path, "must be an object");
        OnlyKnown(item, path, {"distance", "angleDegrees"});
        Wall wall;
        wall.distance = static_cast<float>(Number(item, path, "distance", 20.0));
        wall.angleDegrees = static_cast<float>(Number(item, path, "angleDegrees", 0.0));
        if (!(wall.distance > 0.0f)) Fail(path + ".distance", "must be above 0");
        if (std::fabs(wall.angleDegrees) >= 90.0f) Fail(path + ".angleDegrees", "must lie between -90 and 90");
        s.walls.push_back(wall);
      }
    }
  }
  s.startSpeed = Number(j, "", "startSpeed", 0.0);
  if (std::fabs(s.startSpeed) > 1000.0) Fail("startSpeed", "must lie between -1000 and 1000 km/h");
  s.boost = Flag(j, "", "boost", true);
  // Read before the inputs, because an input without "to" runs to the last step.
  s.steps = Whole(j, "", "steps", 300);
  if (s.steps < 1 || s.steps > kMaxSteps) Fail("steps", "must be from 1 to " + std::to_string(kMaxSteps));
  if (auto in = j.find("inputs"); in != j.end()) {
    if (!in->is_array()) Fail("inputs", "must be an array");
    for (size_t i = 0; i < in->size(); ++i) {
      std::string path = "inputs[" + std::to_string(i) + "]";
      const json& item = (*in)[i];
      if (!item.is_object()) Fail(path, "must be an object");
      OnlyKnown(item, path, {"from", "to", "gas", "brake", "handBrake", "steer"});
      Input input;
      input.from = Whole(item, path, "from", 0);
      // An explicit "to" may lie beyond the last step. With 300 steps, an input from 400 without
      // "to" gets 299 and is refused below, with the message naming "to".
      input.to = Whole(item, path, "to", s.steps - 1);
      if (input.from < 0) Fail(path + ".from", "must not be negative");
      if (input.to < input.from) Fail(path + ".to", "must not be before \"from\"");
      input.gas = Flag(item, path, "gas", false);
      input.brake = Flag(item, path, "brake", false);
      input.handBrake = Flag(item, path, "handBrake", false);
      input.steer = static_cast<float>(Number(item, path, "steer", 0.0));
      if (std::fabs(input.steer) > 1.0f) Fail(path + ".steer", "must lie between -1 and 1");
      s.inputs.push_back(input);
    }
  }
  if (auto p = j.find("print"); p != j.end()) {
    if (p->is_string()) {
      if (p->get<std::string>() != "all") Fail("print", "must be \"all\" or an array of step numbers");
    } else if (p->is_array()) {
      // Any array turns off printing of every step, so an empty one prints nothing. Numbers past
      // the end of the drive are accepted and simply never match.
      s.printAll = false;
      for (size_t i = 0; i < p->size(); ++i) {
        const json& n = (*p)[i];
        // The order matters: the value is read as an int only after it is known to be a whole
        // number that fits one.
        if (!n.is_number_integer() || !FitsInt(n) || n.get<int>() < 0) {
          Fail("print[" + std::to_string(i) + "]", "must be a step number");
        }
        s.printSteps.push_back(n.get<int>());
      }
    } else {
      Fail("print", "must be \"all\" or an array of step numbers");
    }
  }
  return s;
}

// Only the parsing is inside the try block, so errors from FromJson keep their own text with the
// field path.
Scenario Scenario::Parse(const std::string& text) {
  json j;
  try {
    j = json::parse(text);
  } catch (const json::exception& e) {  // a parse error, or a number too large for a double
    throw ScenarioError(std::string("the scenario is not valid JSON: ") + e.what());
  }
  return FromJson(j);
}

Scenario Scenario::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ScenarioError("cannot open the scenario file " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  return Parse(text.str());
}

Scenario::Input Scenario::InputAt(int step) const {
  Input found;
  for (const Input& input : inputs) {
    if (step >= input.from && step <= input.to) found = input;
  }
  return found;
}

bool Scenario::Prints(int step) const {
  if (printAll) return true;
  for (int s : printSteps) {
    if (s == step) return true;
  }
  return false;
}

// ------------------------------------------------------------------------------------------------ running

ScenarioRunner::ScenarioRunner(const Scenario& s, std::optional<CarPhysics::Property> property,
                               const std::function<ICarAudio*()>& audio)
    : scenario(s) {
  CarInfo info = CarInfo::Find(CarDataFolder::CarsFolder(), scenario.car);
  runtime = std::make_unique<engine::Runtime>();
  engine::Time::SetFixedDeltaTime(Engine::fixedDeltaTime);
  world = std::make_unique<engine::PhysicsWorld>();
  // The runner advances only the runtime and does not step the world itself, so the world has to
  // be registered with it.
  runtime->AddSystem(*world);

  // The ground: a tilted plane of squares (a triangle mesh: a huge box loses precision in the ray
  // and contact tests), centred on the start.
  Quaternion tilt = Quaternion::Euler(scenario.slopeDegrees, 0.0f, 0.0f);
  constexpr float cell = kGroundCell;
  constexpr int across = kGroundAcross;
  const int along = GroundAlong(scenario.steps);
  auto mesh = std::make_shared<engine::TriangleMesh>();
  // Both loops include their end value, as a row of 40 squares needs 41 vertices. Across, they run
  // from -400 m to 400 m.
  for (int z = -along; z <= along; ++z) {
    for (int x = -across / 2; x <= across / 2; ++x) mesh->vertices.push_back({x * cell, 0.0f, z * cell});
  }
  const int row = across + 1;
  for (int z = 0; z < 2 * along; ++z) {
    for (int x = 0; x < across; ++x) {
      // The square's corners: a and b on the near row, c and d on the next. The first square is 0,
      // 1, 41, 42. Both triangles wind the same way, with their normals pointing up; changing the
      // order of one would turn it over.
      int a = z * row + x, b = a + 1, c = a + row, d = c + 1;
      mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    }
  }
  engine::GameObject& ground = engine::GameObject::Create("Ground");
  ground.AddComponent<engine::MeshCollider>(mesh);
  ground.transform().SetRotation(tilt);

  float tanSlope = std::tan(scenario.slopeDegrees * engine::Mathf::Deg2Rad);
  for (size_t i = 0; i < scenario.walls.size(); ++i) {
    const Scenario::Wall& w = scenario.walls[i];
    Quaternion turn = Quaternion::Euler(0.0f, w.angleDegrees, 0.0f);
    // The distance is measured horizontally, and a positive slope drops the ground ahead. At 10
    // degrees and 20 m the point lies 20 x 0.176 = 3.5 m below the start.
    Vector3 face(0.0f, -tanSlope * w.distance, w.distance);
    engine::GameObject& wall = engine::GameObject::Create("Wall" + std::to_string(i));
    wall.AddComponent<engine::BoxCollider>(Vector3(200.0f, 20.0f, 1.0f));
    wall.transform().SetRotation(turn);
    // The box is 1 m thick and placed by its centre, so half the thickness is added along the
    // turned direction. This keeps the middle of the near face on the ground point whatever the
    // angle, and the 20 m height reaches 10 m above and below it.
    wall.transform().SetPosition(face + turn * Vector3(0.0f, 0.0f, 0.5f));
  }

  // The car starts 2 cm off the ground along the slope's normal and is tilted with it, so the
  // wheels do not begin inside the mesh.
  skeleton = std::make_unique<CarSkeleton>(CarSkeleton::Build(info, tilt * Vector3(0.0f, 0.02f, 0.0f), tilt));
  Car& car = *skeleton->car;
  // An empty function means no audio, passed on as a null pointer. A given one is called only now,
  // when the scene and the car's objects exist.
  ICarAudio* carAudio = audio ? audio() : nullptr;
  if (property) {
    car.Begin(info, scenario.upgrade, skeleton->parts, nullptr, carAudio, scenario.route, scenario.drift, *property);
  } else {
    car.Begin(info, scenario.upgrade, skeleton->parts, nullptr, carAudio, scenario.route, scenario.drift);
  }
  if (scenario.rawSteering) {
    car.RemoveAssistance();
  } else {
    car.AddAssistance();
  }
  // The speed in km/h is written directly into the driving data before StartCar, so the drive
  // begins at that speed without accelerating to it. A negative value is allowed.
  car.data.movement = scenario.startSpeed;
  // With the boost on, the factor is left as it stands after Begin; 1 makes it neutral.
  if (!scenario.boost) car.data.speedBoost = 1.0f;
  car.StartCar();
  // Taken at the end of the set-up so that the first step adds only its own movement to the
  // distance.
  lastPosition = car.transform().Position();
}

// The resets fix the order of teardown whatever the order of the members. The skeleton goes first
// because it points into the scene.
ScenarioRunner::~ScenarioRunner() {
  skeleton.reset();
  world.reset();  // the components leave Bullet before the scene goes
  runtime.reset();
}

Car& ScenarioRunner::GetCar() const { return *skeleton->car; }

engine::PhysicsWorld& ScenarioRunner::World() const { return *world; }

// Does not stop at the scenario's step count; only Run does. A caller stepping further may leave
// the ground, whose length was chosen from that count.
int ScenarioRunner::StepOnce() { return StepOnce(scenario.InputAt(nextStep)); }

// Runs one step with the given input, ignoring the scenario's own inputs for it. Returns the
// number of the step just run, counting from 0.
int ScenarioRunner::StepOnce(const Scenario::Input& input) {
  Car& car = GetCar();
  car.PressGas(input.gas);
  car.PressBrake(input.brake || input.handBrake, input.handBrake);  // the handbrake also presses the brake
  car.RotateWheel(input.steer);
  // The frame is exactly as long as the fixed step set in the constructor, which keeps one call to
  // one physics step.
  runtime->Frame(Engine::fixedDeltaTime);
  Vector3 p = car.transform().Position();
  // Sums the straight lines between successive positions, so this is the length of the path and
  // not the distance from the start: 5 m forward and 5 m back give 10. Height changes count too.
  distance += (p - lastPosition).Magnitude();
  lastPosition = p;
  return nextStep++;
}

// Continues from the next step not yet run, so steps already taken with StepOnce are not repeated,
// and a second call after the end does nothing. Each state is printed after its step.
void ScenarioRunner::Run(const std::function<void(const json&)>& print) {
  while (nextStep < scenario.steps) {
    int step = StepOnce();
    if (scenario.Prints(step)) print(State());
  }
}

// Describes the car after the last completed step, whose number is nextStep - 1; before the first
// step it is -1.
json ScenarioRunner::State() const {
  const Car& car = GetCar();
  Vector3 p = car.transform().Position();
  Quaternion q = car.transform().Rotation();
  const Motor& motor = *car.motor;
  // These values stand when the car has no drift model. With a model but no current stage, "stage"
  // stays null while "direction" still comes from the model.
  json drift = {{"running", car.IsDrifting()}, {"stage", nullptr}, {"direction", 0}};
  if (car.drift) {
    if (const char* stage = car.drift->StageName()) drift["stage"] = stage;
    drift["direction"] = car.drift->direction;
  }
  return json{
      {"step", nextStep - 1},
      {"movement", car.data.movement},
      {"maxSpeed", car.data.maxSpeed},
      {"motor", ToString(car.info.motor)},
      {"limits", {{"max", car.wheelsRotation.max}, {"firstPhase", car.wheelsRotation.firstPhase},
                  {"secondPhase", car.wheelsRotation.secondPhase}, {"thirdPhase", car.wheelsRotation.thirdPhase}}},
      {"wheelsAngle", car.data.wheelsAngle},
      {"wheelRotation", car.WheelRotation()},
      {"rotation", {{"value", car.value.rotation.value}, {"direction", car.value.rotation.direction}}},
      {"position", {p.x, p.y, p.z}},
      {"quaternion", {q.x, q.y, q.z, q.w}},
      {"distance", distance},
      {"gear", motor.gear},
      {"motorAcceleration", motor.acceleration},
      {"sound", {{"type", ToString(motor.sound.type)}, {"clipId", motor.sound.clipId}, {"progress", motor.sound.progress}}},
      {"speedBoost", car.data.speedBoost},
      {"gasStrength", car.data.gasStrength},
      {"drift", drift},
      {"wheelsOnGround", car.WheelsOnGround()},
      {"lights", ToString(car.shownLightsType)},
  };
}

}  // namespace vk::game

// The scenario runner's file format and output, and the car's save state.

#include <gtest/gtest.h>

#include <cstdio>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/scene/transform.h"
#include "game/persistence/data_writer.h"
#include "game/persistence/parser.h"
#include "tests/game/car/car_fixture.h"

namespace vk::game::testing {
namespace {

// A text passes only when Scenario::Parse throws a ScenarioError whose message contains the
// expected fragment. Another exception type is not caught here and fails the whole test instead of
// one case.
TEST(ScenarioFileTest, MalformedFieldsAreNamed) {
  struct Case {
    const char* text;
    // Matched as a substring of what(), so wording around the fragment may change but the field
    // path may not.
    const char* named;
  };
  // Paths count array entries from zero: the second range, 5 to 2, is reported as inputs[1].to.
  // The huge numbers guard against narrowing before the range check: 4294967297 is 2^32 + 1, and
  // its low 32 bits alone are 1, an acceptable step count.
  const Case cases[] = {
      {R"({"route": "Downhill"})", "\"car\" is missing"},
      {R"({"car": "Toreno", "route": "Sideways"})", "\"route\" is \"Sideways\""},
      {R"({"car": "Toreno", "steps": "many"})", "\"steps\" must be a whole number"},
      {R"({"car": "Toreno", "steps": 0})", "\"steps\" must be from 1"},
      {R"({"car": "Toreno", "inputs": [{"from": 0, "to": 9}, {"from": 5, "to": 2}]})", "\"inputs[1].to\""},
      {R"({"car": "Toreno", "inputs": [{"steer": 1.5}]})", "\"inputs[0].steer\""},
      {R"({"car": "Toreno", "inputs": [{"gaz": true}]})", "\"inputs[0].gaz\" is not a known field"},
      {R"({"car": "Toreno", "ground": {"walls": [{"distance": -3}]}})", "\"ground.walls[0].distance\""},
      {R"({"car": "Toreno", "print": "some"})", "\"print\""},
      {R"({"car": "Toreno", "print": [1, -2]})", "\"print[1]\""},
      {R"({"car": "Toreno", "boost": 1})", "\"boost\" must be true or false"},
      // Before, numbers past an int wrapped: these ran one step, printed step 0, drove upgrade 0.
      {R"({"car": "Toreno", "steps": 4294967297})", "\"steps\" is out of range"},
      {R"({"car": "Toreno", "steps": -4294967295})", "\"steps\" is out of range"},
      {R"({"car": "Toreno", "print": [4294967296]})", "\"print[0]\""},
      {R"({"car": "Toreno", "upgrade": 4294967296})", "\"upgrade\" is out of range"},
      {R"({"car": "Toreno", "inputs": [{"to": 18446744073709551615}]})", "\"inputs[0].to\" is out of range"},
      // The ground of a longer drive would pass what one mesh collider holds.
      {R"({"car": "Toreno", "steps": 174561})", "\"steps\" must be from 1 to 170000"},
      {R"({"car": "Toreno", )", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Scenario::Parse(c.text);
      ADD_FAILURE() << "accepted";
    } catch (const ScenarioError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

// Input ranges include both ends, and a later range replaces an earlier one completely where they
// overlap; the two are not merged.
TEST(ScenarioFileTest, DefaultsAndInputRanges) {
  Scenario s = Scenario::Parse(
      R"({"car": "Toreno", "inputs": [{"from": 0, "to": 9, "gas": true}, {"from": 5, "to": 6, "brake": true}],
          "print": [3, 7]})");
  EXPECT_EQ(s.steps, 300);
  EXPECT_EQ(s.route, MapType::Downhill);
  EXPECT_TRUE(s.boost);
  EXPECT_TRUE(s.InputAt(4).gas);
  EXPECT_TRUE(s.InputAt(5).brake);  // the later range wins
  // Step 5 lies in both ranges. The second one does not mention gas, so the gas of the first is
  // lost there.
  EXPECT_FALSE(s.InputAt(5).gas);
  // Step 10 is one past the inclusive end 9, so no range covers it and the input is neutral.
  EXPECT_FALSE(s.InputAt(10).gas);
  EXPECT_TRUE(s.Prints(7));
  // The print list names single steps, not a span: 4 lies between 3 and 7 and still is not
  // printed.
  EXPECT_FALSE(s.Prints(4));
}

TEST(ScenarioRunTest, PrintsTheChosenStepsWithEveryField) {
  Scenario s = Scenario::Parse(
      R"({"car": "MRtoo", "route": "Hillclimb", "steps": 60, "inputs": [{"from": 0, "to": 59, "gas": true, "steer": 0.3}],
          "print": [0, 59]})");
  ScenarioRunner runner(s);
  std::vector<nlohmann::json> printed;
  runner.Run([&](const nlohmann::json& j) { printed.push_back(j); });
  // Fatal on purpose, because printed[1] is read next and does not exist if fewer states arrive.
  ASSERT_EQ(printed.size(), 2u);
  const nlohmann::json& last = printed[1];
  EXPECT_EQ(printed[0]["step"], 0);
  // Steps count from zero, so the last of 60 is 59.
  EXPECT_EQ(last["step"], 59);
  for (const char* key : {"movement", "maxSpeed", "motor", "limits", "wheelsAngle", "rotation", "position", "quaternion",
                          "gear", "motorAcceleration", "sound", "speedBoost", "gasStrength", "drift", "wheelsOnGround",
                          "lights"}) {
    EXPECT_TRUE(last.contains(key)) << key;
  }
  EXPECT_EQ(last["motor"], "Turbo");
  EXPECT_EQ(last["limits"]["max"], 44.0);
  EXPECT_EQ(last["position"].size(), 3u);
  EXPECT_EQ(last["quaternion"].size(), 4u);
  EXPECT_EQ(last["sound"]["type"], "Gears");
  EXPECT_EQ(last["drift"]["running"], false);
  EXPECT_TRUE(last["drift"]["stage"].is_null());
  EXPECT_EQ(last["wheelsOnGround"], 4);
  EXPECT_GT(last["movement"].get<double>(), 20.0);
  // The position array is in x, y, z order: index 2 is the way forward and index 0 the way to the
  // right.
  EXPECT_GT(last["position"][2].get<double>(), 5.0);
  EXPECT_GT(last["position"][0].get<double>(), 0.0);  // steering right
}

TEST(ScenarioRunTest, SameScriptSameDrive) {
  // The handbrake range repeats the steer value because it replaces the first range for steps 30
  // and 31; without it the wheel would be released there. By step 30 the steering has been held
  // for 30 * 0.02 = 0.6 s, past the 0.5 s an advanced drift needs to arm.
  const char* text = R"({"car": "Toreno", "drift": "Advanced", "steps": 200, "startSpeed": 80,
      "inputs": [{"from": 0, "to": 199, "gas": true, "steer": 0.6}, {"from": 30, "to": 31, "handBrake": true, "steer": 0.6}],
      "print": [199]})";
  // Each call builds its own runner, so state left over from one drive would show up as a
  // difference in the dumped text of step 199.
  auto run = [&] {
    ScenarioRunner runner(Scenario::Parse(text));
    nlohmann::json out;
    runner.Run([&](const nlohmann::json& j) { out = j; });
    return out.dump();
  };
  EXPECT_EQ(run(), run());
}

TEST(ScenarioCommandTest, RunsAFileAndRefusesABadOne) {
  const char* binary = std::getenv("VK_BINARY_DIR");
  if (binary == nullptr) GTEST_SKIP() << "run through ctest";
  std::filesystem::path exe = std::filesystem::path(binary) / "vellimorsk";
  if (!std::filesystem::exists(exe)) GTEST_SKIP() << "the game binary is not built";
  // The process id keeps test processes running at the same time out of each other's files.
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vk_scenario_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  {
    // Each stream is a temporary that closes at the end of its statement, so the file is fully
    // written before the command reads it.
    std::ofstream(dir / "good.json") << R"({"car": "Toreno", "steps": 5, "inputs": [{"gas": true}], "print": "all"})";
    std::ofstream(dir / "bad.json") << R"({"car": "Toreno", "steps": -1})";
  }
  auto run = [&](const std::string& file, std::string& out) {
    // popen captures standard output only; the redirection adds the error stream, where a refusal
    // may be written.
    std::string command = exe.string() + " scenario " + (dir / file).string() + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    char buffer[4096];
    while (fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // This is the wait status, not the bare exit code; zero still means a normal exit with code 0.
    return pclose(pipe);
  };
  std::string out;
  EXPECT_EQ(run("good.json", out), 0) << out;
  int lines = 0;
  for (char ch : out) lines += ch == '\n';
  EXPECT_EQ(lines, 5);
  EXPECT_EQ(nlohmann::json::parse(out.substr(0, out.find('\n')))["step"], 0);
  std::string error;
  EXPECT_NE(run("bad.json", error), 0);
  EXPECT_NE(error.find("\"steps\""), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

class SaveStateTest : public CarFixture {};

TEST_F(SaveStateTest, RoundTripRestoresTheDrive) {
  Make(R"({"car": "Toreno", "startSpeed": 70})");
  Step(Steer(0.4f, true), 40);
  DataWriter writer;
  car().ToText(writer);
  std::string saved = writer.Text();
  double movement = car().data.movement;
  engine::Vector3 position = car().transform().Position();
  // The cast is unchecked and holds only while Control() returns an Assistance. The scenario names
  // no steering mode and relies on the default.
  float wheels = static_cast<Car::Assistance*>(car().Control())->wheelsAngle;

  Step(Brake(), 60);
  // Without a real change of speed during braking, the checks after loading would pass even if
  // LoadFromText did nothing.
  ASSERT_NE(car().data.movement, movement);
  Parser parser(saved);
  car().LoadFromText(parser);
  EXPECT_NEAR(car().data.movement, movement, 1e-3);  // the text keeps single precision
  EXPECT_NEAR((car().transform().Position() - position).Magnitude(), 0.0f, 1e-3f);
  EXPECT_FLOAT_EQ(static_cast<Car::Assistance*>(car().Control())->wheelsAngle, wheels);
}

// Half of a valid save must make LoadFromText throw before it touches the speed, so the comparison
// is exact, without the rounding allowance of the round trip.
TEST_F(SaveStateTest, DamagedTextChangesNothing) {
  Make(R"({"car": "Toreno", "startSpeed": 70})");
  Step(Steer(0.4f, true), 10);
  DataWriter writer;
  car().ToText(writer);
  std::string saved = writer.Text();
  double movement = car().data.movement;
  Parser parser(saved.substr(0, saved.size() / 2));
  EXPECT_ANY_THROW(car().LoadFromText(parser));
  EXPECT_EQ(car().data.movement, movement);
}

}  // namespace
}  // namespace vk::game::testing

namespace vk::game::testing {
namespace {

// The tuning scenarios beside this file: they show how the car feels and pin it loosely.
nlohmann::json RunFile(const char* name, const std::function<bool(const nlohmann::json&)>& stop = nullptr) {
  // Without the variable the relative path is used, which resolves only when the test starts in
  // the source root.
  const char* source = std::getenv("VK_SOURCE_DIR");
  std::filesystem::path dir = source ? std::filesystem::path(source) / "tests/game/car/scenarios"
                                     : std::filesystem::path("tests/game/car/scenarios");
  Scenario s = Scenario::Load(dir / name);
  s.printAll = true;
  ScenarioRunner runner(s);
  nlohmann::json last;
  while (runner.NextStep() < s.steps) {
    runner.StepOnce();
    last = runner.State();
    // Checked after the state is taken, so the returned state is the one that met the condition.
    // With no condition, or one never met, it is the state of the final step.
    if (stop && stop(last)) break;
  }
  return last;
}

TEST(TuningScenarioTest, TopSpeedIsReachedOnTheFlat) {
  nlohmann::json reached = RunFile("top_speed.json", [](const nlohmann::json& j) {
    return j["movement"].get<double>() >= j["maxSpeed"].get<double>();
  });
  // The speed must land on the limit itself, not overshoot it. If the limit is never reached,
  // RunFile returns the final step and this check fails.
  EXPECT_DOUBLE_EQ(reached["movement"].get<double>(), 175.0);
  EXPECT_LT(reached["step"].get<int>(), 1000);  // within 20 s
}

TEST(TuningScenarioTest, StopsFromHundredInAboutFortyFiveMetres) {
  nlohmann::json stopped = RunFile("stop_from_100.json", [](const nlohmann::json& j) { return j["movement"].get<double>() <= 0.0; });
  // Accepts 40 to 50 metres, so small tuning changes pass.
  EXPECT_NEAR(stopped["distance"].get<double>(), 45.0, 5.0);
  EXPECT_EQ(stopped["lights"], "Brake");
}

TEST(TuningScenarioTest, AdvancedDriftGoesThroughEveryStageAndTurnsTheCar) {
  std::vector<std::string> stages;
  nlohmann::json end = RunFile("drift_advanced.json", [&](const nlohmann::json& j) {
    std::string stage = j["drift"]["stage"].is_null() ? "none" : j["drift"]["stage"].get<std::string>();
    // Only changes are recorded, so a stage lasting many steps gives one entry, while a second
    // drift would add entries and fail the comparison.
    if (stages.empty() || stages.back() != stage) stages.push_back(stage);
    // Never stops early: the closing "none" and the final heading need the whole drive.
    return false;
  });
  EXPECT_EQ(stages, (std::vector<std::string>{"none", "LosingGrip", "IntermediateStage", "Oversteer", "none"}));
  const auto& q = end["quaternion"];
  double x = q[0], y = q[1], z = q[2], w = q[3];
  // Heading of the rotated forward axis, from its x and z parts, in degrees within -180 to 180 and
  // positive to the right. With y = w = 0.7071 and x = z = 0 the arguments are 1 and 0, which
  // gives 90.
  double yaw = std::atan2(2 * (x * z + w * y), 1 - 2 * (x * x + y * y)) * 180 / 3.14159265;
  EXPECT_GT(yaw, 70.0);  // a hairpin's worth of turn
}

}  // namespace
}  // namespace vk::game::testing

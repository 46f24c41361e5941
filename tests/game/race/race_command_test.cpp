// `vellimorsk race` as a player's machine runs it: the built game in a process of its own, on a profile in
// a private data folder, over the generated maps. Runs one after another on the same profile show what is
// stored (record, cash, daily wins) and what is not (the run's own options).

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vk::game {
namespace {

using nlohmann::json;

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
  json result;  // the printed object of a run that succeeded
};

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

class RaceCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* path = std::getenv("VK_VELLIMORSK");
    if (path == nullptr || !std::filesystem::exists(path)) GTEST_SKIP() << "VK_VELLIMORSK does not name the built game";
    binary = path;
    std::string pattern = (std::filesystem::temp_directory_path() / "vk-race-command-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code error;
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }

  Outcome Race(const std::vector<std::string>& args) {
    std::string out = (folder / "stdout").string(), err = (folder / "stderr").string();
    std::string line = "XDG_DATA_HOME='" + (folder / "home").string() + "' '" + binary + "' race";
    for (const std::string& arg : args) line += " '" + arg + "'";
    int raw = std::system((line + " >'" + out + "' 2>'" + err + "'").c_str());
    Outcome o;
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.out = ReadAll(out);
    o.err = ReadAll(err);
    if (o.status == 0) o.result = json::parse(o.out);
    return o;
  }

  // The trace's events of one kind.
  static std::vector<json> Events(const std::filesystem::path& trace, const std::string& name) {
    std::vector<json> events;
    std::istringstream lines(ReadAll(trace));
    for (std::string line; std::getline(lines, line);) {
      json e = json::parse(line);
      if (e["event"] == name) events.push_back(e);
    }
    return events;
  }

  std::string binary;
  std::filesystem::path folder;
};

const std::vector<std::string> kSectionA = {"--map", "0", "--direction", "downhill", "--section", "A", "--headless"};

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

TEST_F(RaceCommand, RunsOnTheStoredProfileWhichKeepsTheRecordCashAndDailyWinsButNotTheRunsOptions) {
  std::filesystem::path trace = folder / "trace.jsonl";
  Outcome first = Race(With(kSectionA, {"--trace", trace.string()}));
  ASSERT_EQ(first.status, 0) << first.err;
  const json& a = first.result;
  EXPECT_TRUE(a["finished"]);
  EXPECT_EQ(a["car"], "Toreno");  // the Downhill starting car
  EXPECT_EQ(a["mapName"], "Edelwies Pass");
  EXPECT_EQ(a["physics"], "simple");
  EXPECT_EQ(a["section"], "A");
  EXPECT_EQ(a["cutScore"], (a["score"].get<int>() + 5) / 10);
  EXPECT_TRUE(a["newRecord"]);
  EXPECT_EQ(a["recordText"], "New record!");
  EXPECT_EQ(a["record"], a["score"]);
  EXPECT_EQ(a["awards"][0]["text"], "Completed");
  EXPECT_EQ(a["awards"][1]["text"], "First win");
  // The shipped medal times come from this very drive, so the run also wins its medals.
  int awarded = 0;
  for (const json& award : a["awards"]) awarded += award["value"].get<int>();
  EXPECT_EQ(a["cash"], json::array({0, awarded}));
  EXPECT_EQ(a["exp"], json::array({0, awarded}));
  EXPECT_EQ(a["dailyRewardsLeft"], 2);
  EXPECT_EQ(a["nextMap"], json({{"map", 0}, {"direction", "downhill"}, {"section", "B"}}));

  // The trace: phases, countdown words and one step event per physics step up to the finish.
  std::vector<std::string> phases, words;
  for (const json& e : Events(trace, "phase")) phases.push_back(e["phase"]);
  for (const json& e : Events(trace, "countdown")) words.push_back(e["text"]);
  EXPECT_EQ(phases, (std::vector<std::string>{"Countdown", "Started", "Finished"}));
  EXPECT_EQ(words, (std::vector<std::string>{"Ready", "Set", "Go"}));
  std::vector<json> steps = Events(trace, "step");
  ASSERT_EQ(static_cast<int>(steps.size()), a["steps"].get<int>());
  EXPECT_NEAR(steps.back()["time"].get<double>() * 1000.0, a["score"].get<double>(), 0.5);
  EXPECT_GT(steps[500]["speed"].get<double>(), 20.0);
  EXPECT_GE(steps[500]["gear"].get<int>(), 1);

  // The same race again, in the advanced mode for this run only: a record of its own mode; the third run,
  // back in the stored simple mode, equals the stored record and so is no new one.
  Outcome second = Race(With(kSectionA, {"--physics", "advanced"}));
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(second.result["physics"], "advanced");
  EXPECT_TRUE(second.result["newRecord"]);
  EXPECT_EQ(second.result["awards"][1]["text"], "Second win");
  EXPECT_EQ(second.result["cash"][0], a["cash"][1]);

  Outcome third = Race(kSectionA);
  ASSERT_EQ(third.status, 0) << third.err;
  const json& c = third.result;
  EXPECT_EQ(c["physics"], "simple");
  EXPECT_EQ(c["score"], a["score"]);  // the autopilot drives the same race the same way
  EXPECT_FALSE(c["newRecord"]);
  EXPECT_EQ(c["recordText"], a["clock"]);
  EXPECT_EQ(c["record"], a["score"]);
  EXPECT_EQ(c["awards"][1]["text"], "Third win");
  EXPECT_EQ(c["dailyRewardsLeft"], 0);
  EXPECT_EQ(c["cash"][0], second.result["cash"][1]);
  EXPECT_GT(c["cash"][1], c["cash"][0]);
}

TEST_F(RaceCommand, FreeRideGrantsAndStoresNothingAndOffersNoNextSection) {
  Outcome ride = Race(With(kSectionA, {"--free-ride", "--car", "MRtoo"}));
  ASSERT_EQ(ride.status, 0) << ride.err;
  const json& r = ride.result;
  EXPECT_TRUE(r["finished"]);
  EXPECT_TRUE(r["freeRide"]);
  EXPECT_EQ(r["car"], "MRtoo");
  EXPECT_EQ(r["awards"], json::array());
  EXPECT_EQ(r["cash"], json::array({0, 0}));
  EXPECT_EQ(r["record"], 0);
  EXPECT_EQ(r["dailyRewardsLeft"], 3);
  EXPECT_TRUE(r["nextMap"].is_null());
}

TEST_F(RaceCommand, KeyboardScriptDrivesAndEscapePausesAndResumes) {
  // W held from "Go" on (frame 125 at 60 frames a second), Escape at 300 and again at 400, then the script
  // ends the run.
  std::filesystem::path script = folder / "drive.jsonl", trace = folder / "trace.jsonl";
  std::ofstream(script) << "{\"frame\": 126, \"key\": \"W\", \"action\": \"down\"}\n"
                           "{\"frame\": 300, \"key\": \"Escape\"}\n"
                           "{\"frame\": 400, \"key\": \"Escape\"}\n"
                           "{\"frame\": 480, \"quit\": true}\n";
  Outcome run = Race({"--map", "0", "--direction", "downhill", "--section", "A", "--driver", "keyboard", "--headless",
                      "--script", script.string(), "--trace", trace.string()});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_FALSE(run.result["finished"]);
  std::vector<json> pauses = Events(trace, "pause");
  ASSERT_EQ(pauses.size(), 2u);
  EXPECT_TRUE(pauses[0]["paused"]);
  EXPECT_FALSE(pauses[1]["paused"]);
  EXPECT_EQ(pauses[0]["frame"], 300);
  // The clock stood while paused: about 255 frames unpaused of 1/60 s make some 4.25 s of race.
  std::vector<json> steps = Events(trace, "step");
  ASSERT_FALSE(steps.empty());
  double time = steps.back()["time"].get<double>();
  EXPECT_NEAR(time, (480 - 125 - 100) / 60.0, 0.1);
  EXPECT_GT(steps.back()["speed"].get<double>(), 30.0);  // W drove the car
}

TEST_F(RaceCommand, BadRequestsAreRefusedNamingTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string says;
  };
  std::vector<Case> cases = {
      {{"--direction", "downhill", "--section", "A"}, "race needs --map"},
      {{"--map", "21", "--direction", "downhill", "--section", "A"}, "--map needs a whole number from 0 to 20"},
      {{"--map", "0", "--direction", "sideways", "--section", "A"}, "--direction needs one of downhill|hillclimb"},
      {{"--map", "0", "--direction", "downhill", "--section", "D"}, "--section needs one of A|B|C|F"},
      {{"--map", "0", "--direction", "downhill", "--section", "A", "--camera", "roof"}, "--camera needs one of"},
      {{"--map", "0", "--direction", "downhill", "--section", "A", "--upgrade", "x"}, "--upgrade needs a whole number"},
      {{"--map", "0", "--direction", "downhill", "--section", "A", "--turbo"}, "unknown option '--turbo'"},
      {{"--map", "0", "--direction", "downhill", "--section", "A", "--car", "Nope", "--headless"}, "--car"},
  };
  for (const Case& c : cases) {
    Outcome o = Race(c.args);
    EXPECT_EQ(o.status, 2) << c.says;
    EXPECT_NE(o.err.find(c.says), std::string::npos) << o.err;
    EXPECT_TRUE(o.out.empty()) << c.says;
  }
  // Nothing was stored by the refused requests.
  EXPECT_FALSE(std::filesystem::exists(folder / "home" / "vellimorsk" / "Data"));
}

}  // namespace
}  // namespace vk::game

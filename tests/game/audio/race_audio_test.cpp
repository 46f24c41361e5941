// Whole races heard through OpenAL's wave-file writer: `vellimorsk race --headless --audio-out FILE.wav
// --trace FILE`, the autopilot driving one and a script another. The trace says which gear the car was in
// and when it drifted, its "audio" lines where each frame lies in the file; the recording must follow:
// the engine's fundamental climbs through each gear and drops at each shift, the squeal sounds while the
// trace shows a drift and stops after it.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/audio/engine_sound.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/platform/file_system.h"
#include "tests/engine/audio/temp_folder.h"

namespace vk::game {
namespace {

constexpr double kFrame = 0.02;  // seconds per frame of the runs
// Seconds kept clear of a gear shift or a drift's ends: the output mixes a little ahead and a frame's
// place in the file is known to a few milliseconds.
constexpr double kMargin = 0.15;

pid_t Start(const std::vector<std::string>& args, const std::filesystem::path& log) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::FILE* out = std::freopen(log.c_str(), "w", stdout);
    std::FILE* err = std::freopen(log.c_str(), "a", stderr);
    (void)out;
    (void)err;
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    ::_exit(127);
  }
  return pid;
}

int Wait(pid_t pid) {
  int status = 0;
  if (pid <= 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Step {
  int64_t frame;
  int gear;
  bool drifting;
  double speed;
};

// A race's trace and sound.
struct Heard {
  std::vector<Step> steps;
  std::map<int64_t, double> sync;  // frame -> its start in the file, from the "audio" lines
  std::shared_ptr<engine::AudioClip> sound;

  double SecondsOf(int64_t frame) const {
    auto it = sync.upper_bound(frame);
    if (it == sync.begin()) return -1.0;
    --it;
    return it->second + static_cast<double>(frame - it->first) * kFrame;
  }

  // Power of one frequency (Goertzel) in the 0.1 s around `seconds`.
  double PowerAt(double seconds, double frequency) const {
    const std::vector<int16_t>& samples = sound->Samples();
    const int rate = sound->Frequency();
    auto half = static_cast<size_t>(rate / 20);
    auto centre = static_cast<size_t>(seconds * rate);
    if (centre < half || centre + half > samples.size()) return 0.0;
    std::span<const int16_t> window(samples.data() + centre - half, 2 * half);
    double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
    double s1 = 0.0, s2 = 0.0;
    for (int16_t x : window) {
      double s = x / 32768.0 + coefficient * s1 - s2;
      s2 = s1;
      s1 = s;
    }
    double n = static_cast<double>(window.size());
    return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / (n * n);
  }

  // The engine's fundamental near `seconds`: the frequency in [low, high] whose first three harmonics
  // carry the most power.
  double Fundamental(double seconds, double low, double high) const {
    double best = 0.0, bestPower = -1.0;
    for (double f = low; f <= high; f *= 1.004) {
      double power = PowerAt(seconds, f) + PowerAt(seconds, 2.0 * f) + PowerAt(seconds, 3.0 * f);
      if (power > bestPower) {
        bestPower = power;
        best = f;
      }
    }
    return best;
  }

  // Power in the squeal's band near `seconds`.
  double Squeal(double seconds) const {
    double power = 0.0;
    for (double f = 780.0; f <= 940.0; f += 10.0) power += PowerAt(seconds, f);
    return power;
  }
};

Heard Read(const std::filesystem::path& trace, const std::filesystem::path& wav) {
  Heard heard;
  std::ifstream in(trace);
  std::string line;
  while (std::getline(in, line)) {
    nlohmann::json e = nlohmann::json::parse(line);
    if (e["event"] == "audio") heard.sync[e["frame"].get<int64_t>()] = e["seconds"].get<double>();
    if (e["event"] == "step") {
      heard.steps.push_back({e["frame"].get<int64_t>(), e["gear"].get<int>(), !e["drift"].is_null(), e["speed"].get<double>()});
    }
  }
  heard.sound = engine::WavReader::Read(engine::FileSystem::ReadBytes(wav), "race");
  return heard;
}

class RaceAudioTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* binary = std::getenv("VK_BINARY_DIR");
    if (binary == nullptr) return;
    folder = new engine::testing::AudioTempFolder();
    const std::filesystem::path& f = folder->Path();
    ::setenv("XDG_DATA_HOME", (f / "data").c_str(), 1);
    const std::string exe = std::string(binary) + "/vellimorsk";
    // The first left-hand bend of the first road, taken in third gear: steer in, a touch of the handbrake
    // and the brake together, back on the gas.
    std::ofstream(f / "drift.jsonl") << R"({"frame": 100, "key": "W", "action": "down"}
{"frame": 270, "key": "A", "action": "down"}
{"frame": 300, "key": "W", "action": "up"}
{"frame": 300, "key": "Space", "action": "down"}
{"frame": 300, "key": "S", "action": "down"}
{"frame": 302, "key": "Space", "action": "up"}
{"frame": 302, "key": "S", "action": "up"}
{"frame": 302, "key": "W", "action": "down"}
{"frame": 420, "key": "A", "action": "up"}
{"frame": 500, "quit": true}
)";
    const std::vector<std::string> race = {exe, "race", "--headless", "--map", "0", "--direction", "downhill",
                                           "--section", "A", "--physics", "advanced", "--frame-time", "0.02"};
    std::vector<std::string> autopilot = race;
    autopilot.insert(autopilot.end(), {"--driver", "autopilot", "--frames", "560", "--trace", (f / "auto.jsonl").string(),
                                       "--audio-out", (f / "auto.wav").string()});
    std::vector<std::string> scripted = race;
    scripted.insert(scripted.end(), {"--driver", "keyboard", "--script", (f / "drift.jsonl").string(), "--trace",
                                     (f / "drift_trace.jsonl").string(), "--audio-out", (f / "drift.wav").string()});
    // Both in real time, side by side.
    pid_t first = Start(autopilot, f / "auto.log");
    pid_t second = Start(scripted, f / "drift.log");
    autopilotStatus = Wait(first);
    scriptedStatus = Wait(second);
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  void SetUp() override { ASSERT_NE(folder, nullptr) << "run through ctest (VK_BINARY_DIR)"; }

  static std::string Log(const char* name) {
    std::ifstream in(folder->Path() / name);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  static inline engine::testing::AudioTempFolder* folder = nullptr;
  static inline int autopilotStatus = -1;
  static inline int scriptedStatus = -1;
};

TEST_F(RaceAudioTest, TheEnginesFundamentalClimbsThroughEachGearAndDropsAtEachShift) {
  ASSERT_EQ(autopilotStatus, 0) << Log("auto.log");
  Heard heard = Read(folder->Path() / "auto.jsonl", folder->Path() / "auto.wav");
  ASSERT_FALSE(heard.sync.empty()) << "no audio lines in the trace";
  // The starting car's engine: its firing frequency at the loop's speed is the fundamental at pitch 1.
  double firing = 0.0;
  for (const content::audio::EngineVoice& voice : content::audio::EngineSound::Voices()) {
    if (voice.clip == "engine_toreno") firing = content::audio::EngineSound::FiringFrequency(voice);
  }
  ASSERT_GT(firing, 0.0);
  // The gears as the autopilot accelerates from the start, up to the first shift down.
  struct Span {
    int gear;
    int64_t first, last;
  };
  std::vector<Span> spans;
  for (const Step& step : heard.steps) {
    if (!spans.empty() && step.gear < spans.back().gear) break;
    if (spans.empty() || spans.back().gear != step.gear) spans.push_back({step.gear, step.frame, step.frame});
    spans.back().last = step.frame;
  }
  ASSERT_GE(spans.size(), 5u) << "the autopilot reached fourth gear";
  spans.pop_back();  // the gear still running when the autopilot slows
  double previousTop = 0.0;
  for (const Span& span : spans) {
    SCOPED_TRACE(::testing::Message() << "gear " << span.gear);
    double from = heard.SecondsOf(span.first) + kMargin, to = heard.SecondsOf(span.last) - kMargin;
    ASSERT_GT(to, from + 0.1) << "a gear long enough to hear";
    double low = heard.Fundamental(from, firing * 0.4, firing * 2.1);
    double high = heard.Fundamental(to, firing * 0.4, firing * 2.1);
    EXPECT_GT(high, low * 1.15) << "climbs within the gear: " << low << " Hz to " << high << " Hz";
    if (previousTop > 0.0) {
      EXPECT_LT(low, previousTop * 0.9) << "drops at the shift from " << previousTop << " Hz";
    }
    previousTop = high;
  }
}

TEST_F(RaceAudioTest, TheSquealSoundsWhileTheTraceShowsADriftAndStopsAfterIt) {
  ASSERT_EQ(scriptedStatus, 0) << Log("drift.log");
  Heard heard = Read(folder->Path() / "drift_trace.jsonl", folder->Path() / "drift.wav");
  auto start = std::find_if(heard.steps.begin(), heard.steps.end(), [](const Step& s) { return s.drifting; });
  ASSERT_NE(start, heard.steps.end()) << "the script's drive never drifted";
  auto end = std::find_if(start, heard.steps.end(), [](const Step& s) { return !s.drifting; });
  ASSERT_NE(end, heard.steps.end()) << "the drift never ended";
  double began = heard.SecondsOf(start->frame), ended = heard.SecondsOf(end->frame);
  ASSERT_GT(ended - began, 0.6) << "a drift long enough to hear";
  double before = heard.Squeal(began - 0.3);
  for (double at = began + kMargin; at < ended - kMargin; at += 0.1) {
    SCOPED_TRACE(::testing::Message() << at - began << " s into the drift");
    EXPECT_GT(heard.Squeal(at), 5.0 * before);
  }
  double during = heard.Squeal((began + ended) / 2.0);
  EXPECT_LT(heard.Squeal(ended + 0.3), during / 5.0) << "the squeal stops with the drift";
}

}  // namespace
}  // namespace vk::game

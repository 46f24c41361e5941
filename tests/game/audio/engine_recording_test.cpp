// The car's sound through a real audio output, OpenAL Soft's wave-file writer, driven in real time by the
// driving model with the generated engine and squeal clips: the heard firing frequency climbs through
// each gear and drops at each shift, and the squeal sounds while the car drifts.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <numbers>
#include <optional>
#include <span>
#include <thread>

#include "content/audio/effect_sounds.h"
#include "content/audio/engine_sound.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/wav_reader.h"
#include "engine/platform/file_system.h"
#include "engine/scene/game_object.h"
#include "game/audio/car_audio.h"
#include "game/audio/sound_bank.h"
#include "game/car/car.h"
#include "game/car/motor.h"
#include "game/car/scenario.h"
#include "tests/engine/audio/temp_folder.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
namespace synth = content::audio;

// Plays scripted drives into a wave file and measures the result at moments taken from the drive
// itself. SetUp points OpenAL Soft at the file and fills the SoundBank; Record then steps the car
// in wall-clock time, keeps one StepRecord per step and reads the file back. The tests turn a
// record's seconds into a sample index and compare the power of chosen frequencies there. This
// constant serves both the output settings and that index, so the two must agree.
constexpr int kRate = 48000;

// OpenAL Soft reads its settings once per process, so the output file is fixed for the whole run.
const std::filesystem::path& WaveOutput() {
  static engine::testing::AudioTempFolder folder;
  static const std::filesystem::path output = [] {
    std::filesystem::path file = folder.Path() / "car.wav";
    std::filesystem::path config = folder.Path() / "alsoft.conf";
    // The temporary stream closes at the end of this statement, so the settings are on disk before
    // ALSOFT_CONF names them.
    std::ofstream(config) << "[general]\nchannels = mono\nfrequency = " << kRate
                          << "\nsample-type = int16\ndither = false\noutput-limiter = false\nhrtf = false\n"
                          << "[wave]\nfile = " << file.string() << "\n";
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
    return file;
  }();
  return output;
}

// Samples must lie in -1 to 1 to fit 16 bits: 1.0 becomes 32767 and -1.0 becomes -32767.
std::shared_ptr<engine::AudioClip> ToClip(const std::string& name, const synth::Samples& samples, int rate) {
  std::vector<int16_t> pcm(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) pcm[i] = static_cast<int16_t>(std::lround(samples[i] * 32767.0f));
  return std::make_shared<engine::AudioClip>(name, std::move(pcm), 1, rate);
}

double PowerAt(std::span<const int16_t> samples, double frequency) {
  double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / kRate);
  double s1 = 0.0, s2 = 0.0;
  for (int16_t x : samples) {
    double s = x / 32768.0 + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  double n = static_cast<double>(samples.size());
  return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / (n * n);
}

struct StepRecord {
  double seconds;  // since the output opened
  int gear;
  bool drifting;
  float pitch;
};

class EngineRecordingTest : public testing::WiredApp {
 protected:
  void SetUp() override {
    WiredApp::SetUp();
    // Must run before an AudioSystem is created, since the environment has to be set when OpenAL
    // Soft first reads it.
    WaveOutput();
    SoundBank::SetFolder("/nonexistent");
    using synth::EffectSounds;
    SoundBank::Put("drift", ToClip("drift", EffectSounds::TyreSqueal(), EffectSounds::rate));
    SoundBank::Put("gear_change", ToClip("gear_change", EffectSounds::GearChange(), EffectSounds::rate));
    // One zero sample each: these names have a clip but add no power to the measured bands.
    for (const char* name : {"speed_chime", "turbo", "turbo_end"}) SoundBank::Put(name, ToClip(name, {0.0f}, 44100));
    for (const synth::EngineVoice& voice : synth::EngineSound::Voices()) {
      if (voice.clip == "engine_pipit" || voice.clip == "engine_toreno") {
        SoundBank::Put(voice.clip, ToClip(voice.clip, synth::EngineSound::Render(voice), synth::EngineSound::rate));
        // The frequency heard at pitch 1. Playing the clip at pitch p multiplies it by p, which is
        // how the tests work out what to expect.
        firing[voice.clip] = synth::EngineSound::FiringFrequency(voice);
      }
    }
  }

  // Drives `scenario` for `steps` physics steps in real time, `input(step)` giving each step's input, and
  // returns the recording.
  std::shared_ptr<engine::AudioClip> Record(const std::string& scenario, int steps,
                                            const std::function<Scenario::Input(int)>& input) {
    records.clear();
    {
      // Lives in its own block so that the output is closed before the file is read below.
      engine::AudioSystem audio;
      // Taken right after the output opens, so a step's seconds approximate its place in the file.
      // `start` is later and only paces the steps.
      Clock::time_point opened = Clock::now();
      std::optional<ScenarioRunner> runner;
      CarAudio* carAudio = nullptr;
      runner.emplace(Scenario::Parse(scenario), std::nullopt, [&]() -> ICarAudio* {
        carAudio = &engine::GameObject::Create("Engine").AddComponent<CarAudio>();
        return carAudio;
      });
      carAudio->Begin(runner->GetCar().info, runner->GetCar());
      Clock::time_point start = Clock::now();
      for (int i = 0; i < steps; ++i) {
        runner->StepOnce(input(i));
        Car& car = runner->GetCar();
        records.push_back({std::chrono::duration<double>(Clock::now() - opened).count(), car.motor->gear,
                           car.IsDrifting(), carAudio->CurrentPitch()});
        // Waits for an absolute time, so a slow step does not delay all later ones: step 49 ends 1
        // s after `start` if the work keeps up.
        std::this_thread::sleep_until(start + (i + 1) * 20ms);
      }
      runner.reset();
    }
    return engine::WavReader::Read(engine::FileSystem::ReadBytes(WaveOutput()), "recording");
  }

  // The strongest frequency within a band around `expected` (a third of an octave either way) in the
  // 0.1 s of the recording around `seconds`, by the summed power of its first three harmonics.
  static double HeardFundamental(const engine::AudioClip& recording, double seconds, double expected) {
    const std::vector<int16_t>& samples = recording.Samples();
    size_t centre = static_cast<size_t>(seconds * kRate);
    // 2400 samples either side, 4800 in all. A window reaching past either end of the recording
    // gives 0.
    size_t half = kRate / 20;
    if (centre < half || centre + half > samples.size()) return 0.0;
    std::span<const int16_t> window(samples.data() + centre - half, 2 * half);
    double best = 0.0, bestPower = -1.0;
    // For 100 Hz expected this tries 80 to 125 Hz in steps of 0.5 Hz. The band leaves out half and
    // double the expected frequency, whose harmonics overlap the real ones. As bestPower starts
    // below zero, pure silence returns the lowest candidate, not 0.
    for (double f = expected * 0.8; f <= expected * 1.25; f += expected * 0.005) {
      double power = PowerAt(window, f) + PowerAt(window, 2.0 * f) + PowerAt(window, 3.0 * f);
      if (power > bestPower) {
        bestPower = power;
        best = f;
      }
    }
    return best;
  }

  std::vector<StepRecord> records;
  std::map<std::string, double> firing;
};

TEST_F(EngineRecordingTest, TheHeardFiringFrequencyClimbsThroughEachGearAndDropsAtEachShift) {
  auto recording = Record(R"({"car": "Pipit", "steps": 600})", 520, [](int) {
    Scenario::Input gas;
    gas.gas = true;
    return gas;
  });
  ASSERT_EQ(recording->Frequency(), kRate);
  const double f0 = firing["engine_pipit"];
  // Gear spans from the step records (gears 0 and 1 use different ramps; 2 and up share one).
  struct Span {
    int gear;
    size_t first, last;
  };
  std::vector<Span> spans;
  // Groups neighbouring steps of equal gear, both ends included: gears 0, 0, 1, 1, 1 give {0, 0,
  // 1} and {1, 2, 4}. A gear taken again later gets a span of its own.
  for (size_t i = 0; i < records.size(); ++i) {
    if (spans.empty() || spans.back().gear != records[i].gear) spans.push_back({records[i].gear, i, i});
    spans.back().last = i;
  }
  ASSERT_GE(spans.size(), 5u) << "gears 0 to 4 at least";
  constexpr double margin = 0.15;  // seconds kept clear of a shift, for the output's latency
  double previousEnd = 0.0;
  for (size_t s = 0; s < spans.size(); ++s) {
    const Span& span = spans[s];
    double from = records[span.first].seconds + margin, to = records[span.last].seconds - margin;
    // With both margins taken off, a span needs about 0.5 s to be measured. A skipped one leaves
    // previousEnd as it was.
    if (to - from < 0.2) continue;  // the last, still running gear
    SCOPED_TRACE(::testing::Message() << "gear " << span.gear);
    // Used only in the failure message; the searches below take the pitch at the margins.
    double expectedLow = f0 * records[span.first].pitch, expectedHigh = f0 * records[span.last].pitch;
    // There are 50 steps a second, so the margin is 7.5 steps: a span from 100 to 200 looks up
    // steps 107 and 192, about where the windows lie.
    double low = HeardFundamental(*recording, from, f0 * records[static_cast<size_t>(span.first + margin * 50)].pitch);
    double high = HeardFundamental(*recording, to, f0 * records[static_cast<size_t>(span.last - margin * 50)].pitch);
    EXPECT_GT(high, low * 1.15) << "the pitch climbs within the gear (" << expectedLow << " to " << expectedHigh << " Hz)";
    // Zero until a span has been measured, as the first has no shift before it. After a gear
    // ending at 200 Hz the next must start below 180 Hz.
    if (previousEnd > 0.0) {
      EXPECT_LT(low, previousEnd * 0.9) << "the shift drops the pitch";
    }
    previousEnd = high;
  }
}

TEST_F(EngineRecordingTest, TheSquealSoundsWhileTheCarDrifts) {
  auto recording = Record(R"({"car": "Toreno", "drift": "Advanced", "boost": false, "startSpeed": 80, "steps": 200})",
                          110, [](int step) {
                            Scenario::Input in;
                            in.steer = 1.0f;
                            // Half a second in, one step of handbrake and brake with the gas
                            // lifted; the steering stays at full throughout.
                            in.handBrake = step == 25;
                            in.brake = in.handBrake;
                            in.gas = !in.handBrake;
                            return in;
                          });
  auto firstDrift = std::find_if(records.begin(), records.end(), [](const StepRecord& r) { return r.drifting; });
  ASSERT_NE(firstDrift, records.end()) << "the drive never drifted";
  auto driftEnd = std::find_if(firstDrift, records.end(), [](const StepRecord& r) { return !r.drifting; });
  // The window reaches 0.05 s either way, so it ends 0.15 s before the drift begins.
  double before = firstDrift->seconds - 0.2;
  // driftEnd may be records.end() if the car is still drifting; the element before it is a
  // drifting step either way.
  double during = (driftEnd - 1)->seconds - 0.2;
  ASSERT_GT(during - firstDrift->seconds, 0.3) << "a drift long enough to hear";
  auto squealAt = [&](double seconds) {
    const std::vector<int16_t>& samples = recording->Samples();
    // `seconds` must lie at least 0.05 s inside the recording, as the window is taken without a
    // check.
    std::span<const int16_t> window(samples.data() + static_cast<size_t>(seconds * kRate) - kRate / 20, kRate / 10);
    double power = 0.0;
    // A 0.1 s window resolves about 10 Hz, so steps of 10 Hz cover the band without gaps.
    for (double f = 780.0; f <= 940.0; f += 10.0) power += PowerAt(window, f);
    return power;
  };
  // Compared with the same drive before the drift, because engine harmonics can also fall in this
  // band.
  EXPECT_GT(squealAt(during), 5.0 * squealAt(before));
}

}  // namespace
}  // namespace vk::game

// The car's extra sounds driven by the real driving model on a flat plane: the gear change, the speed
// chime of one car, the turbo's whistle and blow-off.

#include <gtest/gtest.h>

#include <optional>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "game/audio/car_audio.h"
#include "game/audio/sound_bank.h"
#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/car/scenario.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

using Clip = ICarAudio::AudioClipType;

std::shared_ptr<engine::AudioClip> Silence(const std::string& name, float seconds) {
  return std::make_shared<engine::AudioClip>(name, std::vector<int16_t>(static_cast<size_t>(seconds * 8000.0f), 0), 1,
                                             8000);
}

class CarSoundsTest : public testing::WiredApp {
 protected:
  void SetUp() override {
    WiredApp::SetUp();
    SoundBank::SetFolder("/nonexistent");
    for (const char* name : {"drift", "speed_chime", "turbo", "turbo_end", "gear_change"}) {
      SoundBank::Put(name, Silence(name, 0.3f));
    }
  }
  void TearDown() override {
    runner.reset();
    WiredApp::TearDown();
  }

  // The car on flat ground at `speed` km/h (or a share of its top speed when `ofTopSpeed`).
  void Drive(const std::string& carId, double speed, bool ofTopSpeed = false) {
    CarInfo info = CarInfo::Find(CarDataFolder::CarsFolder(), carId);
    SoundBank::Put(info.sound.clip, Silence(info.sound.clip, 1.0f));
    Scenario scenario = Scenario::Parse(R"({"car": ")" + carId + R"(", "boost": false, "steps": 2000})");
    scenario.startSpeed = ofTopSpeed ? speed * info.CurrentStats(0).maxSpeed : speed;
    runner.reset();
    runner.emplace(scenario, std::nullopt, [this]() -> ICarAudio* {
      audio = &engine::GameObject::Create("Engine").AddComponent<CarAudio>();
      return audio;
    });
    audio->Begin(runner->GetCar().info, runner->GetCar());
  }
  void Step(bool gas, bool brake = false, int times = 1) {
    Scenario::Input input;
    input.gas = gas;
    input.brake = brake;
    for (int i = 0; i < times; ++i) runner->StepOnce(input);
  }
  bool Playing(Clip type) const {
    engine::AudioSource* source = audio->FindAudioSource(type);
    return source != nullptr && source->IsPlaying();
  }

  std::optional<ScenarioRunner> runner;
  CarAudio* audio = nullptr;
};

TEST_F(CarSoundsTest, TheGearSoundPlaysOnceAtTheFirstStepAndAtEachShift) {
  Drive("Toreno", 0.0);
  Step(true);
  EXPECT_TRUE(Playing(Clip::Gear)) << "lastGear starts at 0, gear 0 counts as 1";
  // Hold the gas into gear 3; the clip is short, so each shift is heard on its own. Gears 0 and 1 count
  // as one: nothing at a sixth of top speed.
  engine::AudioSource* gear = audio->FindAudioSource(Clip::Gear);
  int starts = 0;
  bool was = true;
  while (runner->GetCar().SpeedRate() < 0.55) {
    Step(true);
    bool now = gear->IsPlaying();
    if (now && !was) ++starts;
    was = now;
  }
  EXPECT_EQ(starts, 2) << "shifts into 2 and 3";
}

TEST_F(CarSoundsTest, TheChimeOfTheTorenoLoopsAboveOneHundredOnly) {
  struct Row {
    const char* car;
    double speed;
    bool chime;
  } rows[] = {{"Toreno", 120.0, true}, {"Toreno", 100.0, false}, {"Toreno", 60.0, false}, {"MRtoo", 120.0, false},
              {"Pipit", 120.0, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << row.car << " at " << row.speed);
    Drive(row.car, row.speed);
    // Coasting on flat ground keeps the speed within a hair of the start for a step.
    Step(false);
    EXPECT_EQ(Playing(Clip::SpeedChime), row.chime);
    if (row.chime) {
      EXPECT_TRUE(audio->FindAudioSource(Clip::SpeedChime)->Loop());
    }
  }
  // Braking through 100 stops it.
  Drive("Toreno", 103.0);
  Step(false);
  ASSERT_TRUE(Playing(Clip::SpeedChime));
  while (runner->GetCar().Speed() > 100.0f) Step(false, true);
  EXPECT_TRUE(Playing(Clip::SpeedChime)) << "the chime ticks before the step's speed update";
  Step(false, true);
  EXPECT_FALSE(Playing(Clip::SpeedChime));
}

TEST_F(CarSoundsTest, ATurboLiftingOffBlowsOffOnceAndTheWhistleRestartsAtPitchOne) {
  Drive("MRtoo", 0.36, true);  // gear 2, far enough from gear 3
  Step(true, false, 30);
  ASSERT_TRUE(Playing(Clip::Turbo));
  engine::AudioSource& whistle = *audio->FindAudioSource(Clip::Turbo);
  EXPECT_TRUE(whistle.Loop());
  EXPECT_GT(whistle.Pitch(), 1.05f) << "the whistle rises with the held gas";
  EXPECT_LE(whistle.Pitch(), 1.3f);
  EXPECT_FALSE(Playing(Clip::TurboEnd));
  Step(false);
  EXPECT_FALSE(Playing(Clip::Turbo));
  ASSERT_TRUE(Playing(Clip::TurboEnd));
  engine::AudioSource& blowOff = *audio->FindAudioSource(Clip::TurboEnd);
  EXPECT_FALSE(blowOff.Loop());
  float at = blowOff.PlaybackPosition();
  Step(false, false, 3);
  EXPECT_GT(blowOff.PlaybackPosition(), at) << "played once, not restarted while the gas stays up";
  Step(true);
  EXPECT_TRUE(Playing(Clip::Turbo));
  EXPECT_NEAR(whistle.Pitch(), 1.0f, 0.02f);
}

TEST_F(CarSoundsTest, TheEnginePitchClimbsWithTheGearRampsUnderGas) {
  Drive("Pipit", 0.0);
  Step(true);
  float last = audio->CurrentPitch();
  int rises = 0, falls = 0;
  while (runner->GetCar().SpeedRate() < 0.45) {
    Step(true);
    float now = audio->CurrentPitch();
    if (now > last + 1e-4f) ++rises;
    if (now < last - 0.05f) ++falls;  // a shift down the ramp table
    last = now;
  }
  EXPECT_GT(rises, 50);
  EXPECT_EQ(falls, 2) << "into gears 2 and 3";
}

}  // namespace
}  // namespace vk::game

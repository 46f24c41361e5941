// The engine pitch of the car audio: the pitch sources, the choice between the gear ramp and slowing
// down, coasting into idle, and the pause. Played without an audio output (sources keep time on the
// frame clock).

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/audio/audio_controller.h"
#include "game/audio/car_audio.h"
#include "game/audio/sound_bank.h"
#include "game/car/car_info.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

using Type = MotorSound::Type;
using engine::Vector2;

std::shared_ptr<engine::AudioClip> Tone(const std::string& name, float seconds) {
  std::vector<int16_t> samples(static_cast<size_t>(seconds * 8000.0f));
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>((i % 40) * 400 - 8000);
  return std::make_shared<engine::AudioClip>(name, std::move(samples), 1, 8000);
}

struct Pedals : CarAudio::IPedals {
  bool gas = false;
  bool brake = false;
  bool GasPressed() const override { return gas; }
  bool BrakePressed() const override { return brake; }
  float Speed() const override { return speed; }
  float speed = 0.0f;
};

class CarAudioTest : public testing::WiredApp {
 protected:
  void SetUp() override {
    WiredApp::SetUp();
    SoundBank::SetFolder("/nonexistent");
    SoundBank::Put("engine_test", Tone("engine_test", 1.0f));
    for (const char* name : {"drift", "speed_chime", "turbo", "turbo_end", "gear_change", "impact", "scrape"}) {
      SoundBank::Put(name, Tone(name, 0.5f));
    }
    info.id = "Test";
    info.sound.clip = "engine_test";
    info.sound.idle = {{0.8f, 0.9f}, {0.9f, 0.7f}};
    info.sound.vmax = {{2.0f, 2.1f}};
    info.sound.gears = {{0.9f, 1.5f}, {1.0f, 1.6f}, {1.1f, 1.9f}};
    info.sound.slow = {2.0f, 0.8f};
    engine::GameObject& car = engine::GameObject::Create("Car");
    engine::GameObject& object = engine::GameObject::Create("Engine", &car.transform());
    audio = &object.AddComponent<CarAudio>();
    audio->Begin(info, pedals);
  }
  // One step with the gas held in gear `gear` at `progress`.
  void Gas(int gear, float progress) {
    pedals.gas = true;
    audio->Play(MotorSound(Type::Gears, gear, progress));
  }

  engine::Runtime runtime;
  CarInfo info;
  Pedals pedals;
  CarAudio* audio = nullptr;
};

TEST_F(CarAudioTest, TheGearRampFollowsTheGearAndCapsAtTheThirdEntry) {
  struct Row {
    int gear;
    float progress;
    float pitch;
  } rows[] = {
      {0, 0.0f, 0.9f},   // gear 0 uses the first ramp
      {1, 0.5f, 1.3f},   // halfway up the second ramp
      {2, 1.0f, 1.9f},   // the top of the third
      {4, 0.25f, 1.3f},  // gears above 2 use the third ramp
      {5, 0.75f, 1.7f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(::testing::Message() << "gear " << row.gear << " progress " << row.progress);
    audio->Begin(info, pedals);
    Gas(row.gear, row.progress);
    EXPECT_EQ(audio->CurrentClip(), &audio->Gears());
    EXPECT_NEAR(audio->CurrentPitch(), row.pitch, 1e-5);
    EXPECT_NEAR(audio->MainSource().Pitch(), row.pitch, 1e-5);
  }
}

TEST(MultiFramePitch, WalksThroughItsRampsAndStartsAgainAfterTheLast) {
  CarAudio::MultiFramePitch pitch({{0.8f, 0.9f}, {0.9f, 0.7f}}, 1.536f);
  // Steps of 0.02 s: a ramp is over once more than 1.536 s have passed, after its 77th step.
  struct Row {
    int step;  // 1-based
    size_t entry;
    float value;
  } rows[] = {
      {1, 0, 0.8f + 0.1f * 0.02f / 1.536f},
      {76, 0, 0.8f + 0.1f * 1.52f / 1.536f},
      {77, 0, 0.9f},                                // 1.54 s: past the end, held at the ramp's top
      {78, 1, 0.9f - 0.2f * 0.02f / 1.536f},        // the second ramp
      {155, 0, 0.8f + 0.1f * 0.02f / 1.536f},       // back to the first
  };
  int step = 0;
  for (const Row& row : rows) {
    float value = 0.0f;
    while (step < row.step) {
      value = pitch.GetPitchValue();
      ++step;
    }
    SCOPED_TRACE(row.step);
    EXPECT_EQ(pitch.Current(), row.entry);
    EXPECT_NEAR(value, row.value, 1e-4);
  }
}

TEST_F(CarAudioTest, IdleAndTopSpeedPlayTheirCyclingRamps) {
  audio->Play(MotorSound(Type::Idle));
  EXPECT_EQ(audio->CurrentClip(), &audio->Idle());
  EXPECT_GT(audio->CurrentPitch(), 0.8f);
  EXPECT_LT(audio->CurrentPitch(), 0.81f);
  pedals.gas = true;
  audio->Play(MotorSound(Type::V_Max));
  EXPECT_EQ(audio->CurrentClip(), &audio->VMax());
  EXPECT_NEAR(audio->CurrentPitch(), 2.0f + 0.1f * 0.02f / 1.536f, 1e-4);
  // The pitch never stands still: a whole ramp later it is back near its start.
  float lowest = 10.0f, highest = 0.0f;
  for (int i = 0; i < 200; ++i) {
    audio->Play(MotorSound(Type::V_Max));
    lowest = std::min(lowest, audio->CurrentPitch());
    highest = std::max(highest, audio->CurrentPitch());
  }
  EXPECT_NEAR(lowest, 2.0f, 0.01f);
  EXPECT_NEAR(highest, 2.1f, 0.01f);
}

TEST_F(CarAudioTest, LiftingOffCoastsFromThePitchHeardIntoIdle) {
  Gas(3, 0.5f);  // third ramp, halfway: 1.5
  ASSERT_NEAR(audio->CurrentPitch(), 1.5f, 1e-5);
  pedals.gas = false;
  audio->Play(MotorSound(Type::Gears, 3, 0.45f));
  EXPECT_EQ(audio->CurrentClip(), &audio->SlowingDown());
  // The ramp from 2.0 to 0.8 over 18 s is entered where it is 1.5, one step on.
  EXPECT_NEAR(audio->CurrentPitch(), 1.5f - 1.2f * 0.02f / 18.0f, 1e-4);
  // 1.5 to 0.8 is 0.7 of the 1.2 span: 10.5 s of coasting, then idle.
  int steps = 1;
  float last = audio->CurrentPitch();
  while (audio->CurrentClip() == &audio->SlowingDown() && steps < 2000) {
    audio->Play(MotorSound(Type::Gears, 3, 0.45f));
    // Only falls; idle's first ramp may start a hair above the coasting ramp's end.
    EXPECT_LE(audio->CurrentPitch(), last + 0.002f) << "coasting only falls";
    last = audio->CurrentPitch();
    ++steps;
  }
  EXPECT_EQ(audio->CurrentClip(), &audio->Idle());
  EXPECT_NEAR(steps * 0.02f, 10.5f, 0.05f);
  EXPECT_NEAR(audio->CurrentPitch(), 0.8f, 0.01f) << "idle takes over without a jump";
  // Idle stays while no pedal is held.
  audio->Play(MotorSound(Type::Gears, 3, 0.44f));
  EXPECT_EQ(audio->CurrentClip(), &audio->Idle());
}

TEST_F(CarAudioTest, TheSlowingDownChoiceNeedsSixStepsInARow) {
  Gas(2, 0.9f);
  // A falling position on alternate steps never switches.
  for (int i = 0; i < 20; ++i) Gas(2, i % 2 == 0 ? 0.5f : 0.6f);
  EXPECT_EQ(audio->LastAction(), CarAudio::Action::PlayGears);
  EXPECT_FLOAT_EQ(audio->Lerp(), 1.0f);
  // Five falling steps are not enough; the sixth switches to the slow glide at 0.8 volume.
  float progress = 0.9f;
  Gas(2, 0.91f);
  for (int i = 0; i < 5; ++i) Gas(2, progress -= 0.01f);
  EXPECT_EQ(audio->LastAction(), CarAudio::Action::PlayGears);
  Gas(2, progress -= 0.01f);
  EXPECT_EQ(audio->LastAction(), CarAudio::Action::PlaySlowingDown);
  EXPECT_FLOAT_EQ(audio->Lerp(), 0.1f);
  EXPECT_FLOAT_EQ(audio->MainSource().Volume(), 0.8f);
  // The glide closes a tenth of the gap per step.
  float before = audio->CurrentPitch();
  float target = 1.1f + 0.8f * (progress - 0.01f);
  Gas(2, progress -= 0.01f);
  EXPECT_NEAR(audio->CurrentPitch(), before + (target - before) * 0.1f, 1e-5);
  // And six rising steps bring the gear ramp back; the brake counts as a held pedal too.
  pedals.gas = false;
  pedals.brake = true;
  for (int i = 0; i < 5; ++i) audio->Play(MotorSound(Type::Gears, 2, progress += 0.02f));
  EXPECT_EQ(audio->LastAction(), CarAudio::Action::PlaySlowingDown);
  audio->Play(MotorSound(Type::Gears, 2, progress += 0.02f));
  EXPECT_EQ(audio->LastAction(), CarAudio::Action::PlayGears);
  EXPECT_FLOAT_EQ(audio->MainSource().Volume(), 1.0f);
}

TEST_F(CarAudioTest, AShiftDownIsNotSlowingDownButAFallWithinTheSameRampIs) {
  // Into a higher ramp with a lower position: rising. Same ramp, lower position: falling.
  Gas(1, 0.9f);
  for (int i = 0; i < 10; ++i) Gas(i % 2 == 0 ? 2 : 1, 0.1f);
  EXPECT_EQ(audio->LastAction(), CarAudio::Action::PlayGears);
}

TEST_F(CarAudioTest, ExtraSourcesAreMadeOnceBesideTheEngineSource) {
  EXPECT_EQ(audio->FindAudioSource(ICarAudio::AudioClipType::Drift), nullptr);
  audio->Play(ICarAudio::AudioClipType::Drift, true);
  engine::AudioSource* drift = audio->FindAudioSource(ICarAudio::AudioClipType::Drift);
  ASSERT_NE(drift, nullptr);
  EXPECT_TRUE(drift->IsPlaying());
  EXPECT_TRUE(drift->Loop());
  EXPECT_EQ(drift->Clip()->Name(), "drift");
  EXPECT_EQ(drift->transform().Parent(), audio->transform().Parent());
  // A later call with another loop flag returns the same source unchanged.
  EXPECT_EQ(&audio->GetAudioSource(ICarAudio::AudioClipType::Drift, false), drift);
  EXPECT_TRUE(drift->Loop());
  audio->Stop(ICarAudio::AudioClipType::Drift);
  EXPECT_FALSE(drift->IsPlaying());
  // TryPlay leaves a playing sound alone.
  audio->TryPlay(ICarAudio::AudioClipType::Gear, false);
  engine::AudioSource* gear = audio->FindAudioSource(ICarAudio::AudioClipType::Gear);
  runtime.Frame(0.2f);
  float position = gear->PlaybackPosition();
  audio->TryPlay(ICarAudio::AudioClipType::Gear, false);
  EXPECT_NEAR(gear->PlaybackPosition(), position, 1e-4);
  audio->Play(ICarAudio::AudioClipType::Gear, false);
  EXPECT_NEAR(gear->PlaybackPosition(), 0.0f, 1e-4) << "Play restarts it";
}

TEST_F(CarAudioTest, PausingHoldsTheEngineAndTheLoopsAndResumesThem) {
  audio->Play(ICarAudio::AudioClipType::Drift, true);
  audio->Play(ICarAudio::AudioClipType::Turbo, true);
  audio->Stop(ICarAudio::AudioClipType::Turbo);
  AudioController controller(*audio);
  controller.Pause();
  EXPECT_TRUE(audio->MainSource().IsPaused());
  EXPECT_TRUE(audio->FindAudioSource(ICarAudio::AudioClipType::Drift)->IsPaused());
  runtime.Frame(0.3f);
  controller.UnPause();
  EXPECT_TRUE(audio->MainSource().IsPlaying());
  EXPECT_TRUE(audio->FindAudioSource(ICarAudio::AudioClipType::Drift)->IsPlaying());
  EXPECT_FALSE(audio->FindAudioSource(ICarAudio::AudioClipType::Turbo)->IsPlaying()) << "a stopped sound stays stopped";
  // Stopping the main source at the finish leaves the extra sounds to their owners.
  audio->Stop();
  EXPECT_FALSE(audio->MainSource().IsPlaying());
  EXPECT_TRUE(audio->FindAudioSource(ICarAudio::AudioClipType::Drift)->IsPlaying());
}

TEST_F(CarAudioTest, BeginStartsTheEngineClipAtIdle) {
  EXPECT_TRUE(audio->MainSource().IsPlaying());
  EXPECT_TRUE(audio->MainSource().Loop());
  EXPECT_EQ(audio->MainSource().Clip()->Name(), "engine_test");
  EXPECT_EQ(audio->CurrentClip(), &audio->Idle());
  EXPECT_EQ(CarAudio::Current(), audio);
  // The countdown runs no physics step, so the idle's pitch must be set now, not at the first step.
  EXPECT_FLOAT_EQ(audio->MainSource().Pitch(), info.sound.idle.front().x);
  EXPECT_FLOAT_EQ(audio->CurrentPitch(), info.sound.idle.front().x);
}

}  // namespace
}  // namespace vk::game

namespace vk::game {
namespace {

engine::Collision Touch(engine::Vector3 normal) {
  engine::Collision collision;
  collision.contacts.push_back({{0.0f, 0.0f, 2.0f}, normal, -0.01f});
  return collision;
}

TEST_F(CarAudioTest, AWallHitKnocksByTheSpeedIntoTheWallAndTheRoadNever) {
  // The car faces +Z; a contact's normal points from the wall back toward the car.
  struct Row {
    const char* what;
    engine::Vector3 normal;
    float speed;
    float volume;  // 0: no knock
  } rows[] = {
      {"head-on at 60", {0.0f, 0.0f, -1.0f}, 60.0f, 1.0f},
      {"head-on at 30", {0.0f, 0.0f, -1.0f}, 30.0f, 0.5f},
      {"head-on at walking pace", {0.0f, 0.0f, -1.0f}, 4.0f, 0.0f},
      {"a side wall grazed at 100", {-1.0f, 0.0f, 0.0f}, 100.0f, 0.0f},
      {"a bend's wall at 45 degrees", {-0.7071f, 0.0f, -0.7071f}, 60.0f, 0.7071f},
      {"backwards into a wall", {0.0f, 0.0f, 1.0f}, -30.0f, 0.5f},
      {"the road at 100", {0.0f, 1.0f, 0.0f}, 100.0f, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    runtime.Frame(0.5f);  // past the gap between knocks
    if (audio->ImpactSource() != nullptr) audio->ImpactSource()->Stop();
    pedals.speed = row.speed;
    audio->OnCollisionEnter(Touch(row.normal));
    engine::AudioSource* knock = audio->ImpactSource();
    bool knocked = knock != nullptr && knock->IsPlaying();
    EXPECT_EQ(knocked, row.volume > 0.0f);
    if (knocked) {
      EXPECT_NEAR(knock->Volume(), std::max(row.volume, 0.25f), 1e-3f);
      EXPECT_EQ(knock->Clip()->Name(), "impact");
    }
  }
}

TEST_F(CarAudioTest, KnocksInQuickSuccessionSoundOnce) {
  pedals.speed = 50.0f;
  audio->OnCollisionEnter(Touch({0.0f, 0.0f, -1.0f}));
  ASSERT_TRUE(audio->ImpactSource()->IsPlaying());
  audio->ImpactSource()->Stop();
  runtime.Frame(0.1f);
  audio->OnCollisionEnter(Touch({0.0f, 0.0f, -1.0f}));
  EXPECT_FALSE(audio->ImpactSource()->IsPlaying()) << "a bounce off the same wall";
  runtime.Frame(0.2f);
  audio->OnCollisionEnter(Touch({0.0f, 0.0f, -1.0f}));
  EXPECT_TRUE(audio->ImpactSource()->IsPlaying());
}

TEST_F(CarAudioTest, AWallTouchedStepAfterStepScrapesUntilTheCarComesFree) {
  pedals.speed = 80.0f;
  audio->OnCollisionStay(Touch({0.0f, 1.0f, 0.0f}));  // the road
  Gas(3, 0.5f);
  EXPECT_EQ(audio->ScrapeSource(), nullptr);
  for (int step = 0; step < 3; ++step) {
    audio->OnCollisionStay(Touch({-1.0f, 0.0f, 0.0f}));
    Gas(3, 0.5f);
    ASSERT_NE(audio->ScrapeSource(), nullptr);
    EXPECT_TRUE(audio->ScrapeSource()->IsPlaying());
  }
  EXPECT_TRUE(audio->ScrapeSource()->Loop());
  EXPECT_EQ(audio->ScrapeSource()->Clip()->Name(), "scrape");
  audio->OnCollisionStay(Touch({-1.0f, 0.0f, 0.0f}));
  audio->Pause();
  EXPECT_FALSE(audio->ScrapeSource()->IsPlaying()) << "the pause menu is quiet";
  audio->UnPause();
  Gas(3, 0.5f);
  EXPECT_TRUE(audio->ScrapeSource()->IsPlaying());
  Gas(3, 0.5f);  // no contact in the last step
  EXPECT_FALSE(audio->ScrapeSource()->IsPlaying());
}

}  // namespace
}  // namespace vk::game

// The car audio's work per physics step (goal: at most 2 us in a release build), and the time the
// content build takes for the sounds: one engine loop, the effects, one piece of music (the whole audio
// group is the engines, the effects, the jingles and five pieces, run as parts in parallel).

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "content/audio/audio_content.h"
#include "content/audio/composer.h"
#include "content/audio/engine_sound.h"
#include "engine/audio/audio_clip.h"
#include "engine/platform/memory_preference_store.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/audio/car_audio.h"
#include "game/audio/sound_bank.h"
#include "game/car/car_info.h"
#include "game/config/app_wiring.h"

namespace {

using vk::game::CarAudio;
using vk::game::MotorSound;

struct Pedals : CarAudio::IPedals {
  bool gas = true;
  bool brake = false;
  bool GasPressed() const override { return gas; }
  bool BrakePressed() const override { return brake; }
  float Speed() const override { return speed; }
  float speed = 0.0f;
};

void CarAudioStep(benchmark::State& state) {
  vk::engine::Runtime runtime;
  // Wired offline over nothing stored: the unwiring at the end forgets the clips put here.
  vk::game::AppWiring::Options options;
  options.userData = options.packed = std::filesystem::temp_directory_path();
  options.store = std::make_unique<vk::engine::MemoryPreferenceStore>();
  options.online = false;
  vk::game::AppWiring wiring(std::move(options));
  vk::game::SoundBank::SetFolder("/nonexistent");
  vk::game::SoundBank::Put("engine", std::make_shared<vk::engine::AudioClip>("engine", std::vector<int16_t>(4410), 1, 44100));
  for (const char* name : {"drift", "speed_chime", "turbo", "turbo_end", "gear_change"}) {
    vk::game::SoundBank::Put(name, std::make_shared<vk::engine::AudioClip>(name, std::vector<int16_t>(441), 1, 44100));
  }
  vk::game::CarInfo info;
  info.sound.clip = "engine";
  info.sound.idle = {{0.3f, 0.33f}, {0.33f, 0.3f}};
  info.sound.vmax = {{1.9f, 2.0f}};
  info.sound.gears = {{0.5f, 1.7f}, {0.9f, 1.8f}, {1.1f, 1.9f}};
  info.sound.slow = {1.9f, 0.3f};
  Pedals pedals;
  CarAudio& audio = vk::engine::GameObject::Create("Car").AddComponent<CarAudio>();
  audio.Begin(info, pedals);
  // A drive through the gears with the gas on and off, so every branch runs.
  int step = 0;
  for (auto _ : state) {
    int phase = step % 1500;
    pedals.gas = phase < 1000 || phase % 7 == 0;
    float position = static_cast<float>(phase % 1000) * 0.006f;
    int gear = static_cast<int>(position);
    audio.Play(gear >= 6 ? MotorSound(MotorSound::Type::V_Max)
                         : MotorSound(MotorSound::Type::Gears, gear, position - static_cast<float>(gear)));
    benchmark::DoNotOptimize(audio.CurrentPitch());
    ++step;
  }
}
BENCHMARK(CarAudioStep);

void EngineLoop(benchmark::State& state) {
  const vk::content::audio::EngineVoice& voice = vk::content::audio::EngineSound::Voices()[1];
  for (auto _ : state) benchmark::DoNotOptimize(vk::content::audio::EngineSound::Render(voice));
}
BENCHMARK(EngineLoop)->Unit(benchmark::kMillisecond);

void EffectsPart(benchmark::State& state) {
  std::filesystem::path out = std::filesystem::temp_directory_path() / "vk_bench_audio";
  for (auto _ : state) benchmark::DoNotOptimize(vk::content::audio::AudioContent::Generate(out, "effects"));
  std::filesystem::remove_all(out);
}
BENCHMARK(EffectsPart)->Unit(benchmark::kMillisecond);

// Composing and rendering a race piece with FluidSynth, without the Ogg encoding.
void MusicPiece(benchmark::State& state) {
  const vk::content::audio::MusicStyle& style = vk::content::audio::Composer::Styles()[1];
  for (auto _ : state) {
    vk::content::audio::Score score = vk::content::audio::Composer::Compose(style);
    benchmark::DoNotOptimize(score.Render(vk::content::audio::Score::DefaultSoundFont()));
  }
}
BENCHMARK(MusicPiece)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();

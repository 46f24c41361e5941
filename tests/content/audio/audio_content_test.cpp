// The generated sounds listened to by analysis: engine loops have their firing frequency where the
// cylinder count puts it and join without a click, nothing clips, files come out the same on every run,
// and the music's arrangement has the length and build the game expects.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>

#include <unistd.h>

#include "content/audio/audio_content.h"
#include "content/audio/composer.h"
#include "content/audio/effect_sounds.h"
#include "content/audio/engine_sound.h"
#include "content/audio/interface_sounds.h"
#include "content/audio/ogg_writer.h"
#include "engine/audio/audio_clip.h"
#include "engine/platform/file_system.h"

namespace vk::content::audio {
namespace {

// Power of one frequency (Goertzel), normalised by the length.
double PowerAt(const Samples& samples, double frequency, int rate) {
  double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
  double s1 = 0.0, s2 = 0.0;
  for (float x : samples) {
    double s = x + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  double n = static_cast<double>(samples.size());
  return (s1 * s1 + s2 * s2 - coefficient * s1 * s2) / (n * n);
}

// The largest jump from one sample to the next that 99.9 % of the sound stays under.
double TypicalJump(const Samples& samples) {
  std::vector<float> jumps;
  for (size_t i = 1; i < samples.size(); ++i) jumps.push_back(std::abs(samples[i] - samples[i - 1]));
  std::sort(jumps.begin(), jumps.end());
  return jumps[static_cast<size_t>(jumps.size() * 0.999)];
}

TEST(EngineSound, EachLoopSoundsAtItsFiringFrequencyAndJoinsWithoutAClick) {
  for (const EngineVoice& voice : EngineSound::Voices()) {
    SCOPED_TRACE(voice.clip);
    Samples loop = EngineSound::Render(voice);
    const double f = EngineSound::FiringFrequency(voice);
    EXPECT_EQ(loop.size() % EngineSound::CycleSamples(voice), 0u) << "a whole number of engine cycles";
    // A line at the firing frequency and its second harmonic, far above the spectrum between them.
    double between = std::max(PowerAt(loop, f * 1.37, EngineSound::rate), PowerAt(loop, f * 0.63, EngineSound::rate));
    EXPECT_GT(PowerAt(loop, f, EngineSound::rate), 20.0 * between);
    EXPECT_GT(PowerAt(loop, 2.0 * f, EngineSound::rate), 5.0 * PowerAt(loop, f * 1.5 + f * 0.37, EngineSound::rate));
    // The join: the step from the last sample to the first is like any other step of the sound.
    EXPECT_LE(std::abs(loop.front() - loop.back()), TypicalJump(loop));
    EXPECT_LE(Peak(loop), 0.851f) << "headroom, no clipping";
    EXPECT_NEAR(Rms(loop), EngineSound::loudness, 0.01f) << "every engine as loud as the others";
  }
}

TEST(EngineSound, CylinderCountsAndSpeedsSetEachCarApart) {
  std::map<std::string, double> firing;
  for (const EngineVoice& voice : EngineSound::Voices()) firing[voice.clip] = EngineSound::FiringFrequency(voice);
  ASSERT_EQ(firing.size(), 7u);
  // The kei three hums lowest per revolution but revs high; the V8 fires most often.
  EXPECT_NEAR(firing["engine_pipit"], 4200 / 60.0 * 1.5, 1e-9);
  EXPECT_NEAR(firing["engine_veyra"], 2940 / 60.0 * 4.0, 1e-9);
  EXPECT_NEAR(firing["engine_kestrel"], 3150 / 60.0 * 3.0, 1e-9);
  EngineVoice odd = EngineSound::Voices().front();
  odd.loopRpm = 3001;
  EXPECT_THROW(EngineSound::CycleSamples(odd), std::invalid_argument);
}

TEST(EffectSounds, LoopsJoinAndOneShotsStartAndEndInSilence) {
  struct Loop {
    const char* name;
    Samples samples;
  } loops[] = {{"squeal", EffectSounds::TyreSqueal()}, {"chime", EffectSounds::SpeedChime()},
               {"whistle", EffectSounds::TurboWhistle()}, {"scrape", EffectSounds::Scrape()}};
  for (const Loop& loop : loops) {
    SCOPED_TRACE(loop.name);
    EXPECT_LE(std::abs(loop.samples.front() - loop.samples.back()), TypicalJump(loop.samples));
    EXPECT_LT(Peak(loop.samples), 0.9f);
  }
  Samples shots[] = {EffectSounds::BlowOff(), EffectSounds::GearChange(), EffectSounds::Impact(),
                     EffectSounds::CountdownCall(0), EffectSounds::CountdownCall(2)};
  for (const Samples& shot : shots) {
    EXPECT_FLOAT_EQ(shot.front(), 0.0f);
    EXPECT_FLOAT_EQ(shot.back(), 0.0f);
    EXPECT_LT(Peak(shot), 0.9f);
  }
  // The squeal's howl sits in the band where rubber squeals.
  Samples squeal = EffectSounds::TyreSqueal();
  EXPECT_GT(PowerAt(squeal, 860.0, EffectSounds::rate), 10.0 * PowerAt(squeal, 300.0, EffectSounds::rate));
  // "Go" is an octave above the two calls before it.
  Samples ready = EffectSounds::CountdownCall(0), go = EffectSounds::CountdownCall(2);
  EXPECT_GT(PowerAt(ready, 880.0, EffectSounds::rate), 10.0 * PowerAt(ready, 1760.0, EffectSounds::rate));
  EXPECT_GT(PowerAt(go, 1760.0, EffectSounds::rate), 10.0 * PowerAt(go, 880.0, EffectSounds::rate));
}

TEST(InterfaceSounds, AreShortSilentAtTheirEndsAndEachSoundsWhereItShould) {
  // Where each sound's energy lies: a band it is strong in and one it is weak in.
  struct Row {
    const char* clip;
    double seconds, strong, weak;
  } rows[] = {{"click", 0.06, 1850.0, 300.0},   {"back", 0.15, 1400.0, 300.0},    {"move", 0.04, 1250.0, 4000.0},
              {"denied", 0.35, 196.0, 3000.0},  {"purchase", 0.8, 1568.0, 400.0}, {"upgrade", 0.85, 1318.5, 250.0},
              {"paint", 0.55, 5500.0, 500.0},   {"reward", 0.85, 2093.0, 500.0}};
  std::vector<InterfaceSounds::Named> sounds = InterfaceSounds::All();
  ASSERT_EQ(sounds.size(), std::size(rows));
  for (size_t i = 0; i < sounds.size(); ++i) {
    const Row& row = rows[i];
    const Samples& s = sounds[i].samples;
    SCOPED_TRACE(row.clip);
    EXPECT_EQ(sounds[i].clip, row.clip);
    EXPECT_LE(static_cast<double>(s.size()) / InterfaceSounds::rate, row.seconds);
    EXPECT_FLOAT_EQ(s.front(), 0.0f);
    EXPECT_FLOAT_EQ(s.back(), 0.0f);
    EXPECT_LT(Peak(s), 0.7f);
    EXPECT_GT(Peak(s), 0.2f);
    EXPECT_GT(PowerAt(s, row.strong, InterfaceSounds::rate), 10.0 * PowerAt(s, row.weak, InterfaceSounds::rate));
  }
}

TEST(OggWriter, TheGameReadsBackWhatWasWritten) {
  Samples tone(44100);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 440.0 * i / 44100.0));
  std::vector<uint8_t> bytes = OggWriter::Encode(tone, 1, 44100);
  std::shared_ptr<engine::AudioClip> clip = engine::AudioClip::Decode(bytes, "tone");
  EXPECT_EQ(clip->Frames(), 44100);
  EXPECT_EQ(clip->Channels(), 1);
  Samples back;
  for (int16_t s : clip->Samples()) back.push_back(s / 32768.0f);
  EXPECT_NEAR(Peak(back), 0.5f, 0.03f);
  EXPECT_GT(PowerAt(back, 440.0, 44100), 100.0 * PowerAt(back, 620.0, 44100));
  EXPECT_EQ(OggWriter::Encode(tone, 1, 44100), bytes) << "the same samples give the same bytes";
  EXPECT_THROW(OggWriter::Encode(tone, 3, 44100), OggError);
}

TEST(AudioContent, APartWritesTheSameFilesOnEveryRun) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / ("vk_audio_" + std::to_string(::getpid()));
  std::vector<std::filesystem::path> first = AudioContent::Generate(folder / "a", "effects");
  std::vector<std::filesystem::path> second = AudioContent::Generate(folder / "b", "effects");
  ASSERT_EQ(first.size(), 10u);
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(engine::FileSystem::ReadBytes(first[i]), engine::FileSystem::ReadBytes(second[i])) << first[i];
  }
  EXPECT_EQ(first[0].filename(), "drift.ogg");
  EXPECT_THROW(AudioContent::Generate(folder / "c", "nonsense"), std::invalid_argument);
  std::filesystem::remove_all(folder);
}

TEST(Composer, RacePiecesLastTwoToThreeMinutesAndBuildUp) {
  const std::vector<MusicStyle>& styles = Composer::Styles();
  ASSERT_GE(styles.size(), 5u);
  EXPECT_EQ(styles[0].clip, "music_menu");
  for (const MusicStyle& style : styles) {
    SCOPED_TRACE(style.clip);
    Score score = Composer::Compose(style);
    EXPECT_GE(score.seconds, 120.0);
    EXPECT_LE(score.seconds, 180.0);
    // Notes per 8-bar stretch: the opening is sparse, the densest part comes later.
    double bar = 4.0 * 60.0 / style.bpm;
    std::vector<int> perStretch(static_cast<size_t>(score.seconds / (8 * bar)) + 1, 0);
    std::map<int, int> perChannel;
    for (const Score::Note& note : score.notes) {
      ++perStretch[static_cast<size_t>(note.start / (8 * bar))];
      ++perChannel[note.channel];
    }
    EXPECT_LT(perStretch[0] * 2, *std::max_element(perStretch.begin(), perStretch.end()));
    EXPECT_GE(perChannel.size(), 5u) << "pad, bass, arpeggio, lead, keys or drums";
    EXPECT_EQ(Composer::Compose(style).notes.size(), score.notes.size()) << "the seed fixes every note";
  }
}

TEST(Score, RendersWithTheGeneralMidiBankWithoutClipping) {
  Score score = Composer::NewRecordJingle();
  Samples stereo = score.Render(Score::DefaultSoundFont());
  EXPECT_EQ(stereo.size() % 2, 0u);
  EXPECT_NEAR(Peak(stereo), 0.89f, 1e-3);
  EXPECT_EQ(stereo, score.Render(Score::DefaultSoundFont())) << "rendering is deterministic";
  EXPECT_THROW(score.Render("/nonexistent.sf2"), ScoreError);
}

TEST(Score, EvenOutLiftsAQuietOpeningButKeepsTheBuild) {
  // Ten seconds of soft piano, then ten of loud chords.
  Score score;
  score.seconds = 20.0;
  for (int beat = 0; beat < 40; ++beat) {
    double at = beat * 0.5;
    bool loud = at >= 10.0;
    for (int key : {60, 64, 67}) score.Add(0, at, 0.45, key, loud ? 120 : 25);
    if (loud) score.Add(0, at, 0.45, 48, 120);
  }
  auto ratio = [&](bool evenOut) {
    score.evenOut = evenOut;
    Samples stereo = score.Render(Score::DefaultSoundFont());
    const size_t half = static_cast<size_t>(10.0 * Score::rate) * 2;
    Samples quiet(stereo.begin() + Score::rate, stereo.begin() + static_cast<std::ptrdiff_t>(half) - Score::rate);
    Samples loud(stereo.begin() + static_cast<std::ptrdiff_t>(half) + Score::rate,
                 stereo.begin() + static_cast<std::ptrdiff_t>(2 * half) - Score::rate);
    return Rms(loud) / Rms(quiet);
  };
  double plain = ratio(false), even = ratio(true);
  EXPECT_GT(plain, 4.0) << "the fixture has a quiet opening";
  EXPECT_LT(even, plain * 0.7) << "the opening is lifted";
  EXPECT_GT(even, 1.5) << "the loud part stays louder";
}

TEST(Score, VoicesWithAnOffsetComeOutCentred) {
  // The bank's warm pad and saw lead sit off centre when rendered as they are.
  for (int program : {89, 81}) {
    SCOPED_TRACE(program);
    Score score;
    score.channels[0].program = program;
    score.seconds = 3.0;
    score.Add(0, 0.0, 2.5, 48, 100);
    Samples stereo = score.Render(Score::DefaultSoundFont());
    double mean = 0.0;
    for (float x : stereo) mean += x;
    mean /= static_cast<double>(stereo.size());
    EXPECT_LT(std::abs(mean), 0.002);
    EXPECT_GT(Rms(stereo), 0.1f) << "the note still sounds";
  }
}

}  // namespace
}  // namespace vk::content::audio

// --audio-out: a headless run of the game plays its menu music into a WAV file in real time.

#include <gtest/gtest.h>

#include <chrono>
#include <numbers>

#include "content/audio/composer.h"
#include "content/audio/ogg_writer.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/platform/file_system.h"
#include "game/audio/sound_bank.h"
#include "game/config/game_app.h"
#include "game/config/run_options.h"
#include "tests/engine/audio/temp_folder.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

// The run is wired as the game wires it; the unwiring forgets the bank's folder and clips.
class AudioOutRun : public testing::WiredApp {};

TEST_F(AudioOutRun, AHeadlessRunWritesItsMusicToAWaveFileInRealTime) {
  engine::testing::AudioTempFolder folder;
  // A menu piece of our own: a 330 Hz tone, so the file shows that the music went through.
  std::vector<float> tone(44100 * 2);
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 330.0 * i / 44100.0));
  content::audio::OggWriter::Write(folder.Path() / "audio" / "music_menu.ogg", tone, 1, 44100);
  SoundBank::SetFolder(folder.Path() / "audio");
  std::filesystem::path out = folder.Path() / "run.wav";
  RunOptions options = RunOptions::Parse({"--headless", "--frames", "45", "--frame-time", "0.02", "--audio-out", out.string()});
  auto started = std::chrono::steady_clock::now();
  {
    GameApp app(nullptr, options);
    app.Boot();
    app.Run();
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  EXPECT_GE(seconds, 0.85) << "45 frames of 20 ms take their time";
  std::shared_ptr<engine::AudioClip> recording = engine::WavReader::Read(engine::FileSystem::ReadBytes(out), "run");
  EXPECT_EQ(recording->Frequency(), 48000);
  EXPECT_EQ(recording->Channels(), 1);
  EXPECT_GT(recording->Length(), 0.6f);
  // Zero crossings over the loud part: the tone's pitch.
  const std::vector<int16_t>& s = recording->Samples();
  size_t first = 0, last = 0, crossings = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    if (std::abs(s[i]) > 2000) {
      if (first == 0) first = i;
      last = i;
    }
  }
  ASSERT_GT(last, first + 4800) << "the music was heard";
  for (size_t i = first + 1; i <= last; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
  EXPECT_NEAR(crossings / 2.0 / ((last - first) / 48000.0), 330.0, 10.0);
}

TEST(AudioOut, NeedsAHeadlessRun) {
  EXPECT_THROW(RunOptions::Parse({"--audio-out", "x.wav"}), RunOptionsError);
  EXPECT_THROW(RunOptions::Parse({"--headless", "--audio-out", "a.wav", "--audio-out", "b.wav"}), RunOptionsError);
}

}  // namespace
}  // namespace vk::game

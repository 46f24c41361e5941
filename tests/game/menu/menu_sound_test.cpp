// The menu heard through the wave-file output: the keys moving the selection tick with the Move sound,
// and going back a window plays the Back sound, in that order. Each sound here is a tone of its own
// pitch, so the recording tells them apart.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <numbers>

#include "content/audio/ogg_writer.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/wav_reader.h"
#include "engine/platform/file_system.h"
#include "game/audio/sound_bank.h"
#include "menu_fixture.h"

namespace vk::game::testing {
namespace {

void WriteTone(const std::filesystem::path& file, double hertz) {
  std::vector<float> tone(44100 / 6);  // a sixth of a second
  for (size_t i = 0; i < tone.size(); ++i) {
    tone[i] = 0.6f * static_cast<float>(std::sin(2.0 * std::numbers::pi * hertz * static_cast<double>(i) / 44100.0));
  }
  content::audio::OggWriter::Write(file, tone, 1, 44100);
}

struct Burst {
  size_t first = 0;
  size_t last = 0;
  double hertz = 0.0;
};

// The loud stretches of a recording (apart by at least a tenth of a second) with the pitch of each.
std::vector<Burst> Bursts(const std::vector<int16_t>& s, int rate) {
  std::vector<Burst> bursts;
  const size_t gap = static_cast<size_t>(rate / 10);
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) < 2000) continue;
    if (bursts.empty() || i > bursts.back().last + gap) bursts.push_back({i, i, 0.0});
    bursts.back().last = i;
  }
  for (Burst& b : bursts) {
    size_t crossings = 0;
    for (size_t i = b.first + 1; i <= b.last; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    double seconds = static_cast<double>(b.last - b.first) / rate;
    b.hertz = seconds > 0.0 ? crossings / 2.0 / seconds : 0.0;
  }
  return bursts;
}

TEST_F(MenuTest, TheKeysMovingTheSelectionPlayTheMoveSoundAndGoingBackTheBackSound) {
  ReturningPlayer();
  std::filesystem::path audio = folder.Path() / "audio";
  std::filesystem::create_directories(audio);
  WriteTone(audio / "move.ogg", 440.0);
  WriteTone(audio / "back.ogg", 1320.0);
  SoundBank::SetFolder(audio);  // no music and no click: only these two can be heard
  std::filesystem::path script = folder.Path() / "script.jsonl";
  std::ofstream(script) << R"(# down to the highscores, open their map list, back to the main window
{"frame": 10, "key": "Down"}
{"frame": 30, "key": "Return"}
{"frame": 50, "key": "Escape"}
)";
  std::filesystem::path out = folder.Path() / "menu.wav";
  RunOptions options = RunOptions::Parse({"--headless", "--frames", "75", "--frame-time", "0.02", "--script",
                                          script.string(), "--audio-out", out.string()});
  {
    GameApp game(&wiring->Services(), options);
    game.UseMainMenu();
    game.Boot();
    game.Run();
  }
  std::shared_ptr<engine::AudioClip> recording = engine::WavReader::Read(engine::FileSystem::ReadBytes(out), "menu");
  std::vector<Burst> bursts = Bursts(recording->Samples(), recording->Frequency());
  ASSERT_EQ(bursts.size(), 2u) << "one move and one back";
  EXPECT_NEAR(bursts[0].hertz, 440.0, 20.0);
  EXPECT_NEAR(bursts[1].hertz, 1320.0, 40.0);
  // Twenty frames of 20 ms lie between the two keys, so the back sound is its own later event. The wave
  // output runs on the wall clock: a loaded machine that falls behind stretches the gap, never shortens it.
  double apart = static_cast<double>(bursts[1].first - bursts[0].first) / recording->Frequency();
  EXPECT_GT(apart, 0.55);
}

}  // namespace
}  // namespace vk::game::testing

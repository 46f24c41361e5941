// Sources played through a real audio output: OpenAL Soft's wave-file writer, whose file is read back
// and listened to.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <numbers>
#include <thread>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/wav_reader.h"
#include "engine/platform/file_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "tests/engine/audio/temp_folder.h"
#include "tests/engine/audio/tone.h"

namespace vk::engine {
namespace {

using testing::Heard;
using testing::Listen;
using testing::Sine;
using namespace std::chrono_literals;

// The device, the clips and the measurements share this rate, so sample counts in the recording
// convert directly to seconds.
constexpr int kRate = 48000;

// OpenAL Soft reads its settings once per process, at the first call, so the output file is fixed for
// the whole run; every device opened truncates it.
class WaveFile {
 public:
  // Has to be called before the first AudioSystem is made, because the constructor sets the
  // environment OpenAL Soft reads. The static is built on the first call, and its folder stays
  // until the process exits.
  static const std::filesystem::path& Output() {
    static WaveFile file;
    return file.output;
  }

 private:
  WaveFile() : output(folder.Path() / "out.wav") {
    std::filesystem::path config = folder.Path() / "alsoft.conf";
    // Mono 16-bit at a fixed rate, with nothing that reshapes the signal.
    std::ofstream(config) << "[general]\nchannels = mono\nfrequency = " << kRate
                          << "\nsample-type = int16\ndither = false\noutput-limiter = false\nhrtf = false\n"
                          << "[wave]\nfile = " << output.string() << "\n";
    ::setenv("ALSOFT_CONF", config.c_str(), 1);
    ::setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  // Declared before the output path, which is built from it: members are initialised in this
  // order.
  testing::AudioTempFolder folder;
  std::filesystem::path output;
};

// Checks before it sleeps, so a condition that already holds returns at once; false means the
// limit ran out. It runs no frames, so the condition has to come true through the device's own
// progress.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds limit = 5000ms) {
  auto until = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(5ms);
  }
  return true;
}

class WaveOutput : public ::testing::Test {
 protected:
  // Opens the output, lets `play` drive a source on it, closes the output and returns what it wrote.
  std::shared_ptr<AudioClip> Record(const std::function<void(AudioSource&)>& play) {
    const std::filesystem::path& output = WaveFile::Output();
    {
      // The inner block closes the output before the file is read: the writer completes the WAV
      // header only on closing.
      AudioSystem audio;
      AudioSource& source = GameObject::Create("speaker").AddComponent<AudioSource>();
      play(source);
      // The source is destroyed, and a frame run, while the output is still open, so it does not
      // outlive the device it played on.
      Destroy(source.gameObject());
      runtime.Frame(0.02f);
    }
    std::shared_ptr<AudioClip> recording = WavReader::Read(FileSystem::ReadBytes(output), "recording");
    EXPECT_EQ(recording->Frequency(), kRate);
    EXPECT_EQ(recording->Channels(), 1);
    return recording;
  }

  // A failed ASSERT leaves only this function, so Record still closes the output and returns what
  // was written.
  static void PlayToTheEnd(AudioSource& source) {
    source.Play();
    ASSERT_TRUE(source.IsPlaying());
    ASSERT_TRUE(WaitFor([&source] { return !source.IsPlaying(); })) << "the sound never ended";
  }

  Runtime runtime;
};

// At pitch 2 the 440 Hz tone must be heard at 880 Hz and its 0.4 s must shrink to 0.2 s.
TEST_F(WaveOutput, PitchTwoSoundsAnOctaveHigherForHalfTheTime) {
  std::shared_ptr<AudioClip> clip = Sine(440.0, 0.4, kRate);
  for (float pitch : {1.0f, 2.0f}) {
    SCOPED_TRACE(pitch);
    std::shared_ptr<AudioClip> recording = Record([&](AudioSource& source) {
      source.SetClip(clip);
      source.SetPitch(pitch);
      PlayToTheEnd(source);
    });
    Heard heard = Listen(recording->Samples(), kRate);
    ASSERT_TRUE(heard.any) << "nothing was played";
    EXPECT_NEAR(heard.frequency, 440.0 * pitch, 440.0 * pitch * 0.02);
    EXPECT_NEAR(heard.seconds, 0.4 / pitch, 0.01);
  }
}

TEST_F(WaveOutput, ALoopingClipKeepsSoundingPastItsLength) {
  // 100 whole periods, so the loop joins without a click.
  std::shared_ptr<AudioClip> clip = Sine(1000.0, 0.1, kRate);
  std::shared_ptr<AudioClip> recording = Record([&](AudioSource& source) {
    source.SetClip(clip);
    source.SetLoop(true);
    source.Play();
    // Half a second is five passes of the clip. The check below asks for only 0.35 s, which leaves
    // room for a slow start of the device.
    std::this_thread::sleep_for(500ms);
    EXPECT_TRUE(source.IsPlaying());
    source.Stop();
  });
  const std::vector<int16_t>& samples = recording->Samples();
  Heard heard = Listen(samples, kRate);
  ASSERT_TRUE(heard.any);
  EXPECT_GT(heard.seconds, 0.35) << "the clip is 0.1 s long";
  EXPECT_NEAR(heard.frequency, 1000.0, 20.0);
  size_t quiet = 0, longestQuiet = 0;
  for (size_t i = heard.start; i < heard.end; ++i) {
    // Counts quiet samples in a row and starts again at each loud one; a steady sine is quiet only
    // for a moment around its zero crossings.
    quiet = std::abs(samples[i]) <= 300 ? quiet + 1 : 0;
    longestQuiet = std::max(longestQuiet, quiet);
  }
  // 48000 / 1000 = 48 samples, one period of the tone.
  EXPECT_LT(longestQuiet, static_cast<size_t>(kRate / 1000)) << "the loop has a gap";
}

TEST_F(WaveOutput, VolumeScalesTheAmplitude) {
  std::shared_ptr<AudioClip> clip = Sine(700.0, 0.1, kRate, 0.8);
  // Makes a new recording for each volume. The peak is taken before the next call, which
  // overwrites the file.
  auto peakAt = [&](float volume) {
    return Listen(Record([&](AudioSource& source) {
                    source.SetClip(clip);
                    source.SetVolume(volume);
                    PlayToTheEnd(source);
                  })->Samples(),
                  kRate)
        .peak;
  };
  int full = peakAt(1.0f);
  int half = peakAt(0.5f);
  EXPECT_NEAR(full, 0.8 * 32767, 0.05 * 32767);
  EXPECT_NEAR(static_cast<double>(half) / full, 0.5, 0.03);
}

// The loud samples show that nothing is lost or repeated across the pause, and the windows show
// that the pause itself is silent.
TEST_F(WaveOutput, PauseHoldsTheSoundAndResumeGoesOnWhereItStopped) {
  std::shared_ptr<AudioClip> clip = Sine(500.0, 0.3, kRate);
  std::shared_ptr<AudioClip> recording = Record([&](AudioSource& source) {
    source.SetClip(clip);
    source.Play();
    std::this_thread::sleep_for(100ms);
    source.Pause();
    EXPECT_TRUE(source.IsPaused());
    EXPECT_FALSE(source.IsPlaying());
    std::this_thread::sleep_for(250ms);
    source.Resume();
    ASSERT_TRUE(WaitFor([&source] { return !source.IsPlaying(); }));
  });
  // How long it sounded: the samples above the threshold, less the share of a sine that lies below it
  // near its zero crossings. And, in windows of 5 ms, the longest silence in between.
  const std::vector<int16_t>& samples = recording->Samples();
  // A sine lies below a fraction k of its amplitude for 2 / pi * asin(k) of the time. Here k is
  // 300 / 16383.5, which makes about 1.2 percent.
  const double belowThreshold = 2.0 / std::numbers::pi * std::asin(300.0 / (0.5 * 32767));
  size_t loudSamples = static_cast<size_t>(std::count_if(samples.begin(), samples.end(), [](int16_t s) {
    return std::abs(s) > 300;
  }));
  // 0.3 s is 14400 samples, of which about 14230 are loud; the division makes up for the rest.
  // Going back on resume would add to the sum, skipping ahead would take from it.
  EXPECT_NEAR(loudSamples / (1.0 - belowThreshold) / kRate, 0.3, 0.01) << "every part of the clip sounds once";
  // 240 samples hold two and a half periods of the 500 Hz tone, so a window within the sound
  // cannot pass for silence.
  constexpr size_t window = kRate / 200;
  std::vector<bool> loud;
  for (size_t at = 0; at + window <= samples.size(); at += window) {
    bool any = false;
    for (size_t i = at; i < at + window; ++i) any = any || std::abs(samples[i]) > 300;
    loud.push_back(any);
  }
  auto first = std::find(loud.begin(), loud.end(), true);
  // base() turns the reverse hit into the position after the last loud window. If none is loud,
  // first is the end and last the beginning, and the assertion below fails.
  auto last = std::find(loud.rbegin(), loud.rend(), true).base();
  ASSERT_TRUE(first < last);
  size_t gap = 0, longestGap = 0;
  for (auto it = first; it != last; ++it) {
    gap = *it ? 0 : gap + 1;
    longestGap = std::max(longestGap, gap);
  }
  // The pause lasts 0.25 s; the lower bound allows for timing slack in the device and the sleeps.
  EXPECT_GT(longestGap * 0.005, 0.15) << "the pause is silent";
}

// Two amplitudes of 0.3 add up to 0.6 at most, so the mix does not clip, which would add
// frequencies of its own.
TEST_F(WaveOutput, OneShotsSoundTogether) {
  std::shared_ptr<AudioClip> low = Sine(600.0, 0.2, kRate, 0.3);
  std::shared_ptr<AudioClip> high = Sine(1500.0, 0.2, kRate, 0.3);
  std::shared_ptr<AudioClip> recording = Record([&](AudioSource& source) {
    source.PlayOneShot(low);
    source.PlayOneShot(high);
    EXPECT_EQ(source.OneShotCount(), 2u);
    ASSERT_TRUE(WaitFor([&source] { return source.OneShotCount() == 0; }));
  });
  Heard heard = Listen(recording->Samples(), kRate);
  ASSERT_TRUE(heard.any);
  std::span<const int16_t> sound(recording->Samples().data() + heard.start, heard.end - heard.start);
  // 1000 Hz belongs to neither tone, so its power serves as the background both have to exceed a
  // hundredfold.
  double off = testing::PowerAt(sound, 1000.0, kRate);
  EXPECT_GT(testing::PowerAt(sound, 600.0, kRate), 100 * off);
  EXPECT_GT(testing::PowerAt(sound, 1500.0, kRate), 100 * off);
  EXPECT_NEAR(heard.seconds, 0.2, 0.02) << "they play at the same time, not one after the other";
}

TEST_F(WaveOutput, SourcesCarryOnSilentlyWhenTheOutputCloses) {
  // This test does not go through Record, so it sets up the output file itself before opening the
  // device.
  WaveFile::Output();
  std::shared_ptr<AudioClip> clip = Sine(440.0, 1.0, kRate);
  // Made before the output opens and kept after it closes, so the same source moves from the
  // device to the frame clock.
  AudioSource& source = GameObject::Create("speaker").AddComponent<AudioSource>();
  source.SetClip(clip);
  source.SetLoop(true);
  {
    AudioSystem audio;
    source.Play();
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_TRUE(source.IsPlaying());
  float closedAt = source.PlaybackPosition();
  EXPECT_GT(closedAt, 0.05f);
  for (int i = 0; i < 10; ++i) runtime.Frame(0.02f);
  // Ten frames of 0.02 s advance it by 0.2 s from where the device left off. The 1 s loop does not
  // wrap in that time, so plain addition holds.
  EXPECT_NEAR(source.PlaybackPosition(), closedAt + 0.2f, 1e-3f);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
}

}  // namespace
}  // namespace vk::engine

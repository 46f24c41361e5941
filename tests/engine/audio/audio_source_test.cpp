// Sources without an audio device: the headless run. They keep time on the frame clock, so playing,
// pausing and ending read as they would with sound.

#include "engine/audio/audio_source.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template.h"

namespace vk::engine {
namespace {

// The samples are zeros because nothing hears them; only the length counts, so a low rate will do.
// Silence(0.4) holds 0.4 * 1000 = 400 mono samples.
std::shared_ptr<AudioClip> Silence(double seconds, int rate = 1000) {
  return std::make_shared<AudioClip>("clip", std::vector<int16_t>(static_cast<size_t>(seconds * rate)), 1, rate);
}

class HeadlessAudio : public ::testing::Test {
 protected:
  // A fatal assertion in SetUp makes gtest skip the test body, so no test measures frame time
  // against a device that keeps its own.
  void SetUp() override { ASSERT_EQ(AudioSystem::Current(), nullptr) << "these tests run without a device"; }
  // Frames of 0.02 s of real time.
  void Run(double seconds) {
    // Adding 0.5 rounds to the nearest whole frame: a quotient such as 0.24 / 0.02 may come out
    // just under 12, and the cast alone would then drop a frame.
    for (int i = 0; i < static_cast<int>(seconds / 0.02 + 0.5); ++i) runtime.Frame(0.02f);
  }
  // The object's name matters to the log check further down, which looks for "speaker".
  AudioSource& MakeSource(std::shared_ptr<AudioClip> clip) {
    AudioSource& source = GameObject::Create("speaker").AddComponent<AudioSource>();
    source.SetClip(std::move(clip));
    return source;
  }

  Runtime runtime;
};

// Each end is bracketed by one frame on either side: at pitch 2 the 1 s clip is over after 0.5 s,
// so it must still play at 0.48 s and have stopped at 0.52 s.
TEST_F(HeadlessAudio, ASoundLastsItsLengthDividedByItsPitchUnlessItLoops) {
  struct Case {
    const char* comment;
    float pitch;
    bool loop;
    double playingAt;  // seconds after Play
    double overAt;     // when it has stopped by itself; < 0 for never
  };
  const Case cases[] = {
      {"pitch 1 lasts the clip", 1.0f, false, 0.98, 1.02},
      {"pitch 2 lasts half", 2.0f, false, 0.48, 0.52},
      {"pitch 0.5 lasts twice", 0.5f, false, 1.98, 2.02},
      {"a loop goes on", 1.0f, true, 3.5, -1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    AudioSource& source = MakeSource(Silence(1.0));
    source.SetPitch(c.pitch);
    source.SetLoop(c.loop);
    source.Play();
    // The cases share one runtime, whose clock has moved on in earlier cases, so times are taken
    // relative to this start.
    double started = Time::UnscaledNow();
    Run(c.playingAt);
    EXPECT_TRUE(source.IsPlaying());
    if (c.overAt >= 0) {
      // Only the remainder is run: from 0.98 s to 1.02 s that is 0.04 s, or two frames.
      Run(c.overAt - (Time::UnscaledNow() - started));
      EXPECT_FALSE(source.IsPlaying());
      EXPECT_FLOAT_EQ(source.PlaybackPosition(), 0.0f);
    } else {
      // After 3.5 s the 1 s clip has gone round three times and stands at 0.5 s; the tolerance
      // covers one frame and a half.
      EXPECT_NEAR(source.PlaybackPosition(), 0.5, 0.03) << "a loop wraps round to the start";
    }
    source.Stop();
  }
}

// Half the clip goes by at pitch 1, and the other half needs 0.25 s at pitch 2. After 0.24 s the
// place is 0.5 + 0.24 * 2 = 0.98, and two more frames pass the end.
TEST_F(HeadlessAudio, ANewPitchCountsFromWhenItIsSet) {
  AudioSource& source = MakeSource(Silence(1.0));
  source.Play();
  Run(0.5);
  source.SetPitch(2.0f);
  // Setting the pitch must not move the place. Applying the new pitch to all the time since Play
  // would give 0.5 * 2 = 1.0, the end of the clip.
  EXPECT_NEAR(source.PlaybackPosition(), 0.5, 1e-4);
  Run(0.24);
  EXPECT_TRUE(source.IsPlaying());
  EXPECT_NEAR(source.PlaybackPosition(), 0.98, 1e-3);
  Run(0.04);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(HeadlessAudio, PauseKeepsThePlaceAndResumeGoesOnFromIt) {
  AudioSource& source = MakeSource(Silence(0.5));
  source.Play();
  Run(0.2);
  source.Pause();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_TRUE(source.IsPaused());
  // Twice the clip's length goes by here, so a source that kept counting while paused would be
  // over.
  Run(1.0);
  EXPECT_NEAR(source.PlaybackPosition(), 0.2, 1e-4);
  source.Resume();
  EXPECT_TRUE(source.IsPlaying());
  Run(0.28);
  EXPECT_TRUE(source.IsPlaying());
  Run(0.04);
  EXPECT_FALSE(source.IsPlaying());

  source.Resume();
  EXPECT_FALSE(source.IsPlaying()) << "resuming a sound that is over does not restart it";
  source.Pause();
  EXPECT_FALSE(source.IsPaused()) << "only a playing sound pauses";
}

TEST_F(HeadlessAudio, StopAndPlayStartAgainFromTheBeginning) {
  AudioSource& source = MakeSource(Silence(1.0));
  source.Play();
  Run(0.4);
  source.Stop();
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_FLOAT_EQ(source.PlaybackPosition(), 0.0f);
  source.Play();
  Run(0.2);
  EXPECT_NEAR(source.PlaybackPosition(), 0.2, 1e-4);
  // Play on a source that is already playing starts it again rather than being ignored.
  source.Play();
  EXPECT_FLOAT_EQ(source.PlaybackPosition(), 0.0f);
}

TEST_F(HeadlessAudio, TheGamesPauseDoesNotHoldTheSoundBack) {
  // The game pauses by stopping its clock; sounds it wants held it pauses itself.
  AudioSource& source = MakeSource(Silence(0.5));
  source.Play();
  Time::SetTimeScale(0.0f);
  // These frames carry 0.6 s of real time but no scaled time, so the 0.5 s clip can only end if
  // the source follows the unscaled clock.
  Run(0.6);
  Time::SetTimeScale(1.0f);
  EXPECT_FALSE(source.IsPlaying());
}

TEST_F(HeadlessAudio, ChangingTheClipStopsTheSound) {
  AudioSource& source = MakeSource(Silence(1.0));
  source.Play();
  source.SetClip(Silence(2.0));
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  // 1.5 s is past the first clip's end but within the second's 2 s, which shows that the new
  // length is the one in use.
  Run(1.5);
  EXPECT_TRUE(source.IsPlaying());
  source.SetClip(nullptr);
  source.Play();
  EXPECT_FALSE(source.IsPlaying()) << "without a clip nothing plays";
}

// Volume is clamped to 0..1 and a negative pitch to 0. Pitch 0 is a valid setting: the place never
// advances, so a 1 s clip is still playing after 5 s.
TEST_F(HeadlessAudio, SettingsAreKeptInRange) {
  AudioSource& source = MakeSource(Silence(1.0));
  source.SetVolume(1.5f);
  EXPECT_FLOAT_EQ(source.Volume(), 1.0f);
  source.SetVolume(-1.0f);
  EXPECT_FLOAT_EQ(source.Volume(), 0.0f);
  source.SetPitch(-2.0f);
  EXPECT_FLOAT_EQ(source.Pitch(), 0.0f);
  source.Play();
  Run(5.0);
  EXPECT_TRUE(source.IsPlaying()) << "at pitch 0 the sound stands still";
}

// Disabling the component and deactivating its object both stop playback, and Play is refused in
// either state. The two refused calls account for the two log lines expected at the end.
TEST_F(HeadlessAudio, DisabledSourcesDoNotPlayAndDisablingStopsThem) {
  std::vector<std::string> lines;
  Log::SetSink([&lines](LogLevel, std::string_view line) { lines.emplace_back(line); });
  AudioSource& source = MakeSource(Silence(1.0));
  source.Play();
  source.PlayOneShot(Silence(1.0));
  source.SetEnabled(false);
  EXPECT_FALSE(source.IsPlaying());
  EXPECT_EQ(source.OneShotCount(), 0u);
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  source.SetEnabled(true);
  source.gameObject().SetActive(false);
  EXPECT_FALSE(source.IsPlaying());
  source.Play();
  EXPECT_FALSE(source.IsPlaying());
  // The sink refers to the local vector, so it is taken out before the ASSERT below can leave the
  // function.
  Log::SetSink({});
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("speaker"), std::string::npos);
}

// The source's pitch applies to its one-shots too: 0.4 s clips last 0.2 s. The first ends at 0.2 s
// and the second, started at 0.1 s, at 0.3 s, so the checks at 0.22 s and 0.32 s find one and
// none.
TEST_F(HeadlessAudio, OneShotsOverlapAndGoAwayWhenTheyEnd) {
  AudioSource& source = MakeSource(Silence(1.0));
  source.SetPitch(2.0f);
  source.PlayOneShot(Silence(0.4));
  Run(0.1);
  source.PlayOneShot(Silence(0.4));
  EXPECT_EQ(source.OneShotCount(), 2u);
  EXPECT_FALSE(source.IsPlaying()) << "one-shots are not the source's own sound";
  Run(0.12);  // at pitch 2 the first is over after 0.2 s
  EXPECT_EQ(source.OneShotCount(), 1u);
  Run(0.1);
  EXPECT_EQ(source.OneShotCount(), 0u);

  source.PlayOneShot(Silence(0.4));
  source.Pause();
  Run(1.0);
  EXPECT_EQ(source.OneShotCount(), 1u) << "pausing the source pauses its one-shots";
  source.Stop();
  EXPECT_EQ(source.OneShotCount(), 0u);
}

TEST_F(HeadlessAudio, InstantiateCopiesTheSettingsButNotThePlayback) {
  std::shared_ptr<AudioClip> clip = Silence(1.0);
  AudioSource& original = MakeSource(clip);
  original.SetLoop(true);
  original.SetPitch(1.25f);
  original.SetVolume(0.4f);
  original.Play();
  // The template is taken while the original is playing, so playback state carried into it would
  // show up in the copy.
  Template copyOf = Template::FromObject(original.gameObject());
  GameObject& copy = Instantiate(copyOf);
  AudioSource* source = copy.GetComponent<AudioSource>();
  ASSERT_NE(source, nullptr);
  // This compares pointers: the copy shares the original's clip instead of holding samples of its
  // own.
  EXPECT_EQ(source->Clip(), clip);
  EXPECT_TRUE(source->Loop());
  EXPECT_FLOAT_EQ(source->Pitch(), 1.25f);
  EXPECT_FLOAT_EQ(source->Volume(), 0.4f);
  EXPECT_FALSE(source->IsPlaying());
  source->Play();
  EXPECT_TRUE(source->IsPlaying());
  EXPECT_TRUE(original.IsPlaying());
}

}  // namespace
}  // namespace vk::engine

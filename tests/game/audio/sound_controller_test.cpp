// The music player and the short sounds: the menu piece, race pieces without repeats within a cycle, the
// music option, overlapping short sounds. Without an audio output, on the frame clock.

#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/scene/game_object.h"
#include "engine/core/time.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_event_data.h"
#include "game/audio/music.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_controller.h"
#include "game/audio/ui_sound.h"
#include "game/persistence/storage.h"
#include "game/progression/preference.h"
#include "game/ui/tile.h"
#include "tests/game/persistence/storage_fixture.h"

namespace vk::game {
namespace {

// The sample count is seconds times 8000 for one channel at 8000 samples a second, so 0.05 s gives
// 400 zeros. The clip has a true length, which lets the frame clock carry a source to its end
// without any sound output.
std::shared_ptr<engine::AudioClip> Silence(const std::string& name, float seconds) {
  return std::make_shared<engine::AudioClip>(name, std::vector<int16_t>(static_cast<size_t>(seconds * 8000.0f), 0), 1,
                                             8000);
}

// Each test starts with the menu piece playing on a player registered as the instance. The pointer
// doesn't own the player: it belongs to its game object, so it must not be followed once that
// object is destroyed.
class SoundControllerTest : public testing::StorageFixture {
 protected:
  void SetUp() override {
    StorageFixture::SetUp();
    // The folder doesn't exist, so no clip can come from the disk. The names the tests need are
    // put in the bank by hand.
    SoundBank::SetFolder("/nonexistent");
    SoundBank::Put("click", Silence("click", 0.05f));
    for (const char* name : {"countdown1", "countdown2", "countdown3", "new_record", "level_up", "back", "move", "denied",
                             "purchase", "upgrade", "paint", "reward"}) {
      // At 1 s these outlast the checks that count them, while the click ends after 0.05 s.
      SoundBank::Put(name, Silence(name, 1.0f));
    }
    player = &engine::GameObject::Create("App").AddComponent<SoundController>();
    SoundController::SetInstance(player);  // as the game does for the one on its application object
    Pieces(3);
  }
  // Replaces the whole set of pieces and goes back to the menu, so a test may call it again for
  // another count. A count of 3 gives race1, race2 and race3, each 2 s long.
  void Pieces(int count) {
    std::vector<SoundController::Piece> race;
    for (int i = 1; i <= count; ++i) race.push_back({"race" + std::to_string(i), Silence("race" + std::to_string(i), 2.0f)});
    player->SetMusic({"menu", Silence("menu", 2.0f)}, std::move(race));
    player->Play(SceneName::Menu);
  }

  // The clip names of the short sounds now sounding, in the order they started.
  std::vector<std::string> ShortClips() const {
    std::vector<std::string> names;
    engine::Transform& root = player->transform();
    for (int i = 0; i < root.ChildCount(); ++i) {
      engine::GameObject& child = root.GetChild(i).gameObject();
      auto* source = child.GetComponent<engine::AudioSource>();
      // The music source is ruled out by its address, so the list holds short sounds alone even if
      // the music plays on a child too. Sources that have stopped or hold no clip are passed over.
      if (source != nullptr && source != &player->MusicSource() && source->IsPlaying() && source->Clip()) {
        names.push_back(source->Clip()->Name());
      }
    }
    return names;
  }

  engine::Runtime runtime;
  SoundController* player = nullptr;
};

TEST_F(SoundControllerTest, IsTheGamesPlayerAndStartsWithTheMenuPiece) {
  EXPECT_EQ(SoundController::Instance(), player);
  EXPECT_EQ(player->CurrentPiece(), "menu");
  EXPECT_TRUE(player->MusicSource().IsPlaying());
  EXPECT_TRUE(player->MusicSource().Loop());
  engine::GameObject::Create("Other").AddComponent<SoundController>();
  EXPECT_EQ(SoundController::Instance(), player) << "a player made later does not take over";
  engine::Destroy(player->gameObject());
  // A frame runs before the check, so the test doesn't depend on the destroy taking effect at
  // once.
  runtime.Frame(0.02f);
  EXPECT_EQ(SoundController::Instance(), nullptr) << "the game's player clears itself when it goes";
}

TEST_F(SoundControllerTest, BackToTheMenuLeavesTheMenuPiecePlaying) {
  // Five frames of 0.1 s bring the 2 s clip to about 0.5 s, well short of its loop point.
  for (int i = 0; i < 5; ++i) runtime.Frame(0.1f);
  float at = player->MusicSource().PlaybackPosition();
  // Without some progress here, the check for "not restarted" would also pass on a piece that had
  // started over.
  ASSERT_GT(at, 0.4f);
  player->Play(SceneName::Menu);
  EXPECT_NEAR(player->MusicSource().PlaybackPosition(), at, 1e-4) << "not restarted";
  player->Play(SceneName::Game);
  EXPECT_NEAR(player->MusicSource().PlaybackPosition(), 0.0f, 1e-4);
  EXPECT_NE(player->CurrentPiece(), "menu");
}

TEST_F(SoundControllerTest, EveryRacePiecePlaysOnceBeforeAnyPlaysTwice) {
  for (int count : {1, 3, 5}) {
    for (uint32_t seed : {1u, 7u, 12345u}) {
      SCOPED_TRACE(::testing::Message() << count << " pieces, seed " << seed);
      Pieces(count);
      // A fixed seed makes the order of the pieces repeatable. It is set after the pieces are in
      // place and before the first race.
      player->Seed(seed);
      for (int cycle = 0; cycle < 4; ++cycle) {
        // A set drops repeated names, so it reaches the full count only if the races of one cycle
        // all had different pieces. With one piece the same name is right in each cycle.
        std::set<std::string> heard;
        for (int race = 0; race < count; ++race) {
          player->Play(SceneName::Game);
          heard.insert(player->CurrentPiece());
          // The menu between two races makes each one a fresh change of scene, as in play. The
          // counter must be back at 0 by the time the last race of the cycle has returned here,
          // not just when the next race starts.
          player->Play(SceneName::Menu);
        }
        EXPECT_EQ(heard.size(), static_cast<size_t>(count));
        EXPECT_EQ(player->AmountOfPlayedSongs(), 0) << "a used-up cycle starts again";
      }
    }
  }
}

TEST_F(SoundControllerTest, WithTheMusicOffScenesPlayNothingAndOnRestartsTheLastClip) {
  player->EnableMusic(false);
  EXPECT_FALSE(player->MusicSource().IsPlaying());
  player->Play(SceneName::Game);
  EXPECT_FALSE(player->MusicSource().IsPlaying());
  // The piece stays "menu" although the scene is now the race: a scene change with the music off
  // isn't kept for later, so switching on brings back the old clip.
  EXPECT_EQ(player->CurrentPiece(), "menu");
  EXPECT_EQ(player->AmountOfPlayedSongs(), 0) << "no piece of the cycle was used";
  player->EnableMusic(false);  // no change
  player->EnableMusic(true);
  EXPECT_TRUE(player->MusicSource().IsPlaying());
  EXPECT_EQ(player->MusicSource().Clip()->Name(), "menu");
}

TEST_F(SoundControllerTest, AStoredChoiceOfNoMusicKeepsTheStartSilentUntilSwitchedOn) {
  // The choice is set before the component is made, because the new player has to find it when it
  // starts.
  Preference::music = Preference::Music::Disabled;
  SoundController& quiet = engine::GameObject::Create("Quiet").AddComponent<SoundController>();
  EXPECT_FALSE(quiet.MusicEnabled());
  EXPECT_FALSE(quiet.MusicSource().IsPlaying());
  quiet.EnableMusic(true);
  EXPECT_TRUE(quiet.MusicSource().IsPlaying());
  // This player was never given the fixture's pieces, so the name is the controller's own and not
  // "menu".
  EXPECT_EQ(quiet.CurrentPiece(), "music_menu");
}

TEST_F(SoundControllerTest, TheMusicOptionIsStoredAndApplied) {
  // Option 0 is off and 1 is on. One call has to reach three places: the preference in memory, the
  // stored byte and the playing music.
  Music::OnChange(0);
  EXPECT_EQ(Preference::music, Preference::Music::Disabled);
  EXPECT_EQ(Storage::Get(ByteCell::Music), 0);
  EXPECT_FALSE(player->MusicEnabled());
  EXPECT_FALSE(player->MusicSource().IsPlaying());
  Music::OnChange(1);
  EXPECT_EQ(Storage::Get(ByteCell::Music), 1);
  EXPECT_TRUE(player->MusicSource().IsPlaying());
  Music::OnChange(7);  // not an option: ignored
  EXPECT_EQ(Storage::Get(ByteCell::Music), 1);
  EXPECT_TRUE(player->MusicEnabled());
}

TEST_F(SoundControllerTest, ShortSoundsOverlapOnCopiesThatGoAwayAfterTheirClip) {
  player->PlayClick();
  player->PlayClick();
  player->Play(Silence("jingle", 0.5f));
  EXPECT_EQ(player->ShortSoundsPlaying(), 3u);
  // The frames add up to 0.11 s: past the 0.05 s clicks, with about 0.39 s of the jingle left.
  runtime.Frame(0.1f);
  runtime.Frame(0.01f);
  EXPECT_EQ(player->ShortSoundsPlaying(), 1u) << "the clicks have sounded";
  // Real time: they go away under a paused race too.
  engine::Time::SetTimeScale(0.0f);
  // Another 0.6 s of real time covers the rest of the jingle. If the copies followed the scaled
  // time, the jingle would still count as sounding.
  for (int i = 0; i < 6; ++i) runtime.Frame(0.1f);
  // The time scale is global, so it is put back before the test ends.
  engine::Time::SetTimeScale(1.0f);
  EXPECT_EQ(player->ShortSoundsPlaying(), 0u);
  EXPECT_TRUE(player->MusicSource().IsPlaying()) << "short sounds leave the music alone";
}

TEST_F(SoundControllerTest, TheCountdownsCallsAndTheJinglesOverlapOnTheirOwnCopies) {
  // Steps 0 to 2 give three calls and step 3 adds nothing; with the two jingles that makes 5.
  for (int step : {0, 1, 2}) player->PlayCountdownCall(step);
  player->PlayCountdownCall(3);  // there is no fourth call
  player->PlayNewRecord();
  player->PlayLevelUp();
  EXPECT_EQ(player->ShortSoundsPlaying(), 5u);
}

TEST_F(SoundControllerTest, EachNamedInterfaceSoundPlaysItsOwnClip) {
  const UiSound sounds[] = {UiSound::Click,    UiSound::Back,  UiSound::Move,   UiSound::Denied,    UiSound::Purchase,
                            UiSound::Upgrade,  UiSound::Paint, UiSound::Reward, UiSound::NewRecord, UiSound::LevelUp};
  std::vector<std::string> expected;
  for (UiSound sound : sounds) {
    UiSounds::Play(sound);
    expected.push_back(UiSounds::ClipName(sound));
  }
  // No frame runs between the plays, so even the short click is still sounding. The comparison
  // checks the order as well as the names.
  EXPECT_EQ(ShortClips(), expected);
  // The list comparison would still match if two sounds had the same clip name; the set would then
  // come out smaller. Comparing with the count also fails if a new sound is missing from the array
  // above.
  EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()).size(), UiSounds::count) << "no two share a clip";
}

TEST_F(SoundControllerTest, AClickedImageOfAnyScreenSoundsTheClick) {
  engine::GameObject& button = engine::GameObject::Create("Button");
  button.AddComponent<engine::Image>();
  InteractiveImage& image = button.AddComponent<Tile>();
  engine::PointerEventData click;
  // The click goes in through the base type, so what is tested is the behaviour a tile shares with
  // other interactive images.
  image.OnPointerClick(click);
  EXPECT_EQ(ShortClips(), std::vector<std::string>{"click"});
}

TEST_F(SoundControllerTest, WithoutFilesTheSoundsAreMissingQuietly) {
  SoundBank::Reset();  // drops the clips the fixture put: a bank with no files is what is checked
  SoundBank::SetFolder("/nonexistent");
  EXPECT_EQ(SoundBank::Get("click"), nullptr);
  EXPECT_TRUE(SoundBank::Numbered("music_race").empty());
  // An empty pointer is what a failed lookup returns, so playing it must do nothing and leave no
  // copy behind.
  player->Play(std::shared_ptr<engine::AudioClip>());
  EXPECT_EQ(player->ShortSoundsPlaying(), 0u);
}

}  // namespace
}  // namespace vk::game

#pragma once
// The game's music and short interface sounds. Lives on the application object across every scene load:
// the menu has one piece, each race draws a piece at random without repeats until every piece has had its
// turn, and the player can switch the music off. Short sounds (clicks, the countdown's calls, jingles)
// play on throw-away copies of a prepared sound object, so several overlap.
//
// Clips come from the sound bank: music_menu, music_race1, music_race2, ..., countdown1 to 3 and the
// interface's named sounds (ui_sound.h: screens call UiSounds::Play, which comes here). Long pieces are
// read only when an audio output exists; a run without one (headless) plays short silent stand-ins
// named after the pieces, so the choice of music reads the same and nothing slow is decoded.

#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/weak_handle.h"
#include "game/audio/ui_sound.h"
#include "game/config/scene_name.h"

namespace vk::engine {
class AudioClip;
class AudioSource;
class GameObject;
}  // namespace vk::engine

namespace vk::game {

class SoundController : public engine::Behaviour<SoundController> {
 public:
  // One piece of music: its clip name and, once read, its clip.
  struct Piece {
    std::string name;
    std::shared_ptr<engine::AudioClip> clip;
  };

  // The music sits under the engine and the calls: they carry the race.
  static constexpr float musicVolume = 0.5f;

  SoundController() = default;
  SoundController(const SoundController& other);
  ~SoundController() override;

  // The live sound player of the run: the one on the application object, set by whoever makes that
  // object (GameApp), and null again when it goes. Null before.
  static SoundController* Instance() { return instance_; }
  static void SetInstance(SoundController* player) { instance_ = player; }

  // The music for the scene just loaded: the menu piece, or the next race piece of the cycle. Music
  // already playing the chosen piece goes on undisturbed; with the music off nothing happens.
  void Play(SceneName sceneName);
  void EnableMusic(bool value);
  bool MusicEnabled() const { return musicEnabled; }

  // A short sound on its own copy of the prepared object, destroyed when the clip has sounded.
  void Play(std::shared_ptr<engine::AudioClip> clip);
  // One of the interface's named sounds (ui_sound.h).
  void Play(UiSound sound);
  void PlayClick() { Play(UiSound::Click); }
  // The countdown's calls: step 0 "Ready", 1 "Set", 2 "Go".
  void PlayCountdownCall(int step);
  void PlayNewRecord() { Play(UiSound::NewRecord); }
  void PlayLevelUp() { Play(UiSound::LevelUp); }
  // Short sounds still sounding.
  size_t ShortSoundsPlaying();

  // Replaces the pieces (tests, tools) and starts a new cycle.
  void SetMusic(Piece menu, std::vector<Piece> race);
  void Seed(uint32_t seed) { random.seed(seed); }
  const std::vector<bool>& PlayedMusic() const { return playedMusic; }
  int AmountOfPlayedSongs() const { return amountOfPlayedSongs; }
  size_t RacePieces() const { return musics.size(); }
  // The name of the piece the music source holds; empty before any.
  const std::string& CurrentPiece() const { return currentPiece; }
  engine::AudioSource& MusicSource() const { return *audioSource; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void NewCycle();
  size_t DrawRacePiece();
  void PlayPiece(Piece& piece);
  std::shared_ptr<engine::AudioClip> ClipOf(Piece& piece);

  static inline SoundController* instance_ = nullptr;

  engine::GameObject* audioSourceObject = nullptr;
  engine::AudioSource* audioSource = nullptr;
  std::array<std::shared_ptr<engine::AudioClip>, UiSounds::count> uiClips;  // [Click] is the button click
  std::array<std::shared_ptr<engine::AudioClip>, 3> countdown;
  Piece menuMusic;
  std::vector<Piece> musics;
  std::vector<bool> playedMusic;
  int amountOfPlayedSongs = 0;
  bool musicEnabled = true;
  std::string currentPiece;
  std::mt19937 random{std::random_device{}()};
  std::vector<engine::WeakHandle<engine::AudioSource>> shortSounds;
};

}  // namespace vk::game

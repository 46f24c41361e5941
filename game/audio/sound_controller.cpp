/*
 * Runs two kinds of sound: one looping music source whose clip is swapped, and short sounds that
 * each get a copied object. Awake builds both objects as children, fills the clips still unset and
 * starts the menu piece if music is on. Scene changes then go through Play(SceneName), which picks
 * a piece, and PlayPiece, which swaps it in. The musicEnabled flag gates music alone, so short
 * sounds play either way.
 */
#include "game/audio/sound_controller.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/audio/sound_bank.h"
#include "game/progression/preference.h"

namespace vk::game {
namespace {

constexpr const char* kMenuPiece = "music_menu";
constexpr const char* kRacePiecePrefix = "music_race";

// Sounds for a run without an audio output: 0.1 s of silence that loops like the real piece would.
std::shared_ptr<engine::AudioClip> SilentStandIn(const std::string& name) {
  return std::make_shared<engine::AudioClip>(name, std::vector<int16_t>(800, 0), 1, 8000);
}

engine::Routine DestroyAfter(engine::GameObject& object, float seconds) {
  co_await engine::WaitForSecondsRealtime(seconds);
  engine::Destroy(object);
}

}  // namespace

// Copies the clips, the pieces and the music flag. The sources, the cycle and the current piece
// start at their defaults, and Awake builds them for the copy; the random generator gets a seed of
// its own.
SoundController::SoundController(const SoundController& other)
    : Behaviour<SoundController>(other),
      uiClips(other.uiClips),
      countdown(other.countdown),
      menuMusic(other.menuMusic),
      musics(other.musics),
      musicEnabled(other.musicEnabled) {}

SoundController::~SoundController() {
  // Another controller may be registered by now, so the pointer is cleared just when it is this
  // one.
  if (instance_ == this) instance_ = nullptr;
}

void SoundController::Awake() {
  engine::GameObject& music = engine::GameObject::Create("Music", &transform());
  audioSource = &music.AddComponent<engine::AudioSource>();
  audioSource->SetLoop(true);
  audioSource->SetVolume(musicVolume);
  audioSourceObject = &engine::GameObject::Create("ShortSound", &transform());
  audioSourceObject->AddComponent<engine::AudioSource>();
  for (size_t i = 0; i < uiClips.size(); ++i) {
    // Slots already filled, for instance through the copy constructor, keep their clip.
    if (!uiClips[i]) uiClips[i] = SoundBank::Get(UiSounds::ClipName(static_cast<UiSound>(i)));
  }
  for (size_t i = 0; i < countdown.size(); ++i) {
    if (!countdown[i]) countdown[i] = SoundBank::Get("countdown" + std::to_string(i + 1));
  }
  // Pieces given through SetMusic before Awake stay; the bank's names are used when there are none
  // at all.
  if (menuMusic.name.empty() && musics.empty()) {
    menuMusic.name = kMenuPiece;
    for (std::string& name : SoundBank::Numbered(kRacePiecePrefix)) musics.push_back({std::move(name), nullptr});
    if (musics.empty()) engine::Log::Warning("no race music in ", SoundBank::Folder().string());
  }
  NewCycle();
  // The stored choice is known by now (the application object loads it first): a player who switched the
  // music off hears not even its first moment.
  if (Preference::music == Preference::Music::Disabled) {
    // The menu clip is still put on the source, so that EnableMusic(true) has something to play
    // later.
    musicEnabled = false;
    if (std::shared_ptr<engine::AudioClip> clip = ClipOf(menuMusic)) {
      currentPiece = menuMusic.name;
      audioSource->SetClip(std::move(clip));
    }
    return;
  }
  PlayPiece(menuMusic);
}

void SoundController::OnDestroy() {
  if (instance_ == this) instance_ = nullptr;
}

void SoundController::SetMusic(Piece menu, std::vector<Piece> race) {
  menuMusic = std::move(menu);
  musics = std::move(race);
  // An empty name keeps PlayPiece from taking a new piece of the same name for the one already
  // playing.
  currentPiece.clear();
  if (audioSource != nullptr) audioSource->Stop();
  NewCycle();
}

// playedMusic runs parallel to musics, so this has to follow every change of that list.
void SoundController::NewCycle() {
  playedMusic.assign(musics.size(), false);
  amountOfPlayedSongs = 0;
}

// Needs at least one piece, which Play(SceneName) checks first. It redraws until it hits an
// unplayed piece, and there is one each time because the flags reset as soon as the last is drawn.
// With three pieces drawn as 2, 0, 1, the third draw brings the count to 3 and clears the flags,
// so the next race may get 1 again.
size_t SoundController::DrawRacePiece() {
  std::uniform_int_distribution<size_t> draw(0, musics.size() - 1);
  size_t index = draw(random);
  while (playedMusic[index]) index = draw(random);
  playedMusic[index] = true;
  if (++amountOfPlayedSongs == static_cast<int>(musics.size())) NewCycle();
  return index;
}

// The piece's own clip comes first. A clip from the bank is not stored in the piece, so Release
// can let go of it later.
std::shared_ptr<engine::AudioClip> SoundController::ClipOf(Piece& piece) {
  if (piece.clip) return piece.clip;
  if (engine::AudioSystem::Current() == nullptr) return SilentStandIn(piece.name);
  return SoundBank::Get(piece.name);
}

void SoundController::Play(SceneName sceneName) {
  // Leaving before the draw keeps the cycle where it is while the music is off.
  if (!musicEnabled) return;
  if (sceneName == SceneName::Menu) {
    PlayPiece(menuMusic);
  } else if (sceneName == SceneName::Game && !musics.empty()) {
    PlayPiece(musics[DrawRacePiece()]);
  }
}

void SoundController::PlayPiece(Piece& piece) {
  if (!musicEnabled || audioSource == nullptr) return;
  if (audioSource->IsPlaying() && currentPiece == piece.name) return;
  std::shared_ptr<engine::AudioClip> clip = ClipOf(piece);
  // Without a clip the previous piece stays on the source and keeps its name.
  if (!clip) return;
  // A race piece read from disk is let go when another takes its place; the menu piece comes back often
  // and stays.
  if (!currentPiece.empty() && currentPiece != piece.name && currentPiece != menuMusic.name) {
    SoundBank::Release(currentPiece);
  }
  // Set after the release above, which needs the old name.
  currentPiece = piece.name;
  audioSource->SetClip(std::move(clip));
  audioSource->Play();
}

void SoundController::EnableMusic(bool value) {
  // Applying an unchanged choice must not restart the running piece.
  if (value == musicEnabled) return;
  musicEnabled = value;
  if (audioSource == nullptr) return;
  if (value) {
    audioSource->Play();
  } else {
    audioSource->Stop();
  }
}

void SoundController::Play(std::shared_ptr<engine::AudioClip> clip) {
  if (!clip || audioSourceObject == nullptr) return;
  engine::GameObject& copy = engine::Instantiate(*audioSourceObject, &transform());
  engine::AudioSource* source = copy.GetComponent<engine::AudioSource>();
  // Read before the clip is moved into the source, since the pointer is empty afterwards.
  float length = clip->Length();
  source->SetClip(std::move(clip));
  source->Play();
  // Real time: a click in the pause menu, where the time scale is 0, must still go away.
  source->StartRoutine(DestroyAfter(copy, length));
  // Handles of destroyed copies are dropped at each new sound, so the list stays short even if
  // nobody asks for the count.
  std::erase_if(shortSounds, [](const engine::WeakHandle<engine::AudioSource>& s) { return !s; });
  shortSounds.push_back(source->HandleAs<engine::AudioSource>());
}

void SoundController::Play(UiSound sound) { Play(uiClips[static_cast<size_t>(sound)]); }

// Steps outside 0 to 2 are silently ignored.
void SoundController::PlayCountdownCall(int step) {
  if (step >= 0 && static_cast<size_t>(step) < countdown.size()) Play(countdown[static_cast<size_t>(step)]);
}

size_t SoundController::ShortSoundsPlaying() {
  std::erase_if(shortSounds, [](const engine::WeakHandle<engine::AudioSource>& s) {
    // A copy marked for destruction can still have a live handle, but its sound is over and it no
    // longer counts.
    return !s || s->gameObject().IsDestroyPending();
  });
  return shortSounds.size();
}

}  // namespace vk::game

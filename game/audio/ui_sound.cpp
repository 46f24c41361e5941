/*
 * Looks up a sound's clip name by its enum value and passes play requests to the current sound
 * player, if there is one.
 */
#include "game/audio/ui_sound.h"

#include "game/audio/sound_controller.h"

namespace vk::game {
namespace {

// Kept in the order of UiSound, because ClipName uses the enum value as the index.
constexpr std::array<const char*, UiSounds::count> kClips = {"click",    "back",    "move",  "denied", "purchase",
                                                             "upgrade",  "paint",   "reward", "new_record", "level_up"};

}  // namespace

const char* UiSounds::ClipName(UiSound sound) { return kClips[static_cast<size_t>(sound)]; }

void UiSounds::Play(UiSound sound) {
  if (SoundController* player = SoundController::Instance()) player->Play(sound);
}

}  // namespace vk::game

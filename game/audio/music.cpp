/*
 * Carries the player's music choice from the option screen to the stored preference and on to the
 * live sound player: EnableMusic reads Preference::music rather than taking an argument, so
 * OnChange saves before calling it.
 */
#include "game/audio/music.h"

#include "engine/core/log.h"
#include "game/audio/sound_controller.h"
#include "game/progression/preference.h"

namespace vk::game {

void Music::EnableMusic() {
  if (SoundController* player = SoundController::Instance()) {
    player->EnableMusic(Preference::music != Preference::Music::Disabled);
  }
}

void Music::OnChange(int id) {
  if (id != static_cast<int>(Preference::Music::Disabled) && id != static_cast<int>(Preference::Music::Enabled)) {
    engine::Log::Warning("music option ", id, " is neither off (0) nor on (1)");
    return;
  }
  Preference::Save(static_cast<Preference::Music>(id));
  EnableMusic();
}

}  // namespace vk::game

/*
 * Passes pause and resume straight on to the car's own audio.
 */
#include "game/audio/audio_controller.h"

#include "game/audio/car_audio.h"

namespace vk::game {

void AudioController::Pause() { carAudio->Pause(); }

void AudioController::UnPause() { carAudio->UnPause(); }

}  // namespace vk::game

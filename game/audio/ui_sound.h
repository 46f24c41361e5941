#pragma once
// The interface's named short sounds, for every screen (menus, garage, workshop, race display):
//
//   #include "game/audio/ui_sound.h"
//   UiSounds::Play(UiSound::Purchase);   // after a car was bought
//
// A sound plays once on its own throw-away source of the sound player (SoundController), so sounds
// overlap and a sound in the pause menu still plays (real time). Without a sound player (a test or tool
// that makes none) nothing happens, so screens call it without checking. Which sound means what:
//
//   Click     a button or tile pressed (interactive images play it themselves when clicked)
//   Back      a window closed or the player went back a screen
//   Move      the keyboard or gamepad selection moved to another tile
//   Denied    a choice that is not possible: too little cash, a locked car or map
//   Purchase  a car, an upgrade or a colour bought or a car sold: money changed hands
//   Upgrade   a part fitted in the workshop
//   Paint     a colour applied to the car
//   Reward    a daily reward or award collected
//   NewRecord a new record at the race's end (the summary plays it)
//   LevelUp   the player reached a new level (the account window plays it)
//
// The clips are the sound bank's click, back, move, denied, purchase, upgrade, paint, reward, new_record
// and level_up (content/audio writes them).

#include <array>
#include <cstddef>

namespace vk::game {

enum class UiSound { Click, Back, Move, Denied, Purchase, Upgrade, Paint, Reward, NewRecord, LevelUp };

class UiSounds {
 public:
  static constexpr size_t count = 10;

  // Plays the sound on the game's sound player, if there is one.
  static void Play(UiSound sound);
  // The sound bank's clip name of the sound.
  static const char* ClipName(UiSound sound);
};

}  // namespace vk::game

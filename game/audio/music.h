#pragma once
// The music option: applies the stored choice to the sound player.

#include <cstdint>

namespace vk::game {

class Music {
 public:
  // Music on unless the preference says Disabled; nothing without a sound player.
  static void EnableMusic();
  // The option screen's change: store the choice (Disabled 0, Enabled 1), then apply it. Other ids are
  // ignored (logged).
  static void OnChange(int id);
};

}  // namespace vk::game

#pragma once
// The interface's short sounds, mono at 44.1 kHz, each starting and ending in silence: quiet and short
// enough to repeat under fast navigation, distinct enough to tell apart without looking.

#include <string>
#include <vector>

#include "content/audio/synth.h"

namespace vk::content::audio {

class InterfaceSounds {
 public:
  static constexpr int rate = 44100;

  static Samples Click();     // a button pressed: a bright tick
  static Samples Back();      // a window closed: two soft ticks falling
  static Samples Move();      // the selection moved: a faint, short tick
  static Samples Denied();    // not possible (too little cash, a locked car): a low double buzz
  static Samples Purchase();  // a car or upgrade bought: a coin's jingle and a bell
  static Samples Upgrade();   // a part fitted: a ratchet winding up and a ring
  static Samples Paint();     // a colour applied: a short spray
  static Samples Reward();    // a reward collected: coins rising in a quick sparkle

  struct Named {
    std::string clip;  // the sound bank's name
    Samples samples;
  };
  // Every sound under its clip name.
  static std::vector<Named> All();
};

}  // namespace vk::content::audio

#pragma once
// The car's extra sounds and the countdown's calls, mono at 44.1 kHz. Loops join seamlessly; one-shots
// start and end in silence.

#include "content/audio/synth.h"

namespace vk::content::audio {

class EffectSounds {
 public:
  static constexpr int rate = 44100;

  // Loops.
  static Samples TyreSqueal();   // the drift: a howling, wavering squeal around 0.8 to 1.2 kHz
  static Samples SpeedChime();   // a two-note warning bell, twice a second
  static Samples TurboWhistle(); // the spooling turbine: a thin tone near 3 kHz over a hiss
  static Samples Scrape();       // metal dragged along rock: a gritty grinding noise

  // One-shots.
  static Samples BlowOff();      // the valve's release: a falling hiss with flutter
  static Samples GearChange();   // a dull mechanical clunk
  static Samples Impact();       // the car hitting a wall: a heavy thump, a panel's clang, debris
  // The countdown's three calls: 0 and 1 short, 2 (go) longer and an octave up.
  static Samples CountdownCall(int step);
};

}  // namespace vk::content::audio

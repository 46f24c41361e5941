#pragma once
// Engine loops, one per car. A loop is a whole number of engine cycles (two crank turns) at the car's
// loop speed, so the firing pulses line up across the join; the game plays it faster or slower to follow
// the revs. The firing frequency (rpm / 60 x cylinders / 2) is the loop's fundamental; uneven firing
// intervals and per-cylinder strength put half-orders between its harmonics.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "content/audio/synth.h"

namespace vk::content::audio {

struct EngineVoice {
  std::string clip;      // the clip name the car record names
  int cylinders = 4;
  int loopRpm = 3000;    // 44100 * 120 / loopRpm must be a whole number of samples
  // Firing angles within the 720 degree cycle; empty means evenly spaced.
  std::vector<double> firingAngles;
  // Each firing's strength in firing order (the exhaust path it takes); empty means all alike.
  std::vector<double> firingStrength;
  double pulseDecay = 0.004;   // seconds: the exhaust pulse's fall, longer is rounder and deeper
  double resonance = 180.0;    // Hz of the exhaust pipe's ring in each pulse
  double ringAmount = 0.35;    // how much of the pulse rings
  double exhaustNoise = 0.25;  // combustion roar, shaped by the firing
  double noiseBand = 900.0;    // centre of the roar's band
  double intakeNoise = 0.06;   // steady high hiss of the intake
  double muffler = 2200.0;     // low-pass cut-off of the whole sound
  double rasp = 1.5;           // drive of the soft clipping: edge on the sound
  double unevenness = 0.08;    // per-cylinder strength spread
  uint64_t seed = 1;
};

class EngineSound {
 public:
  static constexpr int rate = 44100;
  static constexpr double loopSeconds = 1.5;

  // Every engine is this loud (RMS), whatever its character: the engine leads the mix, and the squeal, the
  // calls and the music at half volume stay audible over it without the sum clipping.
  static constexpr float loudness = 0.2f;

  // The seamless loop at that loudness (its peak at most 0.85).
  static Samples Render(const EngineVoice& voice);
  // Samples per engine cycle at the voice's loop speed.
  static size_t CycleSamples(const EngineVoice& voice);
  // Hz of the firing at the loop speed: the fundamental heard at pitch 1.
  static double FiringFrequency(const EngineVoice& voice) { return voice.loopRpm / 60.0 * voice.cylinders / 2.0; }

  // The seven cars' voices.
  static const std::vector<EngineVoice>& Voices();
};

}  // namespace vk::content::audio

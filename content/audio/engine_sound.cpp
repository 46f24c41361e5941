#include "content/audio/engine_sound.h"

#include <cassert>
#include <stdexcept>

namespace vk::content::audio {

size_t EngineSound::CycleSamples(const EngineVoice& voice) {
  if ((rate * 120) % voice.loopRpm != 0) {
    throw std::invalid_argument("engine " + voice.clip + ": loop speed " + std::to_string(voice.loopRpm) +
                                " rpm gives no whole cycle of samples");
  }
  return static_cast<size_t>(rate * 120 / voice.loopRpm);
}

Samples EngineSound::Render(const EngineVoice& voice) {
  const size_t cycle = CycleSamples(voice);
  const size_t cycles = static_cast<size_t>(loopSeconds * rate / static_cast<double>(cycle) + 0.5);
  const size_t loop = cycle * cycles;
  const size_t fade = cycle * 2;
  const size_t preRoll = cycle * 4;  // lets the filters settle before the part that is kept
  const size_t total = preRoll + loop + fade;
  Noise noise(voice.seed);

  // Firing times within the cycle and each cylinder's fixed strength.
  std::vector<double> angles = voice.firingAngles;
  if (angles.empty()) {
    for (int c = 0; c < voice.cylinders; ++c) angles.push_back(720.0 * c / voice.cylinders);
  }
  std::vector<double> strength;
  for (size_t c = 0; c < angles.size(); ++c) {
    double path = c < voice.firingStrength.size() ? voice.firingStrength[c] : 1.0;
    strength.push_back(path * (1.0 + voice.unevenness * noise.Next()));
  }

  // Every firing as a pulse: a quick rise, the exhaust pressure's fall and a ring of the pipe. A firing's
  // strength also varies a little from cycle to cycle, as combustion does.
  Samples pulses(total, 0.0f);
  Samples envelope(total, 0.0f);  // the pulse train's outline, to shape the roar
  const double dt = 1.0 / rate;
  const size_t pulseLength = static_cast<size_t>(rate * std::min(0.05, voice.pulseDecay * 10.0));
  for (size_t start = 0; start < total; start += cycle) {
    for (size_t c = 0; c < angles.size(); ++c) {
      size_t at = start + static_cast<size_t>(angles[c] / 720.0 * static_cast<double>(cycle));
      double amount = strength[c] * (1.0 + 0.05 * noise.Next());
      for (size_t i = 0; i < pulseLength && at + i < total; ++i) {
        double t = static_cast<double>(i) * dt;
        double body = std::exp(-t / voice.pulseDecay) - std::exp(-t / (voice.pulseDecay * 0.18));
        double ring = std::exp(-t / (voice.pulseDecay * 2.5)) * std::sin(kTau * voice.resonance * t);
        pulses[at + i] += static_cast<float>(amount * ((1.0 - voice.ringAmount) * body + voice.ringAmount * ring));
        envelope[at + i] += static_cast<float>(amount * std::exp(-t / (voice.pulseDecay * 1.5)));
      }
    }
  }

  Biquad roarBand = Biquad::BandPass(voice.noiseBand, 0.8, rate);
  Biquad intakeBand = Biquad::HighPass(2500.0, 0.7, rate);
  Biquad muffler = Biquad::LowPass(voice.muffler, 0.7, rate);
  Biquad lowCut = Biquad::HighPass(25.0, 0.7, rate);
  OnePole dc(10.0, rate);
  Samples sound(total);
  for (size_t i = 0; i < total; ++i) {
    float roar = roarBand.Process(noise.Next()) * (0.25f + envelope[i]);
    float intake = intakeBand.Process(noise.Next()) * (0.7f + 0.3f * envelope[i]);
    double x = pulses[i] + voice.exhaustNoise * roar + voice.intakeNoise * intake;
    // Soft clipping: the harder the drive, the more edge.
    double driven = std::tanh(voice.rasp * x) / std::tanh(voice.rasp);
    float y = muffler.Process(static_cast<float>(driven));
    y = lowCut.Process(y);
    sound[i] = y - dc.Low(y);
  }
  Samples kept(sound.begin() + static_cast<std::ptrdiff_t>(preRoll), sound.end());
  // Linear: the sound is mostly periodic at the loop length, and its pulses line up across the join.
  Samples joined = JoinLoop(kept, loop, fade, false);
  Normalize(joined, 0.85f);
  float scale = loudness / Rms(joined);
  if (scale < 1.0f) {
    for (float& sample : joined) sample *= scale;
  }
  return joined;
}

const std::vector<EngineVoice>& EngineSound::Voices() {
  static const std::vector<EngineVoice> voices = [] {
    std::vector<EngineVoice> v;
    // A tiny kei three: thin and buzzy, short bright pulses, high revs.
    EngineVoice pipit;
    pipit.clip = "engine_pipit";
    pipit.cylinders = 3;
    pipit.loopRpm = 4200;
    pipit.pulseDecay = 0.0022;
    pipit.resonance = 420.0;
    pipit.ringAmount = 0.45;
    pipit.exhaustNoise = 0.3;
    pipit.noiseBand = 1600.0;
    pipit.intakeNoise = 0.08;
    pipit.muffler = 3600.0;
    pipit.rasp = 2.2;
    pipit.unevenness = 0.12;
    pipit.seed = 11;
    v.push_back(pipit);
    // A light free-revving four: crisp, even, a little raspy.
    EngineVoice toreno;
    toreno.clip = "engine_toreno";
    toreno.cylinders = 4;
    toreno.loopRpm = 3675;
    toreno.pulseDecay = 0.0032;
    toreno.resonance = 260.0;
    toreno.ringAmount = 0.35;
    toreno.exhaustNoise = 0.22;
    toreno.noiseBand = 1100.0;
    toreno.intakeNoise = 0.07;
    toreno.muffler = 2800.0;
    toreno.rasp = 1.8;
    toreno.unevenness = 0.07;
    toreno.seed = 23;
    v.push_back(toreno);
    // A turbo four: smoother and more muffled (the turbine eats the edge), whistle added by the game.
    EngineVoice mrtoo;
    mrtoo.clip = "engine_mrtoo";
    mrtoo.cylinders = 4;
    mrtoo.loopRpm = 3500;
    mrtoo.pulseDecay = 0.0038;
    mrtoo.resonance = 210.0;
    mrtoo.ringAmount = 0.25;
    mrtoo.exhaustNoise = 0.3;
    mrtoo.noiseBand = 800.0;
    mrtoo.intakeNoise = 0.1;
    mrtoo.muffler = 1900.0;
    mrtoo.rasp = 1.3;
    mrtoo.unevenness = 0.05;
    mrtoo.seed = 37;
    v.push_back(mrtoo);
    // A big turbo straight six: deep, smooth, a silky hum with a low ring.
    EngineVoice kestrel;
    kestrel.clip = "engine_kestrel";
    kestrel.cylinders = 6;
    kestrel.loopRpm = 3150;
    kestrel.pulseDecay = 0.0036;
    kestrel.resonance = 170.0;
    kestrel.ringAmount = 0.3;
    kestrel.exhaustNoise = 0.22;
    kestrel.noiseBand = 700.0;
    kestrel.intakeNoise = 0.07;
    kestrel.muffler = 2000.0;
    kestrel.rasp = 1.4;
    kestrel.unevenness = 0.04;
    kestrel.seed = 41;
    v.push_back(kestrel);
    // A V8: even firing overall, but the banks take turns unevenly, which gives the burble of strong
    // sub-orders under the firing frequency.
    EngineVoice veyra;
    veyra.clip = "engine_veyra";
    veyra.cylinders = 8;
    veyra.loopRpm = 2940;
    veyra.pulseDecay = 0.0042;
    veyra.resonance = 140.0;
    veyra.ringAmount = 0.3;
    veyra.exhaustNoise = 0.28;
    veyra.noiseBand = 600.0;
    veyra.intakeNoise = 0.05;
    veyra.muffler = 1800.0;
    veyra.rasp = 2.0;
    veyra.unevenness = 0.08;
    // A cross-plane crank fires the banks left, right, left, left, right, left, right, right: the bank
    // that fires twice in a row pushes harder into its pipe, the burble under the firing note.
    veyra.firingStrength = {1.0, 0.7, 1.0, 1.15, 0.7, 1.0, 0.7, 0.85};
    veyra.seed = 53;
    v.push_back(veyra);
    // A flat six: hard, metallic, a howl from a bright ring.
    EngineVoice sova;
    sova.clip = "engine_sova";
    sova.cylinders = 6;
    sova.loopRpm = 3500;
    sova.pulseDecay = 0.0026;
    sova.resonance = 520.0;
    sova.ringAmount = 0.5;
    sova.exhaustNoise = 0.26;
    sova.noiseBand = 1400.0;
    sova.intakeNoise = 0.09;
    sova.muffler = 3200.0;
    sova.rasp = 2.4;
    sova.unevenness = 0.06;
    sova.seed = 67;
    v.push_back(sova);
    // A turbo boxer four with unequal-length headers: the lumpy rumble of firing at 0, 180+, 360, 540+.
    EngineVoice baltar;
    baltar.clip = "engine_baltar";
    baltar.cylinders = 4;
    baltar.loopRpm = 3000;
    baltar.firingAngles = {0, 205, 360, 555};
    baltar.pulseDecay = 0.0045;
    baltar.resonance = 150.0;
    baltar.ringAmount = 0.3;
    baltar.exhaustNoise = 0.32;
    baltar.noiseBand = 650.0;
    baltar.intakeNoise = 0.08;
    baltar.muffler = 1700.0;
    baltar.rasp = 1.6;
    baltar.unevenness = 0.1;
    baltar.seed = 79;
    v.push_back(baltar);
    return v;
  }();
  return voices;
}

}  // namespace vk::content::audio

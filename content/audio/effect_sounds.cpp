#include "content/audio/effect_sounds.h"

#include <algorithm>

namespace vk::content::audio {
namespace {

constexpr double kRate = EffectSounds::rate;

size_t Count(double seconds) { return static_cast<size_t>(seconds * kRate); }

// A loop whose periodic parts repeat every `loopSeconds` (frequencies given as whole cycles per loop);
// `make` writes `loop + fade` samples, joined afterwards.
template <class Make>
Samples MakeLoop(double loopSeconds, double fadeSeconds, bool equalPower, Make make) {
  size_t loop = Count(loopSeconds);
  size_t fade = Count(fadeSeconds);
  size_t preRoll = Count(0.05);
  Samples sound(preRoll + loop + fade);
  make(sound);
  Samples kept(sound.begin() + static_cast<std::ptrdiff_t>(preRoll), sound.end());
  return JoinLoop(kept, loop, fade, equalPower);
}

// A sine whose frequency is a whole number of cycles per `loopSeconds`, so it repeats with the loop.
double Locked(double frequency, double loopSeconds) { return std::round(frequency * loopSeconds) / loopSeconds; }

}  // namespace

Samples EffectSounds::TyreSqueal() {
  constexpr double loopSeconds = 2.0;
  Samples out = MakeLoop(loopSeconds, 0.25, true, [](Samples& s) {
    Noise noise(101);
    // Three rubber modes that waver at slow, different rates; the strongest is the howl.
    struct Mode {
      double frequency, amount, wobble, wobbleRate, q;
    } modes[] = {{860.0, 1.0, 60.0, 3.1, 30.0}, {1180.0, 0.55, 80.0, 4.7, 25.0}, {1720.0, 0.3, 90.0, 6.3, 20.0}};
    double phase[3] = {0, 0, 0};
    Biquad grit = Biquad::BandPass(1000.0, 1.2, kRate);
    OnePole slow(2.0, kRate);
    // The rubber's stick and slip is not regular: each mode also wanders at random.
    OnePole wander[3] = {OnePole(4.0, kRate), OnePole(6.0, kRate), OnePole(9.0, kRate)};
    for (size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      double sum = 0.0;
      for (int m = 0; m < 3; ++m) {
        double f = modes[m].frequency + 0.5 * modes[m].wobble * std::sin(kTau * modes[m].wobbleRate * t + m) +
                   modes[m].wobble * 60.0 * wander[m].Low(noise.Next());
        phase[m] += kTau * f / kRate;
        sum += modes[m].amount * std::sin(phase[m]);
      }
      // The grip comes and goes: a slow random swell on the tone, with rough noise under it.
      float swell = 0.75f + 0.25f * static_cast<float>(std::sin(kTau * 0.9 * t)) + 0.3f * slow.Low(noise.Next() * 8.0f);
      s[i] = static_cast<float>(0.5 * sum * std::clamp(swell, 0.2f, 1.2f) + 0.35 * grit.Process(noise.Next()));
    }
  });
  Normalize(out, 0.55f);
  return out;
}

Samples EffectSounds::SpeedChime() {
  constexpr double loopSeconds = 1.0;
  size_t loop = Count(loopSeconds);
  Samples s(loop, 0.0f);
  // Two bell strikes per loop, each written circularly so its tail runs on past the join.
  struct Strike {
    double at, frequency;
  } strikes[] = {{0.0, 1318.5}, {0.5, 1046.5}};
  const double partials[][2] = {{1.0, 1.0}, {2.76, 0.35}, {5.4, 0.15}, {0.5, 0.2}};
  for (const Strike& strike : strikes) {
    size_t start = Count(strike.at);
    for (size_t i = 0; i < loop; ++i) {
      double t = static_cast<double>(i) / kRate;
      double v = 0.0;
      for (const auto& p : partials) v += p[1] * std::sin(kTau * strike.frequency * p[0] * t) * std::exp(-t * (4.0 + p[0] * 2.0));
      v *= std::min(1.0, t / 0.002);
      s[(start + i) % loop] += static_cast<float>(v);
    }
  }
  Normalize(s, 0.6f);
  return s;
}

Samples EffectSounds::TurboWhistle() {
  constexpr double loopSeconds = 1.0;
  Samples out = MakeLoop(loopSeconds, 0.2, false, [](Samples& s) {
    Noise noise(211);
    Biquad hiss = Biquad::BandPass(4200.0, 2.0, kRate);
    const double f = Locked(2900.0, loopSeconds);
    const double wobble = Locked(5.0, loopSeconds);
    for (size_t i = 0; i < s.size(); ++i) {
      double t = static_cast<double>(i) / kRate;
      double tone = std::sin(kTau * f * t + 0.4 * std::sin(kTau * wobble * t)) + 0.2 * std::sin(kTau * 2.0 * f * t);
      s[i] = static_cast<float>(0.6 * tone + 0.5 * hiss.Process(noise.Next()));
    }
  });
  Normalize(out, 0.3f);  // heard over the engine, never above it
  return out;
}

Samples EffectSounds::BlowOff() {
  Samples s(Count(0.7));
  Noise noise(307);
  // A state-variable band-pass, whose centre can move every sample without a jump.
  double low = 0.0, band = 0.0;
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The band falls from 5 kHz to 1.5 kHz as the pressure goes; the valve flutters at first.
    double centre = 1500.0 + 3500.0 * std::exp(-t / 0.18);
    double f = 2.0 * std::sin(std::numbers::pi * centre / kRate);
    double high = noise.Next() - low - 1.0 * band;
    band += f * high;
    low += f * band;
    double flutter = 1.0 - 0.6 * std::exp(-t / 0.25) * (0.5 + 0.5 * std::sin(kTau * 28.0 * t));
    double level = Envelope(t, 0.006, 0.16) * flutter;
    s[i] = static_cast<float>(level * band);
  }
  FadeEnds(s, rate);
  Normalize(s, 0.7f);
  return s;
}

Samples EffectSounds::GearChange() {
  Samples s(Count(0.3));
  Noise noise(401);
  Biquad metal = Biquad::BandPass(3200.0, 3.0, kRate);
  Biquad thud = Biquad::LowPass(300.0, 0.7, kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The lever's click, then the gears meshing a moment later: a low knock.
    double click = metal.Process(noise.Next()) * Envelope(t, 0.0005, 0.012);
    double knock = std::sin(kTau * (95.0 - 30.0 * t) * t) * Envelope(t - 0.035, 0.002, 0.06);
    double rattle = thud.Process(noise.Next()) * Envelope(t - 0.035, 0.002, 0.04);
    s[i] = static_cast<float>(0.6 * click + 0.9 * knock + 0.8 * rattle);
  }
  FadeEnds(s, rate);
  Normalize(s, 0.6f);
  return s;
}

Samples EffectSounds::Scrape() {
  constexpr double loopSeconds = 1.5;
  Samples out = MakeLoop(loopSeconds, 0.3, true, [](Samples& s) {
    Noise noise(601);
    Biquad grind = Biquad::BandPass(2200.0, 1.1, kRate);
    Biquad screech = Biquad::BandPass(3900.0, 6.0, kRate);
    Biquad body = Biquad::BandPass(450.0, 1.5, kRate);
    OnePole chatter(35.0, kRate);  // the metal skips over the rock's bumps
    OnePole drift(1.5, kRate);
    for (size_t i = 0; i < s.size(); ++i) {
      float bumps = std::clamp(0.55f + 12.0f * chatter.Low(noise.Next()), 0.1f, 1.3f);
      float press = std::clamp(0.8f + 40.0f * drift.Low(noise.Next()), 0.4f, 1.2f);
      double v = grind.Process(noise.Next()) * bumps + 0.5 * screech.Process(noise.Next()) * press +
                 0.6 * body.Process(noise.Next()) * bumps;
      s[i] = static_cast<float>(v);
    }
  });
  Normalize(out, 0.5f);
  return out;
}

Samples EffectSounds::Impact() {
  Samples s(Count(0.9));
  Noise noise(613);
  Biquad thudBand = Biquad::LowPass(180.0, 0.9, kRate);
  Biquad clangBand = Biquad::BandPass(1250.0, 4.0, kRate);
  Biquad debrisBand = Biquad::BandPass(3000.0, 1.0, kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The body's thump, falling in pitch as the panel gives; a clang of the bent panel on top; then
    // small pieces rattling down for a moment.
    double thump = std::sin(kTau * (70.0 + 50.0 * std::exp(-t / 0.03)) * t) * Envelope(t, 0.002, 0.09);
    double rumble = thudBand.Process(noise.Next()) * Envelope(t, 0.001, 0.12) * 3.0;
    double clang = clangBand.Process(noise.Next()) * Envelope(t, 0.001, 0.05) * 2.0 +
                   0.3 * std::sin(kTau * 1250.0 * t) * Envelope(t, 0.001, 0.07) + 0.2 * std::sin(kTau * 2310.0 * t) * Envelope(t, 0.001, 0.05);
    double pieces = 0.0;
    if (t > 0.05) {
      double grain = noise.Unit() < 0.004 ? 1.0 : 0.0;  // sparse ticks
      pieces = debrisBand.Process(static_cast<float>(grain * 6.0 + 0.05 * noise.Next())) * std::exp(-(t - 0.05) / 0.25);
    } else {
      debrisBand.Process(0.0f);
    }
    s[i] = static_cast<float>(0.9 * thump + 0.7 * rumble + 0.5 * clang + 0.6 * pieces);
  }
  FadeEnds(s, rate);
  Normalize(s, 0.8f);
  return s;
}

Samples EffectSounds::CountdownCall(int step) {
  bool go = step >= 2;
  double frequency = go ? 1760.0 : 880.0;
  double seconds = go ? 0.9 : 0.4;
  Samples s(Count(seconds));
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // A soft square: odd harmonics falling off, so it cuts through the engine without hurting.
    double v = std::sin(kTau * frequency * t) + 0.3 * std::sin(kTau * 3.0 * frequency * t) +
               0.12 * std::sin(kTau * 5.0 * frequency * t);
    double hold = go ? 0.55 : 0.22;
    double level = std::min(1.0, t / 0.005) * (t < hold ? 1.0 : std::exp(-(t - hold) / 0.06));
    s[i] = static_cast<float>(v * level);
  }
  FadeEnds(s, rate);
  Normalize(s, 0.6f);
  return s;
}

}  // namespace vk::content::audio

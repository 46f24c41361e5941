/*
 * Synthesizes short interface sounds sample by sample from sine tones, struck bells and filtered
 * noise. Each generator sizes its buffer through Count, turns the sample index into a time in
 * seconds, sums its layers at that time and hands the buffer to Finish, which silences the ends
 * and sets the level. A layer that begins later is given the time minus its start, so the bell and
 * tick helpers return zero for negative times. Filters and noise sources are local to each call,
 * so one sound never disturbs another.
 */
#include "content/audio/interface_sounds.h"

#include <algorithm>

namespace vk::content::audio {
namespace {

constexpr double kRate = InterfaceSounds::rate;

size_t Count(double seconds) { return static_cast<size_t>(seconds * kRate); }

// A struck bell: inharmonic partials that fade faster the higher they are.
double Bell(double frequency, double t, double decay) {
  if (t < 0.0) return 0.0;
  // Pairs of frequency ratio and level. The ratio also divides the decay time: with a decay of
  // 0.25 s the 5.4 partial falls to 1/e in about 46 ms, while the 0.5 partial takes half a second.
  constexpr double partials[][2] = {{1.0, 1.0}, {2.76, 0.3}, {5.4, 0.12}, {0.5, 0.15}};
  double v = 0.0;
  for (const auto& p : partials) v += p[1] * std::sin(kTau * frequency * p[0] * t) * std::exp(-t * p[0] / decay);
  return v * std::min(1.0, t / 0.0015);
}

// A short filtered tick at `frequency`, `t` seconds after its start.
double Tick(double frequency, double t, double decay, float noise) {
  if (t < 0.0) return 0.0;
  // The noise arrives already filtered, so the caller keeps the filter and advances it once per
  // sample even when ticks overlap.
  return std::sin(kTau * frequency * t) * Envelope(t, 0.0008, decay) + 0.25 * noise * Envelope(t, 0.0003, decay * 0.5);
}

// Fades before normalizing, so the peak is measured on what remains and the result really reaches
// `peak`. Scaling afterwards leaves the zero end samples at zero.
Samples Finish(Samples s, float peak) {
  FadeEnds(s, InterfaceSounds::rate, 0.002);
  Normalize(s, peak);
  return s;
}

}  // namespace

Samples InterfaceSounds::Click() {
  Samples s(Count(0.05));
  Noise noise(503);
  Biquad band = Biquad::BandPass(2500.0, 2.0, kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double tone = std::sin(kTau * 1850.0 * t) * Envelope(t, 0.0008, 0.008);
    s[i] = static_cast<float>(0.7 * tone + 0.4 * band.Process(noise.Next()) * Envelope(t, 0.0003, 0.004));
  }
  return Finish(std::move(s), 0.5f);
}

Samples InterfaceSounds::Back() {
  Samples s(Count(0.12));
  Noise noise(509);
  Biquad band = Biquad::BandPass(1800.0, 2.0, kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Drawn once and shared by both ticks: a second Process call here would step the filter twice
    // per sample and change its sound.
    float n = band.Process(noise.Next());
    s[i] = static_cast<float>(Tick(1400.0, t, 0.009, n) + 0.8 * Tick(1050.0, t - 0.05, 0.012, n));
  }
  return Finish(std::move(s), 0.42f);
}

Samples InterfaceSounds::Move() {
  Samples s(Count(0.03));
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    s[i] = static_cast<float>(std::sin(kTau * 1250.0 * t) * Envelope(t, 0.001, 0.005));
  }
  return Finish(std::move(s), 0.25f);
}

Samples InterfaceSounds::Denied() {
  Samples s(Count(0.32));
  Biquad soften = Biquad::LowPass(1800.0, 0.7, kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // Two buzzes of a slightly detuned pair of low squares: a beating, unmistakable "no".
    double level = 0.0;
    // Each buzz lasts 0.13 s with a 4 ms rise and a 20 ms fall, leaving 30 ms of silence between
    // them. The second ends at 0.29 s, so the low-pass can ring out before the buffer's end at
    // 0.32 s.
    for (double start : {0.0, 0.16}) {
      double u = t - start;
      if (u >= 0.0 && u < 0.13) level = std::min(1.0, u / 0.004) * std::min(1.0, (0.13 - u) / 0.02);
    }
    // tanh flattens the sines into rounded squares. The 196 and 185 Hz pair beats 11 times a
    // second.
    double square = std::tanh(4.0 * std::sin(kTau * 196.0 * t)) + 0.7 * std::tanh(4.0 * std::sin(kTau * 185.0 * t));
    s[i] = soften.Process(static_cast<float>(level * square));
  }
  return Finish(std::move(s), 0.45f);
}

Samples InterfaceSounds::Purchase() {
  Samples s(Count(0.75));
  Noise noise(521);
  Biquad metal = Biquad::BandPass(6000.0, 4.0, kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // A coin's bright rattle, then the register's two bell notes a fourth apart.
    double rattle = metal.Process(noise.Next()) * Envelope(t, 0.001, 0.03) * (0.6 + 0.4 * std::sin(kTau * 60.0 * t));
    double bells = Bell(1567.98, t - 0.03, 0.25) + 0.9 * Bell(2093.0, t - 0.12, 0.3);
    s[i] = static_cast<float>(0.5 * rattle + 0.5 * bells);
  }
  return Finish(std::move(s), 0.6f);
}

Samples InterfaceSounds::Upgrade() {
  Samples s(Count(0.8));
  Noise noise(523);
  Biquad metal = Biquad::BandPass(3500.0, 5.0, kRate);
  // The ratchet's clicks come faster and higher as it winds; the ring closes it.
  std::vector<double> clicks;
  double at = 0.0, gap = 0.07;
  // `at` advances before the gap shrinks, so the clicks fall at 0, 0.07, 0.127 s and so on, the
  // ninth at about 0.309 s, well before the ring at 0.45 s.
  for (int c = 0; c < 9; ++c, at += gap, gap *= 0.82) clicks.push_back(at);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    float n = metal.Process(noise.Next());
    double v = 0.0;
    for (size_t c = 0; c < clicks.size(); ++c) {
      double u = t - clicks[c];
      // The last gaps are shorter than this 30 ms window, so neighbouring ticks overlap and add
      // up. Pitch climbs from 900 Hz to 1860 Hz.
      if (u >= 0.0 && u < 0.03) v += Tick(900.0 + 120.0 * static_cast<double>(c), u, 0.006, n * 2.0f);
    }
    v += 0.8 * Bell(1318.5, t - 0.45, 0.3) + 0.5 * Bell(1975.5, t - 0.45, 0.25);
    s[i] = static_cast<float>(v);
  }
  return Finish(std::move(s), 0.55f);
}

Samples InterfaceSounds::Paint() {
  Samples s(Count(0.5));
  Noise noise(541);
  Biquad spray = Biquad::BandPass(5500.0, 0.9, kRate);
  Biquad body = Biquad::HighPass(2000.0, 0.7, kRate);
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    // The nozzle opens at once, holds, and closes with a short tail.
    double level = std::min(1.0, t / 0.015) * (t < 0.32 ? 1.0 : std::exp(-(t - 0.32) / 0.04));
    // A narrower hiss around 5.5 kHz carries the spray, with a quieter layer of everything above 2
    // kHz to fill it out.
    double hiss = spray.Process(noise.Next()) + 0.4 * body.Process(noise.Next());
    s[i] = static_cast<float>(level * hiss * (1.0 + 0.1 * std::sin(kTau * 23.0 * t)));
  }
  return Finish(std::move(s), 0.4f);
}

Samples InterfaceSounds::Reward() {
  Samples s(Count(0.8));
  // A major arpeggio upward, each note a small bell; the last one rings longest.
  constexpr double notes[] = {1046.5, 1318.5, 1568.0, 2093.0};
  for (size_t i = 0; i < s.size(); ++i) {
    double t = static_cast<double>(i) / kRate;
    double v = 0.0;
    // Notes start 60 ms apart, the last at 0.18 s; earlier notes still ring underneath it.
    for (size_t n = 0; n < std::size(notes); ++n) v += Bell(notes[n], t - 0.06 * static_cast<double>(n), n + 1 == std::size(notes) ? 0.35 : 0.12);
    s[i] = static_cast<float>(v);
  }
  return Finish(std::move(s), 0.55f);
}

// Renders all the sounds anew on each call, so a caller that needs them repeatedly should keep the
// result.
std::vector<InterfaceSounds::Named> InterfaceSounds::All() {
  return {{"click", Click()},       {"back", Back()},       {"move", Move()},   {"denied", Denied()},
          {"purchase", Purchase()}, {"upgrade", Upgrade()}, {"paint", Paint()}, {"reward", Reward()}};
}

}  // namespace vk::content::audio

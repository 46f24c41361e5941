#pragma once
// Small signal helpers for the generated sounds: a seeded noise source, one-pole and biquad filters,
// envelopes, loop joins and levels. Everything is deterministic: the same seed gives the same samples.

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

namespace vk::content::audio {

using Samples = std::vector<float>;

constexpr double kTau = 2.0 * std::numbers::pi;

// xorshift64*: fast, seeded, the same sequence on every machine.
class Noise {
 public:
  explicit Noise(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 1) {}
  // Uniform in [-1, 1).
  float Next() {
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    uint64_t r = state * 0x2545F4914F6CDD1Dull;
    return static_cast<float>(static_cast<double>(r >> 11) * (2.0 / 9007199254740992.0) - 1.0);
  }
  // Uniform in [0, 1).
  float Unit() { return 0.5f * (Next() + 1.0f); }

 private:
  uint64_t state;
};

class OnePole {
 public:
  // Low-pass with a cut-off in Hz.
  OnePole(double cutoff, double rate) : a(static_cast<float>(1.0 - std::exp(-kTau * cutoff / rate))) {}
  float Low(float x) { return y += a * (x - y); }
  float High(float x) { return x - Low(x); }

 private:
  float a;
  float y = 0.0f;
};

// RBJ biquad.
class Biquad {
 public:
  static Biquad BandPass(double frequency, double q, double rate);
  static Biquad LowPass(double frequency, double q, double rate);
  static Biquad HighPass(double frequency, double q, double rate);
  static Biquad Peak(double frequency, double q, double gainDb, double rate);
  float Process(float x) {
    float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
    x2 = x1;
    x1 = x;
    y2 = y1;
    y1 = y;
    return y;
  }

 private:
  float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
  float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
};

// Attack and exponential decay, `t` seconds after the start.
inline float Envelope(double t, double attack, double decay) {
  if (t < 0.0) return 0.0f;
  if (t < attack) return static_cast<float>(t / attack);
  return static_cast<float>(std::exp(-(t - attack) / decay));
}

// Joins a sound of loop + fade samples into a seamless loop of `loop` samples: its head is crossfaded
// with what followed its end. `equalPower` for noise (uncorrelated), linear for periodic parts.
Samples JoinLoop(const Samples& sound, size_t loop, size_t fade, bool equalPower);

// Scales so the highest peak is `peak` (for 0 dBFS = 1).
void Normalize(Samples& samples, float peak);
// Short fades at both ends so a one-shot starts and stops without a click.
void FadeEnds(Samples& samples, int rate, double seconds = 0.004);
float Peak(const Samples& samples);
float Rms(const Samples& samples);

}  // namespace vk::content::audio

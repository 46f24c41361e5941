/*
 * Designs second-order filters and provides the whole-buffer steps that finish a sound: joining a
 * loop, measuring, scaling and fading. Each filter design computes its coefficients in double
 * precision, then divides them by a0 so that processing needs no division. Frequencies must lie
 * between 0 and half the rate, and q must be above 0, or the filter is useless or unstable.
 */
#include "content/audio/synth.h"

#include <algorithm>

namespace vk::content::audio {
namespace {

struct Coefficients {
  double b0, b1, b2, a0, a1, a2;
};

}  // namespace

// Ends in a return, so it must be the last statement of the function using it.
#define VK_BIQUAD(c)                                                                                    \
  Biquad f;                                                                                             \
  f.b0 = static_cast<float>(c.b0 / c.a0);                                                               \
  f.b1 = static_cast<float>(c.b1 / c.a0);                                                               \
  f.b2 = static_cast<float>(c.b2 / c.a0);                                                               \
  f.a1 = static_cast<float>(c.a1 / c.a0);                                                               \
  f.a2 = static_cast<float>(c.a2 / c.a0);                                                               \
  return f

// Gain is 1 at the centre frequency whatever q is; a higher q only narrows the band.
Biquad Biquad::BandPass(double frequency, double q, double rate) {
  double w = kTau * frequency / rate, alpha = std::sin(w) / (2.0 * q);
  Coefficients c{alpha, 0.0, -alpha, 1.0 + alpha, -2.0 * std::cos(w), 1.0 - alpha};
  VK_BIQUAD(c);
}

Biquad Biquad::LowPass(double frequency, double q, double rate) {
  double w = kTau * frequency / rate, alpha = std::sin(w) / (2.0 * q), cw = std::cos(w);
  Coefficients c{(1.0 - cw) / 2.0, 1.0 - cw, (1.0 - cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha};
  VK_BIQUAD(c);
}

Biquad Biquad::HighPass(double frequency, double q, double rate) {
  double w = kTau * frequency / rate, alpha = std::sin(w) / (2.0 * q), cw = std::cos(w);
  Coefficients c{(1.0 + cw) / 2.0, -(1.0 + cw), (1.0 + cw) / 2.0, 1.0 + alpha, -2.0 * cw, 1.0 - alpha};
  VK_BIQUAD(c);
}

Biquad Biquad::Peak(double frequency, double q, double gainDb, double rate) {
  double w = kTau * frequency / rate, alpha = std::sin(w) / (2.0 * q), cw = std::cos(w);
  // Divided by 40, not 20, because the gain at the centre is A squared: 12 dB gives A of about 2
  // and a gain of about 4. At 0 dB the signal passes unchanged.
  double A = std::pow(10.0, gainDb / 40.0);
  Coefficients c{1.0 + alpha * A, -2.0 * cw, 1.0 - alpha * A, 1.0 + alpha / A, -2.0 * cw, 1.0 - alpha / A};
  VK_BIQUAD(c);
}

#undef VK_BIQUAD

// Blends the samples that follow the loop into its start. The first output sample is sound[loop],
// the natural successor of the loop's last one, so the wrap has no jump. `sound` must hold at
// least `loop` samples, and `fade` must not exceed `loop`.
Samples JoinLoop(const Samples& sound, size_t loop, size_t fade, bool equalPower) {
  Samples out(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(loop));
  for (size_t i = 0; i < fade && loop + i < sound.size(); ++i) {
    double t = static_cast<double>(i) / static_cast<double>(fade);
    // Equal power suits unrelated material such as noise, at 0.71 each halfway; linear suits
    // matching waveforms, at 0.5 each.
    double in = equalPower ? std::sin(t * std::numbers::pi / 2.0) : t;
    double outWeight = equalPower ? std::cos(t * std::numbers::pi / 2.0) : 1.0 - t;
    out[i] = static_cast<float>(sound[i] * in + sound[loop + i] * outWeight);
  }
  return out;
}

float Peak(const Samples& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

float Rms(const Samples& samples) {
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0.0f : static_cast<float>(std::sqrt(sum / static_cast<double>(samples.size())));
}

void Normalize(Samples& samples, float peak) {
  float now = Peak(samples);
  // Silence stays as it is, which also avoids dividing by zero.
  if (now <= 0.0f) return;
  float scale = peak / now;
  for (float& s : samples) s *= scale;
}

void FadeEnds(Samples& samples, int rate, double seconds) {
  // Capped at half the buffer so the two ramps never overlap. Counts individual values, so
  // interleaved stereo needs twice the rate.
  size_t n = std::min(samples.size() / 2, static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < n; ++i) {
    float w = static_cast<float>(i) / static_cast<float>(n);
    samples[i] *= w;
    samples[samples.size() - 1 - i] *= w;
  }
}

}  // namespace vk::content::audio

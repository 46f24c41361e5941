#pragma once
// Test sounds and what can be heard in rendered samples: where the sound is, its pitch by zero crossings,
// its loudness, and the strength of one frequency (Goertzel).

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <span>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace vk::engine::testing {

inline std::shared_ptr<AudioClip> Sine(double frequency, double seconds, int rate = 48000, double amplitude = 0.5,
                                       int channels = 1) {
  size_t frames = static_cast<size_t>(std::lround(seconds * rate));
  std::vector<int16_t> samples(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i) {
    double value = amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
    for (int c = 0; c < channels; ++c) samples[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
        static_cast<int16_t>(std::lround(value));
  }
  return std::make_shared<AudioClip>("sine", std::move(samples), channels, rate);
}

struct Heard {
  size_t start = 0;  // first sample louder than the threshold
  size_t end = 0;    // one past the last one
  double seconds = 0.0;
  double frequency = 0.0;  // by zero crossings between start and end
  int peak = 0;
  bool any = false;
};

inline Heard Listen(std::span<const int16_t> samples, int rate, int threshold = 300) {
  Heard heard;
  for (size_t i = 0; i < samples.size(); ++i) {
    if (std::abs(samples[i]) <= threshold) continue;
    if (!heard.any) heard.start = i;
    heard.any = true;
    heard.end = i + 1;
  }
  if (!heard.any) return heard;
  int crossings = 0;
  int lastSign = 0;
  for (size_t i = heard.start; i < heard.end; ++i) {
    heard.peak = std::max(heard.peak, std::abs(static_cast<int>(samples[i])));
    int sign = samples[i] > 0 ? 1 : samples[i] < 0 ? -1 : 0;
    if (sign == 0) continue;
    if (lastSign != 0 && sign != lastSign) ++crossings;
    lastSign = sign;
  }
  heard.seconds = static_cast<double>(heard.end - heard.start) / rate;
  heard.frequency = crossings / 2.0 / heard.seconds;
  return heard;
}

// Relative power of `frequency` in the samples (0 for silence), normalised by their count.
inline double PowerAt(std::span<const int16_t> samples, double frequency, int rate) {
  double coefficient = 2.0 * std::cos(2.0 * std::numbers::pi * frequency / rate);
  double s1 = 0.0, s2 = 0.0;
  for (int16_t sample : samples) {
    double s = sample / 32768.0 + coefficient * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
  return samples.empty() ? 0.0 : power / (static_cast<double>(samples.size()) * static_cast<double>(samples.size()));
}

}  // namespace vk::engine::testing

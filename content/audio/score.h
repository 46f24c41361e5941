#pragma once
// A piece of music as General MIDI notes, and its rendering with FluidSynth and the General MIDI bank
// (fluid-soundfont-gm) to stereo samples at 44.1 kHz.

#include <array>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "content/audio/synth.h"

namespace vk::content::audio {

class ScoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Score {
  static constexpr int rate = 44100;
  static constexpr int drums = 9;  // the General MIDI percussion channel

  struct Note {
    double start = 0.0;   // seconds
    double length = 0.0;  // seconds
    int channel = 0;
    int key = 60;
    int velocity = 100;
  };
  struct Channel {
    int program = 0;  // General MIDI program, 0-based
    int volume = 100;
    int pan = 64;
    int reverb = 40;
  };

  std::array<Channel, 16> channels{};
  std::vector<Note> notes;
  double seconds = 0.0;        // the music's length; the reverb's tail is added after it
  double fadeOutSeconds = 0.0;  // a fade over the end of the music
  // Lifts the quiet stretches toward the loud ones (half way, in decibels) so that a sparse opening is
  // still heard over the engine; the build-up stays. For whole pieces, not for jingles.
  bool evenOut = false;

  void Add(int channel, double start, double length, int key, int velocity) {
    notes.push_back({start, length, channel, key, velocity});
  }

  // The bank Debian installs with fluid-soundfont-gm.
  static std::filesystem::path DefaultSoundFont();
  // Interleaved stereo, peak-normalised to `peak`. Throws ScoreError when the bank cannot be loaded.
  Samples Render(const std::filesystem::path& soundFont, float peak = 0.89f) const;
};

}  // namespace vk::content::audio

#pragma once
// Writes the game's music as scores: chord progressions, bass, drums, arpeggios and a melody of repeated
// phrases, in an arrangement that builds (intro, verse, build-up, chorus, break, last chorus, outro).
// A style and its seed fix every note. Also the two jingles (new record, level up).

#include <cstdint>
#include <string>
#include <vector>

#include "content/audio/score.h"

namespace vk::content::audio {

struct MusicStyle {
  std::string clip;  // the clip name the game plays it by
  uint64_t seed = 1;
  double bpm = 120.0;
  int root = 57;      // MIDI key of the tonic (57 = A3)
  bool minor = true;
  std::vector<int> progression;  // scale degrees (0-based) of the chords, one per bar
  int lead = 80;      // General MIDI programs, 0-based
  int pad = 89;
  int bass = 38;
  int arp = 81;
  int keys = 4;
  bool fourOnTheFloor = false;
  bool calm = false;  // the menu: no build-up, softer drums
};

class Composer {
 public:
  static Score Compose(const MusicStyle& style);
  static Score NewRecordJingle();
  static Score LevelUpJingle();

  // The menu piece first, then the race pieces.
  static const std::vector<MusicStyle>& Styles();
};

}  // namespace vk::content::audio

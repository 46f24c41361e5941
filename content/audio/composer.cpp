/*
 * Turns a style into a timed list of notes. Compose makes one Writer, which first draws three
 * melody phrases from its seeded noise; it then walks the arrangement bar by bar, and each active
 * layer adds its notes at the running time in seconds. Harmony stays in scale degrees until Key
 * turns it into MIDI keys. The random choices share one noise stream, so the order of calls is
 * part of the music: an added or removed draw alters what follows. The two jingles are fixed note
 * lists and use no noise.
 */
#include "content/audio/composer.h"

#include <algorithm>
#include <array>

namespace vk::content::audio {
namespace {

// Channels of a piece.
constexpr int kPad = 0, kBass = 1, kArp = 2, kLead = 3, kKeys = 4;
// General MIDI percussion keys.
constexpr int kKick = 36, kSnare = 38, kClap = 39, kClosedHat = 42, kOpenHat = 46, kCrash = 49, kRide = 51,
              kLowTom = 45, kMidTom = 47, kHighTom = 50;

// Semitones above the tonic for each scale step; Key relies on there being exactly seven.
constexpr std::array<int, 7> kMajor = {0, 2, 4, 5, 7, 9, 11};
constexpr std::array<int, 7> kMinor = {0, 2, 3, 5, 7, 8, 10};

// Compose reads these for each bar of a section; leadHigh matters only where lead is also set.
struct Layers {
  bool pad = false, bass = false, arp = false, lead = false, keys = false;
  int drums = 0;  // 0 none, 1 light, 2 full, 3 build-up
  bool crash = false;
  bool leadHigh = false;
};

struct Section {
  int bars;
  Layers layers;
};

// Both values count beats, not seconds; they are multiplied by the Writer's beat length when notes
// are added.
struct Beat {
  double at, length;
};

// Holds references to the style and the score, so both must outlive it.
class Writer {
 public:
  Writer(const MusicStyle& style, Score& score) : style(style), score(score), noise(style.seed) {
    beat = 60.0 / style.bpm;
    bar = beat * 4.0;
  }

  // Degrees may run below 0 or above 6, each seven steps moving an octave. The negative branch
  // rounds down, where plain division would round toward zero and give a negative index. Degree -1
  // gives octave -1 and step 6, in minor base - 12 + 10; degree 9 gives octave 1 and step 2, base
  // + 12 + 3.
  int Key(int degree, int base) const {
    const auto& scale = style.minor ? kMinor : kMajor;
    int octave = degree >= 0 ? degree / 7 : -((-degree + 6) / 7);
    int inScale = degree - octave * 7;
    return base + octave * 12 + scale[static_cast<size_t>(inScale)];
  }
  // Takes one draw from the noise on each call. The lower limit is 1 because MIDI treats a note-on
  // with velocity 0 as a note-off.
  int Velocity(int around, int spread) { return std::clamp(around + static_cast<int>(noise.Next() * spread), 1, 127); }

  void Pad(double start, int chord) {
    // Stacks every other scale step into a triad: chord 5 in A minor (root 57) gives 65, 69 and
    // 72, F A C. The 0.98 ends each note before the next bar, so a key shared by two chords is
    // released before it is struck again.
    for (int i : {0, 2, 4}) score.Add(kPad, start, bar * 0.98, Key(chord + i, style.root), Velocity(62, 6));
  }

  void Bass(double start, int chord, int variant) {
    int low = Key(chord, style.root - 24);
    if (style.calm) {
      score.Add(kBass, start, beat * 1.9, low, Velocity(84, 6));
      score.Add(kBass, start + beat * 2.0, beat * 1.4, Key(chord + 4, style.root - 24), Velocity(76, 6));
      score.Add(kBass, start + beat * 3.5, beat * 0.45, low, Velocity(72, 6));
      return;
    }
    // Eight eighth notes on the chord's root, varied over four bars: plain, octave pop, fifth on
    // the sixth eighth, octave pop.
    for (int e = 0; e < 8; ++e) {
      int key = low;
      if (variant % 2 == 1 && e == 7) key = low + 12;  // an octave pop into the next bar
      if (variant % 4 == 2 && e == 5) key = Key(chord + 4, style.root - 24);
      score.Add(kBass, start + e * beat * 0.5, beat * 0.42, key, Velocity(e % 2 == 0 ? 96 : 80, 6));
    }
  }

  void Arp(double start, int chord, int barIndex) {
    static constexpr int shape[8] = {0, 2, 4, 7, 9, 7, 4, 2};
    for (int s = 0; s < 16; ++s) {
      // The shape fills half a bar, and each bar enters it three steps further on: bar 0 starts on
      // offset 0, bar 1 on 7, bar 2 on 4, bar 3 on 2. The cycle repeats after eight bars.
      int degree = chord + shape[(s + barIndex * 3) % 8];
      score.Add(kArp, start + s * beat * 0.25, beat * 0.22, Key(degree, style.root + 12), Velocity(s % 4 == 0 ? 78 : 62, 8));
    }
  }

  void Keys(double start, int chord) {
    const Beat hits[] = {{0.0, 0.9}, {1.5, 0.4}, {2.5, 0.9}, {3.5, 0.4}};
    const Beat calmHits[] = {{0.0, 1.9}, {2.0, 1.9}};
    auto play = [&](const Beat& hit) {
      for (int i : {0, 2, 4}) score.Add(kKeys, start + hit.at * beat, hit.length * beat, Key(chord + i, style.root + 12), Velocity(64, 8));
    };
    if (style.calm) {
      for (const Beat& hit : calmHits) play(hit);
    } else {
      for (const Beat& hit : hits) play(hit);
    }
  }

  // The start is in seconds, but hit takes its position in beats. Levels 1 and 3 return early, so
  // a fill sounds only at level 2, while a crash is added at whatever level is asked for.
  void Drums(double start, int level, bool fill, bool crash, int barInSection, int barsInSection) {
    auto hit = [&](double at, int key, int velocity) { score.Add(Score::drums, start + at * beat, 0.1, key, velocity); };
    if (crash) hit(0.0, kCrash, 110);
    if (level == 1) {
      for (int e = 0; e < 8; ++e) hit(e * 0.5, style.calm ? kRide : kClosedHat, Velocity(e % 2 == 0 ? 58 : 44, 6));
      hit(0.0, kKick, style.calm ? 70 : 90);
      return;
    }
    if (level == 3) {
      // The build-up: kicks on every beat, the snare doubling up and getting louder toward the drop.
      double progress = static_cast<double>(barInSection) / barsInSection;
      int perBeat = progress < 0.5 ? 2 : 4;
      for (int b = 0; b < 4; ++b) hit(b, kKick, 100);
      for (int s = 0; s < 4 * perBeat; ++s) {
        double at = static_cast<double>(s) / perBeat;
        // In an eight-bar build-up the first bar rises from 50 to 65, the second starts again at
        // 58, and the last stroke of all reaches 127. So each bar swells by itself while the bars
        // climb together.
        hit(at, kSnare, std::clamp(static_cast<int>(50 + 70 * (progress + at / 16.0)), 1, 127));
      }
      return;
    }
    for (int e = 0; e < 8; ++e) hit(e * 0.5, kClosedHat, Velocity(e % 2 == 0 ? 82 : 60, 6));
    if (barInSection % 2 == 1) hit(3.5, kOpenHat, 70);
    if (style.fourOnTheFloor) {
      for (int b = 0; b < 4; ++b) hit(b, kKick, 108);
      hit(1.0, kClap, 96);
      hit(3.0, kClap, 96);
    } else {
      hit(0.0, kKick, 110);
      hit(2.0, kKick, 104);
      if (barInSection % 2 == 1) hit(2.5, kKick, 90);
      hit(1.0, kSnare, 104);
      hit(3.0, kSnare, 108);
    }
    if (fill) {
      const int toms[] = {kHighTom, kHighTom, kMidTom, kMidTom, kLowTom, kLowTom, kSnare, kSnare};
      // Eight sixteenths over the second half of the bar, rising from 80 to 108, on top of the
      // normal pattern.
      for (int s = 0; s < 8; ++s) hit(2.0 + s * 0.25, toms[s], 80 + s * 4);
    }
  }

  // A four-bar phrase over the progression: chord tones on strong beats, steps in between.
  struct Phrase {
    // Runs parallel to degrees: Lead reads both with one index, so they must grow together.
    std::vector<Beat> rhythm;   // beats from the phrase's start
    std::vector<int> degrees;   // scale degrees from the root an octave up
  };
  Phrase MakePhrase(bool resolve) {
    static const std::vector<std::vector<Beat>> patterns = {
        {{0, 1}, {1, 0.5}, {1.5, 0.5}, {2, 1}, {3, 1}},
        {{0, 1.5}, {1.5, 0.5}, {2, 2}},
        {{0, 0.5}, {0.5, 0.5}, {1, 1}, {2, 0.5}, {2.5, 0.5}, {3, 1}},
        {{0.5, 0.5}, {1, 1}, {2, 1.5}, {3.5, 0.5}},
        {{0, 2}, {2, 1}, {3, 1}},
    };
    Phrase phrase;
    // Starts on a tone of the tonic triad; a draw below one third gives 7, the tonic an octave
    // above the root.
    int degree = 7 + 2 * static_cast<int>(noise.Unit() * 3.0);
    size_t bars = style.progression.size();
    for (size_t b = 0; b < bars; ++b) {
      // The modulo keeps the index valid even if the product were to reach the number of patterns.
      const auto& pattern = patterns[static_cast<size_t>(noise.Unit() * patterns.size()) % patterns.size()];
      int chord = style.progression[b];
      for (size_t n = 0; n < pattern.size(); ++n) {
        const Beat& note = pattern[n];
        bool strong = note.at == 0.0 || note.at == 2.0;
        if (strong) {
          // The chord tone nearest to where the line is.
          int best = degree;
          int bestDistance = 100;
          for (int octave = 0; octave <= 14; octave += 7) {
            for (int i : {0, 2, 4}) {
              int candidate = chord + i + octave;
              // The random extra 1 varies the choice between close candidates, and a tie keeps the
              // one tried first. From degree 8 over chord 5, tones 7 and 9 both lie one step away:
              // 7 wins unless it alone gets the extra.
              int distance = std::abs(candidate - degree) + (noise.Unit() < 0.3 ? 1 : 0);
              if (distance < bestDistance) {
                bestDistance = distance;
                best = candidate;
              }
            }
          }
          degree = best;
        } else {
          int step = noise.Unit() < 0.5 ? 1 : 2;
          degree += noise.Unit() < 0.5 ? step : -step;
        }
        // Keeps random steps from carrying the tune out of range; with root 57 in minor the limits
        // are keys 64 and 83, before any octave lift.
        degree = std::clamp(degree, 4, 15);
        if (resolve && b + 1 == bars && n + 1 == pattern.size()) degree = 7;
        phrase.rhythm.push_back({static_cast<double>(b) * 4.0 + note.at, note.length});
        phrase.degrees.push_back(degree);
      }
    }
    return phrase;
  }

  void Lead(double start, const Phrase& phrase, bool high, int velocity) {
    for (size_t i = 0; i < phrase.rhythm.size(); ++i) {
      score.Add(kLead, start + phrase.rhythm[i].at * beat, phrase.rhythm[i].length * beat * 0.92,
                Key(phrase.degrees[i], style.root + (high ? 12 : 0)), Velocity(velocity, 8));
    }
  }

  const MusicStyle& style;
  Score& score;
  Noise noise;
  double beat = 0.5;
  double bar = 2.0;
};

// Later sections start as copies of earlier ones, so the order of assignments matters: a flag set
// on chorus after the copy would not reach last.
std::vector<Section> Arrangement(bool calm) {
  Layers intro, verse, build, chorus, pause, last, outro;
  if (calm) {
    intro.pad = intro.keys = true;
    verse = intro;
    verse.bass = true;
    verse.drums = 1;
    chorus = verse;
    chorus.lead = true;
    pause.pad = pause.arp = true;
    last = chorus;
    last.arp = true;
    outro.pad = outro.keys = true;
    return {{8, intro}, {16, verse}, {16, chorus}, {8, pause}, {8, last}, {8, outro}};
  }
  intro.pad = true;
  intro.drums = 1;
  verse.pad = verse.bass = verse.keys = true;
  verse.drums = 2;
  build.pad = build.bass = build.arp = true;
  build.drums = 3;
  chorus.pad = chorus.bass = chorus.arp = chorus.lead = chorus.keys = true;
  chorus.drums = 2;
  chorus.crash = true;
  pause.pad = pause.arp = true;
  last = chorus;
  last.leadHigh = true;
  outro.pad = outro.bass = true;
  outro.drums = 1;
  return {{8, intro}, {16, verse}, {8, build}, {16, chorus}, {8, pause}, {16, last}, {8, outro}};
}

}  // namespace

Score Composer::Compose(const MusicStyle& style) {
  Score score;
  score.channels[kPad] = {style.pad, 78, 40, 70};
  score.channels[kBass] = {style.bass, 104, 64, 20};
  score.channels[kArp] = {style.arp, 70, 92, 50};
  score.channels[kLead] = {style.lead, 96, 60, 45};
  score.channels[kKeys] = {style.keys, 72, 80, 40};
  score.channels[Score::drums] = {0, 100, 64, 30};
  Writer w(style, score);
  // The tune: two phrases, the chorus plays A B A B', B' coming home to the tonic.
  Writer::Phrase a = w.MakePhrase(false);
  Writer::Phrase b = w.MakePhrase(false);
  Writer::Phrase home = w.MakePhrase(true);
  const Writer::Phrase* chorusPhrases[] = {&a, &b, &a, &home};

  const size_t chords = style.progression.size();
  double at = 0.0;
  for (const Section& section : Arrangement(style.calm)) {
    for (int barIndex = 0; barIndex < section.bars; ++barIndex) {
      // The progression restarts with each section and repeats within it. It must not be empty,
      // since its size is the divisor here.
      int chord = style.progression[static_cast<size_t>(barIndex) % chords];
      const Layers& l = section.layers;
      if (l.pad) w.Pad(at, chord);
      if (l.bass) w.Bass(at, chord, barIndex);
      if (l.arp) w.Arp(at, chord, barIndex);
      if (l.keys) w.Keys(at, chord);
      if (l.drums > 0) {
        bool fill = l.drums == 2 && barIndex == section.bars - 1;
        bool crash = l.crash && barIndex % 8 == 0;
        w.Drums(at, l.drums, fill, crash, barIndex, section.bars);
      }
      // A phrase is as long as the progression, so it starts only where the chords restart. With
      // four chords, a 16-bar chorus starts phrases at bars 0, 4, 8 and 12: A, B, A, B'.
      if (l.lead && barIndex % static_cast<int>(chords) == 0) {
        int phraseIndex = (barIndex / static_cast<int>(chords)) % 4;
        // In the 16-bar last chorus the phrases at bars 8 and 12 sound an octave higher.
        bool high = l.leadHigh && barIndex >= section.bars / 2;
        w.Lead(at, *chorusPhrases[phraseIndex], high, style.calm ? 78 : 96);
      }
      at += w.bar;
    }
  }
  // The race arrangement has 80 bars, which at 128 bpm (1.875 s a bar) makes 150 s; the four-bar
  // fade is then 7.5 s, half the outro.
  score.seconds = at;
  score.fadeOutSeconds = w.bar * 4.0;
  score.evenOut = true;
  return score;
}

Score Composer::NewRecordJingle() {
  // A bright rising arpeggio on glockenspiel and strings, landing on a held chord.
  Score score;
  score.channels[0] = {9, 110, 64, 50};   // glockenspiel
  score.channels[1] = {48, 90, 64, 60};   // strings
  score.channels[2] = {11, 96, 64, 50};   // vibraphone
  const int keys[] = {72, 76, 79, 84, 88};
  for (int i = 0; i < 5; ++i) {
    score.Add(0, i * 0.11, 0.4, keys[i], 100);
    score.Add(2, i * 0.11, 0.4, keys[i] - 12, 80);
  }
  // Enters at 0.55 s, exactly one 0.11 s step after the fifth arpeggio note, so the run flows into
  // the chord.
  for (int key : {60, 64, 67, 72}) score.Add(1, 0.55, 1.1, key, 90);
  score.Add(0, 0.55, 1.0, 96, 90);
  score.seconds = 1.7;
  return score;
}

Score Composer::LevelUpJingle() {
  // A short brass fanfare with a timpani roll: three pick-ups and a held major chord.
  Score score;
  score.channels[0] = {61, 110, 60, 50};  // brass section
  score.channels[1] = {56, 100, 70, 50};  // trumpet
  score.channels[2] = {47, 100, 64, 40};  // timpani
  const double triplet = 0.12;
  for (int i = 0; i < 3; ++i) score.Add(1, i * triplet, triplet * 0.9, 67, 96);
  for (int key : {60, 64, 67, 72}) score.Add(0, 3 * triplet, 1.2, key, 104);
  score.Add(1, 3 * triplet, 1.2, 79, 110);
  // The roll starts with the held chord: eight strokes until 0.84 s, rising from 70 to 105, then
  // one low stroke at 0.86 s.
  for (int i = 0; i < 8; ++i) score.Add(2, 3 * triplet + i * 0.06, 0.06, 43, 70 + i * 5);
  score.Add(2, 3 * triplet + 0.5, 0.5, 36, 110);
  score.seconds = 2.0;
  return score;
}

const std::vector<MusicStyle>& Composer::Styles() {
  // Built once, on first use; the returned reference stays valid until static objects are
  // destroyed at exit.
  static const std::vector<MusicStyle> styles = [] {
    std::vector<MusicStyle> s;
    MusicStyle menu;
    menu.clip = "music_menu";
    menu.seed = 1001;
    menu.bpm = 92;
    menu.root = 62;  // D
    menu.minor = false;
    // In D major: D, A, B minor, G.
    menu.progression = {0, 4, 5, 3};
    menu.lead = 73;  // flute
    menu.pad = 89;   // warm pad
    menu.bass = 33;  // finger bass
    menu.arp = 46;   // harp
    menu.keys = 4;   // electric piano
    menu.calm = true;
    s.push_back(menu);
    MusicStyle one;
    one.clip = "music_race1";
    one.seed = 2001;
    one.bpm = 128;
    one.root = 57;  // A minor
    // In A minor: A minor, F, C, G. The scale comes from the default of minor.
    one.progression = {0, 5, 2, 6};
    one.lead = 81;  // saw lead
    one.pad = 89;
    one.bass = 38;  // synth bass
    one.arp = 80;   // square
    one.keys = 4;
    one.fourOnTheFloor = true;
    s.push_back(one);
    MusicStyle two;
    two.clip = "music_race2";
    two.seed = 2002;
    two.bpm = 140;
    two.root = 52;  // E minor
    // In E minor: E minor, A minor, D, G.
    two.progression = {0, 3, 6, 2};
    two.lead = 29;  // overdriven guitar
    two.pad = 48;   // strings
    two.bass = 34;  // picked bass
    two.arp = 27;   // clean guitar
    two.keys = 16;  // organ
    s.push_back(two);
    MusicStyle three;
    three.clip = "music_race3";
    three.seed = 2003;
    three.bpm = 120;
    three.root = 55;  // G major
    three.minor = false;
    // In G major: G, E minor, C, D.
    three.progression = {0, 5, 3, 4};
    three.lead = 56;  // trumpet
    three.pad = 50;   // synth strings
    three.bass = 38;
    three.arp = 11;   // vibraphone
    three.keys = 0;   // piano
    s.push_back(three);
    MusicStyle four;
    four.clip = "music_race4";
    four.seed = 2004;
    four.bpm = 134;
    four.root = 60;  // C minor
    // In C minor: C minor, B flat, A flat, B flat.
    four.progression = {0, 6, 5, 6};
    four.lead = 84;  // charang lead
    four.pad = 91;   // choir pad
    four.bass = 39;  // synth bass 2
    four.arp = 80;
    four.keys = 5;
    four.fourOnTheFloor = true;
    s.push_back(four);
    return s;
  }();
  return styles;
}

}  // namespace vk::content::audio

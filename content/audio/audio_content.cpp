/*
 * Renders the game's sounds in memory and encodes each one as an Ogg file, with one channel for
 * synthesised sounds and two for scored music. The part name picks the blocks that run; an empty
 * name runs them all, in the order Parts lists them. A music clip name serves both as part name
 * and as file name.
 */
#include "content/audio/audio_content.h"

#include <stdexcept>

#include "content/audio/composer.h"
#include "content/audio/effect_sounds.h"
#include "content/audio/engine_sound.h"
#include "content/audio/interface_sounds.h"
#include "content/audio/ogg_writer.h"

namespace vk::content::audio {
namespace {

// Quality of the short sounds and of the music (libvorbis VBR scale).
constexpr float kEffectQuality = 0.5f;
constexpr float kMusicQuality = 0.35f;

}  // namespace

std::vector<std::string> AudioContent::Parts() {
  std::vector<std::string> parts = {"engines", "effects", "interface", "jingles"};
  // Generate compares the part with these same clips, so a new style becomes a buildable part
  // without a change here.
  for (const MusicStyle& style : Composer::Styles()) parts.push_back(style.clip);
  return parts;
}

std::vector<std::filesystem::path> AudioContent::Generate(const std::filesystem::path& packedFolder, const std::string& part) {
  const std::filesystem::path folder = packedFolder / "audio";
  std::vector<std::filesystem::path> written;
  auto mono = [&](const std::string& name, const Samples& samples, int rate) {
    std::filesystem::path file = folder / (name + ".ogg");
    OggWriter::Write(file, samples, 1, rate, kEffectQuality);
    // Added only after Write has returned, so a file whose writing threw is never listed.
    written.push_back(file);
  };
  bool all = part.empty();
  // Each block must set this when it recognises the part; otherwise Generate would write that
  // part's files and then still throw.
  bool known = all;
  if (all || part == "engines") {
    known = true;
    for (const EngineVoice& voice : EngineSound::Voices()) mono(voice.clip, EngineSound::Render(voice), EngineSound::rate);
  }
  if (all || part == "effects") {
    known = true;
    mono("drift", EffectSounds::TyreSqueal(), EffectSounds::rate);
    mono("speed_chime", EffectSounds::SpeedChime(), EffectSounds::rate);
    mono("turbo", EffectSounds::TurboWhistle(), EffectSounds::rate);
    mono("turbo_end", EffectSounds::BlowOff(), EffectSounds::rate);
    mono("gear_change", EffectSounds::GearChange(), EffectSounds::rate);
    mono("impact", EffectSounds::Impact(), EffectSounds::rate);
    mono("scrape", EffectSounds::Scrape(), EffectSounds::rate);
    // Steps 0, 1 and 2 become countdown1 to countdown3; the last is the longer call, an octave
    // higher.
    for (int step = 0; step < 3; ++step) mono("countdown" + std::to_string(step + 1), EffectSounds::CountdownCall(step), EffectSounds::rate);
  }
  if (all || part == "interface") {
    known = true;
    for (const InterfaceSounds::Named& sound : InterfaceSounds::All()) mono(sound.clip, sound.samples, InterfaceSounds::rate);
  }
  const std::filesystem::path bank = Score::DefaultSoundFont();
  auto stereo = [&](const std::string& name, const Score& score, float quality) {
    std::filesystem::path file = folder / (name + ".ogg");
    OggWriter::Write(file, score.Render(bank), 2, Score::rate, quality);
    written.push_back(file);
  };
  if (all || part == "jingles") {
    known = true;
    stereo("new_record", Composer::NewRecordJingle(), kEffectQuality);
    stereo("level_up", Composer::LevelUpJingle(), kEffectQuality);
  }
  for (const MusicStyle& style : Composer::Styles()) {
    if (all || part == style.clip) {
      known = true;
      stereo(style.clip, Composer::Compose(style), kMusicQuality);
    }
  }
  // An unknown name matches no block above, so nothing has been written at this point.
  if (!known) throw std::invalid_argument("audio has no part \"" + part + "\"");
  return written;
}

}  // namespace vk::content::audio

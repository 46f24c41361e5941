#include "content/audio/score.h"

#include <fluidsynth.h>

#include <algorithm>
#include <memory>

namespace vk::content::audio {
namespace {

struct Event {
  size_t frame;
  bool on;
  int channel, key, velocity;
};

// The level of each half second (RMS over the 4 s around it), and a gain of sqrt(loudest / level), at
// most 3, eased from block to block.
void EvenOut(Samples& stereo) {
  const size_t block = Score::rate;  // half a second of interleaved stereo
  const size_t blocks = (stereo.size() + block - 1) / block;
  if (blocks < 8) return;
  std::vector<double> power(blocks, 0.0);
  for (size_t i = 0; i < stereo.size(); ++i) power[i / block] += static_cast<double>(stereo[i]) * stereo[i];
  std::vector<double> level(blocks, 0.0);
  double loudest = 0.0;
  for (size_t b = 0; b < blocks; ++b) {
    size_t from = b >= 4 ? b - 4 : 0, to = std::min(blocks, b + 4);
    double sum = 0.0;
    for (size_t k = from; k < to; ++k) sum += power[k];
    level[b] = std::sqrt(sum / static_cast<double>((to - from) * block));
    loudest = std::max(loudest, level[b]);
  }
  if (loudest <= 0.0) return;
  std::vector<double> gain(blocks);
  for (size_t b = 0; b < blocks; ++b) gain[b] = level[b] > 0.0 ? std::min(3.0, std::sqrt(loudest / level[b])) : 1.0;
  for (size_t i = 0; i < stereo.size(); ++i) {
    double position = static_cast<double>(i) / static_cast<double>(block) - 0.5;
    size_t b = static_cast<size_t>(std::clamp(position, 0.0, static_cast<double>(blocks - 1)));
    size_t next = std::min(blocks - 1, b + 1);
    double t = std::clamp(position - static_cast<double>(b), 0.0, 1.0);
    stereo[i] = static_cast<float>(stereo[i] * (gain[b] + (gain[next] - gain[b]) * t));
  }
}

}  // namespace

std::filesystem::path Score::DefaultSoundFont() {
  for (const char* path : {"/usr/share/sounds/sf2/FluidR3_GM.sf2", "/usr/share/sounds/sf2/default-GM.sf2"}) {
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error)) return path;
  }
  return "/usr/share/sounds/sf2/FluidR3_GM.sf2";
}

Samples Score::Render(const std::filesystem::path& soundFont, float peak) const {
  std::unique_ptr<fluid_settings_t, void (*)(fluid_settings_t*)> settings(new_fluid_settings(), delete_fluid_settings);
  fluid_settings_setnum(settings.get(), "synth.sample-rate", rate);
  fluid_settings_setint(settings.get(), "synth.cpu-cores", 1);  // one thread: the same samples every run
  fluid_settings_setint(settings.get(), "synth.polyphony", 128);
  fluid_settings_setnum(settings.get(), "synth.gain", 0.3);
  std::unique_ptr<fluid_synth_t, void (*)(fluid_synth_t*)> synth(new_fluid_synth(settings.get()), delete_fluid_synth);
  if (!synth) throw ScoreError("FluidSynth cannot start");
  if (fluid_synth_sfload(synth.get(), soundFont.c_str(), 1) == FLUID_FAILED) {
    throw ScoreError("cannot load the General MIDI bank " + soundFont.string() + " (package fluid-soundfont-gm)");
  }
  for (int c = 0; c < 16; ++c) {
    if (c != drums) fluid_synth_program_change(synth.get(), c, channels[c].program);
    fluid_synth_cc(synth.get(), c, 7, channels[c].volume);
    fluid_synth_cc(synth.get(), c, 10, channels[c].pan);
    fluid_synth_cc(synth.get(), c, 91, channels[c].reverb);
    fluid_synth_cc(synth.get(), c, 93, 0);
  }

  std::vector<Event> events;
  events.reserve(notes.size() * 2);
  for (const Note& n : notes) {
    size_t on = static_cast<size_t>(n.start * rate);
    size_t off = std::max(on + 1, static_cast<size_t>((n.start + n.length) * rate));
    events.push_back({on, true, n.channel, std::clamp(n.key, 0, 127), std::clamp(n.velocity, 1, 127)});
    events.push_back({off, false, n.channel, std::clamp(n.key, 0, 127), 0});
  }
  // Offs before ons at the same frame, so a repeated key sounds again.
  std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
    return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
  });

  const size_t total = static_cast<size_t>((seconds + 3.0) * rate);
  std::vector<float> left(total), right(total);
  size_t at = 0;
  auto renderTo = [&](size_t frame) {
    frame = std::min(frame, total);
    while (at < frame) {
      int count = static_cast<int>(std::min<size_t>(frame - at, 4096));
      fluid_synth_write_float(synth.get(), count, left.data() + at, 0, 1, right.data() + at, 0, 1);
      at += static_cast<size_t>(count);
    }
  };
  for (const Event& e : events) {
    renderTo(e.frame);
    if (e.on) {
      fluid_synth_noteon(synth.get(), e.channel, e.key, e.velocity);
    } else {
      fluid_synth_noteoff(synth.get(), e.channel, e.key);
    }
  }
  renderTo(total);

  Samples out(total * 2);
  const double fadeStart = seconds - fadeOutSeconds;
  // Some of the bank's voices (the warm pad, the saw lead) carry a constant offset; below hearing it
  // would only eat headroom and click where the music starts and stops.
  Biquad dcLeft = Biquad::HighPass(18.0, 0.7, rate), dcRight = Biquad::HighPass(18.0, 0.7, rate);
  for (size_t i = 0; i < total; ++i) {
    double t = static_cast<double>(i) / rate;
    double gain = 1.0;
    if (fadeOutSeconds > 0.0 && t > fadeStart) gain = std::max(0.0, 1.0 - (t - fadeStart) / (fadeOutSeconds + 3.0));
    out[2 * i] = static_cast<float>(dcLeft.Process(left[i]) * gain);
    out[2 * i + 1] = static_cast<float>(dcRight.Process(right[i]) * gain);
  }
  if (evenOut) EvenOut(out);
  Normalize(out, peak);
  // The reverb's tail ends where it falls below -66 dB: a one-shot is no longer than it sounds.
  size_t end = out.size();
  while (end > 2 && std::abs(out[end - 1]) < 5e-4f && std::abs(out[end - 2]) < 5e-4f) end -= 2;
  out.resize(std::max<size_t>(end, 2));
  FadeEnds(out, rate * 2, 0.01);
  return out;
}

}  // namespace vk::content::audio

#include "game/audio/wave_file_output.h"

#include <stdlib.h>
#include <unistd.h>

#include <fstream>
#include <thread>

#include "engine/audio/audio_error.h"
#include "engine/audio/audio_system.h"
#include "game/config/trace_writer.h"

namespace vk::game {

WaveFileOutput::WaveFileOutput(const std::filesystem::path& file, float frameSeconds) : frame(frameSeconds) {
  {
    std::ofstream probe(file, std::ios::binary | std::ios::trunc);
    if (!probe) throw engine::AudioError("cannot write the audio output " + file.string());
  }
  config = std::filesystem::temp_directory_path() / ("vellimorsk-audio-" + std::to_string(::getpid()) + ".conf");
  // Mono 16-bit at a fixed rate, with nothing that reshapes the signal, so the file can be measured.
  std::ofstream(config) << "[general]\nchannels = mono\nfrequency = " << rate
                        << "\nsample-type = int16\ndither = false\noutput-limiter = false\nhrtf = false\n"
                        << "[wave]\nfile = " << std::filesystem::absolute(file).string() << "\n";
  ::setenv("ALSOFT_CONF", config.c_str(), 1);
  ::setenv("ALSOFT_DRIVERS", "wave", 1);
  system = std::make_unique<engine::AudioSystem>();
  opened = std::chrono::steady_clock::now();
  next = opened;
}

WaveFileOutput::~WaveFileOutput() {
  system.reset();  // closing the device finishes the file
  std::error_code error;
  std::filesystem::remove(config, error);
}

void WaveFileOutput::PollInput() {
  // Each frame takes at least its length. A slow frame (a scene load) is not made up for by rushing the
  // ones after it, which would squeeze their sound together.
  auto now = std::chrono::steady_clock::now();
  bool late = now - next > std::chrono::duration<double>(lateSeconds);
  if (next < now) next = now;
  std::this_thread::sleep_until(next);
  if (late || !synced) {
    synced = true;
    TraceWriter::Write("audio", {{"seconds", std::chrono::duration<double>(next - opened).count()}});
  }
  next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(frame);
}

}  // namespace vk::game

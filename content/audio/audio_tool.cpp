// Writes the game's sounds until the content generator takes the audio group:
//   vk-audio-content --out PACKED_FOLDER [--part PART] [--stamp FILE]
#include <fstream>
#include <iostream>
#include <string>

#include "content/audio/audio_content.h"

int main(int argc, char** argv) {
  std::string out, part, stamp;
  for (int i = 1; i + 1 < argc; i += 2) {
    std::string key = argv[i];
    if (key == "--out") out = argv[i + 1];
    else if (key == "--part") part = argv[i + 1];
    else if (key == "--stamp") stamp = argv[i + 1];
  }
  if (out.empty()) {
    std::cerr << "usage: vk-audio-content --out PACKED_FOLDER [--part PART] [--stamp FILE]\n";
    return 2;
  }
  try {
    vk::content::audio::AudioContent::Generate(out, part);
  } catch (const std::exception& e) {
    std::cerr << "audio: " << e.what() << "\n";
    return 1;
  }
  if (!stamp.empty()) std::ofstream(stamp) << "audio " << part << "\n";
  return 0;
}

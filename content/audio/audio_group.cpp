/*
 * Runs the audio generator and returns 0, letting its exceptions reach the caller.
 */
#include "content/audio/audio_group.h"

#include "content/audio/audio_content.h"

namespace vk::content::audio {

int RunAudioGroup(const GroupArgs& args) {
  AudioContent::Generate(args.out, args.part);
  return 0;
}

}  // namespace vk::content::audio

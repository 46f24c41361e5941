#pragma once
// The `audio` sub-command of the content generator.

#include "content/generator/content_group.h"

namespace vk::content::audio {

// Writes the part named in args (or every part) below args.out.
int RunAudioGroup(const GroupArgs& args);

}  // namespace vk::content::audio

#pragma once
// The `cars` content group of vellimorsk-content: every car model, or the one shape named by the part.

#include "content/generator/content_group.h"

namespace vk::content {

int GenerateCars(const GroupArgs& args);

}  // namespace vk::content

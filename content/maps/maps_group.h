#pragma once
// The `maps` content group: per map (part = its asset name) the road line, the section scenes' meshes,
// the shared far ground and backdrop, the map index and the section previews, under maps/<asset>/.

#include "content/generator/content_group.h"

namespace vk::content {

int RunMapsGroup(const GroupArgs& args);

}  // namespace vk::content

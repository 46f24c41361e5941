#pragma once
// The `ghosts` content group: per map (part = its asset name) the built-in ghost and the medal times
// of its eight sections. The autopilot drives each section as one headless race of the game itself,
// with the direction's starting car at upgrade 0 in the default physics mode; the recorded run is
// written as CarGhost/BuildIn/<asset><D|U><A|B|C|F>.bin and its time is the platinum time, from which
// medals/<asset>.json gets the four medal times of every section.

#include "content/generator/content_group.h"

namespace vk::content {

int RunGhostsGroup(const GroupArgs& args);

}  // namespace vk::content

// Sub-commands for players and tools: print a ghost file as JSON, and write one from JSON.

#include <iostream>

#include "game/config/command.h"
#include "game/ghost/ghost_tool.h"

namespace vk::game {
namespace {

int RunGhostInfo(const std::vector<std::string>& args) { return GhostTool::Info(args, std::cout, std::cerr); }
int RunGhostWrite(const std::vector<std::string>& args) { return GhostTool::Write(args, std::cin, std::cerr); }

}  // namespace

VK_COMMAND(ghost_info, "ghost-info", "FILE", "print a ghost file as one JSON object", RunGhostInfo);
VK_COMMAND(ghost_write, "ghost-write", "JSON OUT", "write the ghost file of a JSON object (JSON may be -)",
           RunGhostWrite);

}  // namespace vk::game

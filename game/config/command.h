#pragma once
// Sub-commands of the `vellimorsk` binary. A module registers one in its own source file:
//
//   VK_COMMAND(ghost_info, "ghost-info", "FILE", "print a ghost file as JSON", RunGhostInfo);
//
// where RunGhostInfo is `int RunGhostInfo(const std::vector<std::string>& args)` (args after the name).
// With no arguments the binary plays the game; --help lists every command.
//
// Nothing registers itself: the build reads the VK_COMMAND lines of the files listed under COMMANDS of a
// vk_library and writes the binary's table of commands (cmake/VkModules.cmake). A VK_COMMAND in a file
// that is not listed fails to compile, and the configure step names the file.

#include <string>
#include <vector>

namespace vk::game {

class Command {
 public:
  using Function = int (*)(const std::vector<std::string>& args);

  const char* name;
  const char* usage;
  const char* summary;
  Function function;

  // Every command of the binary; the table is written by the build.
  static const std::vector<Command>& All();
  static const Command* Find(const std::string& name);
  static int Main(int argc, char** argv);
  static void PrintHelp();
};

}  // namespace vk::game

// Set for the sources compiled into the `vellimorsk` binary only.
#ifndef VK_COMMAND_LISTED
#define VK_COMMAND_LISTED 0
#endif

// One per line start, at namespace scope (the build reads the id from there). The command has C linkage
// so that the build's table finds it whatever namespace the line sits in.
#define VK_COMMAND(id, name, usage, summary, function)                                                     \
  static_assert(VK_COMMAND_LISTED, "this file is not listed under COMMANDS of its folder's vk_library, " \
                                   "so its sub-command would be left out of the binary");                \
  extern "C" const ::vk::game::Command vk_command_##id;                                                   \
  extern "C" {                                                                                            \
  const ::vk::game::Command vk_command_##id{name, usage, summary, function};                              \
  }                                                                                                       \
  extern "C" const ::vk::game::Command vk_command_##id

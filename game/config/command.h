#pragma once
// Sub-commands of the `vellimorsk` binary. A module registers one in its own source file:
//
//   VK_COMMAND(ghost_info, "ghost-info", "FILE", "print a ghost file as JSON", RunGhostInfo);
//
// where RunGhostInfo is `int RunGhostInfo(const std::vector<std::string>& args)` (args after the name).
// With no arguments the binary plays the game; --help lists every command.

#include <string>
#include <vector>

namespace vk::game {

class Command {
 public:
  using Function = int (*)(const std::vector<std::string>& args);

  struct Registrar {
    Registrar(const char* name, const char* usage, const char* summary, Function function);
  };

  const char* name;
  const char* usage;
  const char* summary;
  Function function;

  static const std::vector<Command>& All();
  static const Command* Find(const std::string& name);
  static int Main(int argc, char** argv);
  static void PrintHelp();
};

}  // namespace vk::game

#define VK_COMMAND(id, name, usage, summary, function) \
  static const ::vk::game::Command::Registrar vk_command_registrar_##id(name, usage, summary, function)

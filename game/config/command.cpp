/*
 * Turns the first command-line argument into a call of a registered command and its result into
 * the exit code. Main picks the name, Find looks it up in the table from All(), and PrintHelp
 * lists that same table. An unknown name returns 2, a std::exception from the command returns 1,
 * and otherwise the command's own value is passed on.
 */
#include "game/config/command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>

namespace vk::game {

const Command* Command::Find(const std::string& name) {
  for (const Command& c : All()) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

void Command::PrintHelp() {
  // Sorting needs a copy, as All() hands out a const table.
  std::vector<Command> sorted = All();
  std::sort(sorted.begin(), sorted.end(), [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
  std::printf(
      "Vellimorsk: a driving game about mountain roads.\n\n"
      "usage: vellimorsk [COMMAND [ARGS...]]\n\n"
      "With no command the game starts in a window.\n\n"
      "commands:\n");
  for (const Command& c : sorted) {
    std::string left = std::string(c.name) + (c.usage[0] != '\0' ? std::string(" ") + c.usage : std::string());
    std::printf("  %-34s %s\n", left.c_str(), c.summary);
  }
  std::printf("  %-34s %s\n", "--help", "show this help");
}

int Command::Main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string name = args.empty() ? std::string("play") : args.front();
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp();
    return 0;
  }
  const Command* command = Find(name);
  if (command == nullptr) {
    std::fprintf(stderr, "error: unknown command '%s' (try --help)\n", name.c_str());
    return 2;
  }
  // With no arguments the name fell back to "play" and there is nothing to erase; {"play",
  // "--headless"} reaches the function as {"--headless"}.
  if (!args.empty()) args.erase(args.begin());
  try {
    return command->function(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: %s\n", e.what());
    return 1;
  }
}

}  // namespace vk::game

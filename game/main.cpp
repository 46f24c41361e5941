/*
 * Hands the command line to Command::Main and returns its result as the exit code.
 */
#include "game/config/command.h"

int main(int argc, char** argv) { return vk::game::Command::Main(argc, argv); }

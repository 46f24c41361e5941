/*
 * Finds the data folder anew on each call and reads a named JSON resource from it as raw text,
 * leaving the parsing to the caller.
 */
#include "game/car/car_data_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/platform/folders.h"

namespace vk::game {

std::filesystem::path CarDataFolder::Path() {
  const char* dir = std::getenv("VK_DATA_DIR");
  // A variable that is set but empty counts as unset.
  if (dir != nullptr && *dir != '\0') return dir;
  return engine::Folders::PackedFolder();
}

std::string CarDataFolder::ReadResource(const std::string& name) {
  std::filesystem::path file = Path() / (name + ".json");
  std::ifstream in(file, std::ios::binary);
  if (!in) throw CarDataError("the resource \"" + name + "\" is missing (looked for " + file.string() + ")");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace vk::game

#pragma once
// Where the car's shipped data lives: $VK_DATA_DIR when set, else the packed folder of the install or
// build tree. Holds CarPhysics.json (the physics property resource) and cars/ (the car records).

#include <filesystem>
#include <stdexcept>
#include <string>

namespace vk::game {

class CarDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class CarDataFolder {
 public:
  static std::filesystem::path Path();
  static std::filesystem::path CarsFolder() { return Path() / "cars"; }
  // The text resource `name` ("CarPhysics" is CarPhysics.json). Throws CarDataError when it is missing.
  static std::string ReadResource(const std::string& name);
};

}  // namespace vk::game

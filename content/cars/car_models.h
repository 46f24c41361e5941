#pragma once
// The car models of the game: for every shape in data/car_models and each of its skins, the model file
// car_models/<skin>.glb and its settings car_models/<skin>.json (pop-up lamp angle, bonnet camera) in
// the packed folder.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "content/cars/car_asset.h"

namespace vk::content {

class CarModels {
 public:
  using FileWriter = std::function<void(const CarAsset& asset, const std::filesystem::path& file)>;

  // `part`: one shape file's name without ".json" ("toreno"), or empty for every car. Returns the files
  // written. Throws CarShapeError for a damaged shape or car record, and whatever `write` throws.
  static std::vector<std::filesystem::path> Write(const std::filesystem::path& out, const std::filesystem::path& data,
                                                  const std::string& part, const FileWriter& write);
  // The settings text of one skin's model.
  static std::string Settings(int popUpDegree, engine::Vector3 bonnetPosition);
};

}  // namespace vk::content

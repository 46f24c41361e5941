#pragma once
// Writes a generated car model as a glTF 2.0 binary file with the shared glTF writer: materials in
// their order (translucent variants too, unused by any mesh, found by name), one node per part.

#include <filesystem>

#include "content/cars/car_asset.h"

namespace vk::content {

// Throws GltfError when the file cannot be written.
void WriteCarGlb(const CarAsset& asset, const std::filesystem::path& file);

}  // namespace vk::content

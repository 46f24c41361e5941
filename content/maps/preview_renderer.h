#pragma once
// Pictures of each section's start for the map selection, drawn by a small software rasteriser (the
// build has no display): the road ahead with its land's sky, light and fog, written as
// maps/<asset>/preview_A.png .. preview_C.png, and preview_F.png for the full route: the whole road seen
// from high above the valley.

#include <filesystem>

#include "content/maps/map_builder.h"

namespace vk::content {

class PreviewRenderer {
 public:
  static constexpr int width = 480;
  static constexpr int height = 270;
  static void WritePreviews(const std::filesystem::path& folder, const MapRecipe& recipe, const RoadDesign& road,
                            const TerrainField& field, const MapContent& content);
};

}  // namespace vk::content

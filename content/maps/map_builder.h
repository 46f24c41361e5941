#pragma once
// Everything of one map as meshes in the map's own coordinates: road chunks with their markings,
// terrain tiles in three levels of detail with their plants and rocks, barriers where the road has a
// drop, marker posts, the far mountains, water and the backdrop ring. Each piece knows which sections'
// scenes need it.

#include <cstdint>
#include <string>
#include <vector>

#include "content/maps/mesh_buffer.h"
#include "content/maps/road_design.h"
#include "content/maps/terrain_field.h"

namespace vk::content {

struct MapPiece {
  std::string name;  // the node name, which also tells the game what the piece is (see map_scene.cpp)
  MeshBuffer mesh;
  uint8_t sections = 0;  // bit 0 A, bit 1 B, bit 2 C; 7 for pieces every scene loads
};

// Where one plant or rock meets the ground: in each of eight directions round its foot, its lowest
// point (of a plant, of its lowest 0.7 m: the trunk or the stems), which lies at or below the ground
// drawn there.
struct Footing {
  std::vector<engine::Vector3> feet;
};

struct MapContent {
  static constexpr float tileSize = 60.0f;
  static constexpr float cell = 3.0f;  // terrain grid at the finest level

  std::vector<MapPiece> pieces;
  MeshBuffer backdrop;  // a ring of radius 1 round the viewer, scaled by the game
  float waterLevel = -1e9f;
  bool hasWater = false;
  float gateWidth = 14.0f;
  std::vector<Footing> footings;  // of every plant and rock, as placed (kept for checks, not written)

  static MapContent Build(const MapRecipe& recipe, const RoadDesign& road, const TerrainField& field);
  // The ground as the finest terrain level draws it: the 3 m grid of field heights, each cell split
  // along the same diagonal as the tiles' triangles.
  static float DrawnGround(const TerrainField& field, float x, float z);
};

}  // namespace vk::content

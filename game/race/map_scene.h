#pragma once
// The map scenes: one per map and section at build index map * 4 + section + 2, built from the packed
// files of the `maps` content group (maps/<asset>/). A section's scene holds its road, terrain, plants,
// barriers, far mountains and backdrop, turned and moved so that its Downhill start lies at the world
// origin heading along +Z (where the race scene puts the car), the "Downhill" and "Hillclimb" parent
// objects, and the MapInitializer that places the start and finish of the chosen direction.
//
// What a piece is, its node name says: Road_<n> (road layer, mesh collider), Barrier_<n> (barrier layer,
// mesh collider), Posts_<n> (marker posts), Terrain_<x>_<z>_L<k> and Scenery_<x>_<z>_L<k> (one level of
// detail of a tile; the finest terrain level collides), Far_<x>_<z> (far ground, collides), Water.

#include <filesystem>
#include <string>

#include "engine/scene/scene_manager.h"
#include "game/race/map_initializer.h"
#include "game/race/road_line.h"

namespace vk::game {

class MapScene {
 public:
  struct Built {
    engine::GameObject* root = nullptr;       // everything of the map, turned and moved
    MapInitializer* initializer = nullptr;
    RoadLine downhill;                        // the section's centreline in scene coordinates
  };

  // Builds map `asset`'s section (0..2, 3 the full route) into the active scene. Throws MapDataError or
  // engine::GltfReadError when the map's files are missing or damaged.
  static Built Build(const std::filesystem::path& dataFolder, const std::string& asset, int section);

  // Registers the 84 map scenes for the maps of maps/index.json in the data folder. A scene whose files
  // cannot be read logs why and ends the loading wait, so the race does not hang.
  static void Register(engine::SceneManager& scenes, const std::filesystem::path& dataFolder);
};

// The composition root's one call: registers every map scene from the game's data folder.
void RegisterMapScenes(engine::SceneManager& scenes);

}  // namespace vk::game

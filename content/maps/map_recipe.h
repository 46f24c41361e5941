#pragma once
// What the generator makes one map from: the map record's road settings and seed, and its land's
// palette, barriers and plants (both read from data/maps and data/lands).

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/render/color.h"
#include "game/race/land_info.h"

namespace vk::content {

struct LandLook {
  enum class Barrier { Rail, Wall, SnowBank };
  enum class Plants { Spruce, Pine, Beech, Shrub, Desert, Deadwood };
  enum class Rocks { Boulder, Pillar, Chalk, Ice, Lava };
  enum class Cover { Flowers, Ferns, Leaves, DryGrass, Grass, Snow, Embers };

  game::LandInfo info;
  engine::Color grass, grass2, shoulder, rock, rock2, snow, road, line, foliage, trunk, barrier, backdrop;
  bool hasWater = false;
  engine::Color water;
  Barrier barrierKind = Barrier::Rail;
  Plants plants = Plants::Spruce;
  Rocks rocks = Rocks::Boulder;
  Cover cover = Cover::Grass;
  bool strata = false;       // the rock shows bands of colour by height
  float treeDensity = 0.5f;  // 0..1
  float rockDensity = 0.5f;  // 0..1
  float snowLine = 1.0f;     // share of the map's height above which snow lies (0 everywhere, >1 nowhere)
};

struct MapRecipe {
  int index = 0;  // display order
  std::string asset;
  std::string name;
  uint64_t seed = 0;
  float climb = 400.0f;  // metres from the bottom to the top
  int hairpins = 4;
  float twist = 1.0f;    // how much the road winds besides hairpins
  float widthMin = 6.0f, widthMax = 8.0f;
  float camber = 5.0f;   // degrees of banking in the tightest curves
  LandLook land;

  // Reads data/maps/<asset>.json and its land; throws game::MapDataError naming the field.
  static MapRecipe Load(const std::filesystem::path& dataFolder, const std::string& asset);
};

// The assets in display order (data/maps/index.json).
std::vector<std::string> MapAssets(const std::filesystem::path& dataFolder);

}  // namespace vk::content

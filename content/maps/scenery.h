#pragma once
// The things that stand off the road, by land: trees and bushes, rocks, and the small ground cover
// beside the verges (flowers, ferns, leaves, dry grass, snow mounds, embers). Each shape comes in a near
// form and, for plants and rocks, a lighter far one built from the same random draws.

#include <functional>

#include "content/maps/map_recipe.h"
#include "content/maps/mesh_buffer.h"
#include "content/maps/random.h"

namespace vk::content {

class Scenery {
 public:
  // The ground's height at (x, z), for shapes that lie on it.
  using GroundHeight = std::function<float(float x, float z)>;

  // One plant of the land standing at `p` (its foot, on the ground).
  static void Plant(MeshBuffer& m, const LandLook& l, Random& rng, engine::Vector3 p, float scale, bool far);
  // A rock or a group of them round `p`, about `size` metres across; `steep` 0 (level) to 1 (a cliff).
  static void Rock(MeshBuffer& m, const LandLook& l, Random& rng, engine::Vector3 p, float size, float steep, bool far);
  // A small thing of the ground cover at `p`, drawn near the road only.
  static void Cover(MeshBuffer& m, const LandLook& l, Random& rng, engine::Vector3 p, const GroundHeight& ground);
};

}  // namespace vk::content

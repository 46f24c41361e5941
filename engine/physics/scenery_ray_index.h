#pragma once
// The static colliders (scenery) on a grid of the world's ground plane, for short rays and small boxes:
// a car's rays, and the box its corner sweeps span, find the few scenery objects near them in a cell or
// two instead of walking the broadphase's tree of a whole map, which long road and barrier pieces make
// deep to search.
//
// A ray takes the same objects the tree walk would (those whose tree box the ray's box test passes: the
// test and the boxes are the tree's own) but in the grid's order, not the tree's; its nearest hit, and
// whether there is one, do not depend on that order. Only in an exact tie between two objects may the
// other of them be reported. Internal to the physics world (Bullet types).

#include <cstddef>
#include <cstdint>
#include <vector>

class btBroadphaseProxy;
class btBroadphaseRayCallback;
struct btBroadphaseAabbCallback;
class btVector3;
struct btDbvtProxy;

namespace vk::engine {

class SceneryRayIndex {
 public:
  static constexpr float kCell = 32.0f;      // metres
  static constexpr float kMaxRay = kCell;    // longer rays walk the tree

  // The scenery changed (added, removed or moved): rebuilt at the next query.
  void Invalidate() { built_ = false; }
  // Builds the grid over these objects' tree boxes (the broadphase's proxies of the scenery).
  void Build(const std::vector<btDbvtProxy*>& proxies);
  bool Built() const { return built_; }
  size_t Size() const { return proxies_.size(); }

  // Hands every indexed object whose tree box the ray passes to `ray` (see the header).
  void Raycast(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& ray);
  // Hands every indexed object whose tree box may overlap [lo, hi] (and a few more nearby) to
  // `query`, each once, until it returns false.
  void Overlapping(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& query);

 private:
  // Calls visit(proxy) for every indexed object listed in the cells near the span of the ground plane,
  // each once, until it returns false.
  template <class Visit>
  void ForEachNear(float minX, float maxX, float minZ, float maxZ, Visit visit);

  bool built_ = false;
  float originX_ = 0, originZ_ = 0;
  int columns_ = 0, rows_ = 0;
  std::vector<btDbvtProxy*> proxies_;
  std::vector<uint32_t> cellStart_;  // columns_ * rows_ + 1 offsets into entries_
  std::vector<uint32_t> entries_;    // indices into proxies_
  std::vector<uint32_t> seen_;       // per proxy: the last query that took it
  uint32_t query_ = 0;
};

}  // namespace vk::engine

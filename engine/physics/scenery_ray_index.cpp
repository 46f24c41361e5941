#include "engine/physics/scenery_ray_index.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace vk::engine {

namespace {

// A box's cells are found with this much to spare all round, far more than any rounding of the ray's
// box test near the ray: a box that test passes lies in the cells of the ray's own box.
constexpr float kPad = 1.0f;
constexpr int kMaxCells = 1 << 22;

}  // namespace

void SceneryRayIndex::Build(const std::vector<btDbvtProxy*>& proxies) {
  proxies_ = proxies;
  built_ = true;
  columns_ = rows_ = 0;
  cellStart_.clear();
  entries_.clear();
  seen_.assign(proxies_.size(), 0);
  query_ = 0;
  if (proxies_.empty()) return;
  float x0 = INFINITY, z0 = INFINITY, x1 = -INFINITY, z1 = -INFINITY;
  for (const btDbvtProxy* p : proxies_) {
    const btDbvtVolume& v = p->leaf->volume;
    x0 = std::min(x0, v.Mins().getX());
    z0 = std::min(z0, v.Mins().getZ());
    x1 = std::max(x1, v.Maxs().getX());
    z1 = std::max(z1, v.Maxs().getZ());
  }
  originX_ = x0 - kPad;
  originZ_ = z0 - kPad;
  columns_ = std::max(1, static_cast<int>(std::ceil((x1 + kPad - originX_) / kCell)));
  rows_ = std::max(1, static_cast<int>(std::ceil((z1 + kPad - originZ_) / kCell)));
  if (!(static_cast<double>(columns_) * rows_ <= kMaxCells)) {  // a world too wide (or not finite): no grid
    columns_ = rows_ = 0;
    return;
  }
  auto cells = [&](const btDbvtProxy* p, int& c0, int& c1, int& r0, int& r1) {
    const btDbvtVolume& v = p->leaf->volume;
    c0 = std::clamp(static_cast<int>((v.Mins().getX() - kPad - originX_) / kCell), 0, columns_ - 1);
    c1 = std::clamp(static_cast<int>((v.Maxs().getX() + kPad - originX_) / kCell), 0, columns_ - 1);
    r0 = std::clamp(static_cast<int>((v.Mins().getZ() - kPad - originZ_) / kCell), 0, rows_ - 1);
    r1 = std::clamp(static_cast<int>((v.Maxs().getZ() + kPad - originZ_) / kCell), 0, rows_ - 1);
  };
  cellStart_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
  for (const btDbvtProxy* p : proxies_) {
    int c0, c1, r0, r1;
    cells(p, c0, c1, r0, r1);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) ++cellStart_[static_cast<size_t>(r) * columns_ + c + 1];
    }
  }
  for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
  entries_.resize(cellStart_.back());
  std::vector<uint32_t> fill(cellStart_.begin(), cellStart_.end() - 1);
  for (uint32_t i = 0; i < proxies_.size(); ++i) {
    int c0, c1, r0, r1;
    cells(proxies_[i], c0, c1, r0, r1);
    for (int r = r0; r <= r1; ++r) {
      for (int c = c0; c <= c1; ++c) entries_[fill[static_cast<size_t>(r) * columns_ + c]++] = i;
    }
  }
}

template <class Visit>
void SceneryRayIndex::ForEachNear(float minX, float maxX, float minZ, float maxZ, Visit visit) {
  if (columns_ == 0) return;
  if (++query_ == 0) {  // the stamps wrapped: start them again
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  auto column = [&](float x) { return std::clamp(static_cast<int>(std::floor((x - originX_) / kCell)), 0, columns_ - 1); };
  auto row = [&](float z) { return std::clamp(static_cast<int>(std::floor((z - originZ_) / kCell)), 0, rows_ - 1); };
  // An object's cells reach kPad beyond its tree box, so one overlapping the span is listed in a cell
  // that meets the span grown by as much.
  const int c0 = column(minX - kPad), c1 = column(maxX + kPad);
  const int r0 = row(minZ - kPad), r1 = row(maxZ + kPad);
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      const size_t cell = static_cast<size_t>(r) * columns_ + c;
      for (uint32_t e = cellStart_[cell]; e < cellStart_[cell + 1]; ++e) {
        const uint32_t i = entries_[e];
        if (seen_[i] == query_) continue;
        seen_[i] = query_;
        if (!visit(proxies_[i])) return;
      }
    }
  }
}

void SceneryRayIndex::Overlapping(const btVector3& lo, const btVector3& hi, btBroadphaseAabbCallback& query) {
  ForEachNear(lo.getX(), hi.getX(), lo.getZ(), hi.getZ(), [&](btDbvtProxy* proxy) { return query.process(proxy); });
}

void SceneryRayIndex::Raycast(const btVector3& from, const btVector3& to, btBroadphaseRayCallback& ray) {
  ForEachNear(std::min(from.getX(), to.getX()), std::max(from.getX(), to.getX()), std::min(from.getZ(), to.getZ()),
              std::max(from.getZ(), to.getZ()), [&](const btDbvtProxy* proxy) {
                // The tree's own leaf test (btDbvt::rayTestInternal, for a ray without extent).
                const btVector3 bounds[2] = {proxy->leaf->volume.Mins(), proxy->leaf->volume.Maxs()};
                btScalar tmin = 1.f;
                if (btRayAabb2(from, ray.m_rayDirectionInverse, ray.m_signs, bounds, tmin, 0.f, ray.m_lambda_max)) {
                  ray.process(proxy);
                }
                return true;
              });
}

}  // namespace vk::engine

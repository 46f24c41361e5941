#include "engine/physics/grid_triangle_mesh_shape.h"

#include <BulletCollision/BroadphaseCollision/btQuantizedBvh.h>
#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <LinearMath/btAabbUtil2.h>

#include <algorithm>
#include <cmath>

namespace vk::engine {

namespace {

// Marks a shape as ours in Bullet's user index (nothing else in the engine sets it on mesh shapes).
constexpr int kGridShapeMarker = 0x67726964;

constexpr int kMaxColumns = 4096;
// A grid whose leaf entries outnumber the leaves by more than this is coarsened (or dropped).
constexpr size_t kMaxEntriesPerLeaf = 16;

// One part of a mesh's vertex and index arrays, locked for reading while this lives.
struct LockedPart {
  LockedPart(const btStridingMeshInterface& mesh, int part) : mesh_(mesh), part_(part) {
    mesh.getLockedReadOnlyVertexIndexBase(&vertexbase, numverts, type, stride, &indexbase, indexstride, numfaces,
                                          indicestype, part);
  }
  ~LockedPart() { mesh_.unLockReadOnlyVertexBase(part_); }
  LockedPart(const LockedPart&) = delete;
  LockedPart& operator=(const LockedPart&) = delete;

  const unsigned char* vertexbase = nullptr;
  int numverts = 0;
  PHY_ScalarType type = PHY_FLOAT;
  int stride = 0;
  const unsigned char* indexbase = nullptr;
  int indexstride = 0;
  int numfaces = 0;
  PHY_ScalarType indicestype = PHY_INTEGER;

 private:
  const btStridingMeshInterface& mesh_;
  int part_;
};

}  // namespace

GridTriangleMeshShape::GridTriangleMeshShape(btStridingMeshInterface* mesh)
    : btBvhTriangleMeshShape(mesh, true, true) {
  setUserIndex(kGridShapeMarker);
  BuildGrid();
}

GridTriangleMeshShape::GridTriangleMeshShape(btStridingMeshInterface* mesh, btOptimizedBvh* tree)
    : btBvhTriangleMeshShape(mesh, true, false) {
  setOptimizedBvh(tree);
  setUserIndex(kGridShapeMarker);
  BuildGrid();
}

const GridTriangleMeshShape* GridTriangleMeshShape::Of(const btCollisionShape* shape) {
  if (shape == nullptr) return nullptr;
  if (shape->getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
    shape = static_cast<const btScaledBvhTriangleMeshShape*>(shape)->getChildShape();
  }
  if (shape->getShapeType() != TRIANGLE_MESH_SHAPE_PROXYTYPE || shape->getUserIndex() != kGridShapeMarker) return nullptr;
  return static_cast<const GridTriangleMeshShape*>(shape);
}

bool GridTriangleMeshShape::UnscaledQuery(const btCollisionShape* shape, const btVector3& aabbMin,
                                          const btVector3& aabbMax, const GridTriangleMeshShape*& grid,
                                          btVector3& scaling, btVector3& localMin, btVector3& localMax) {
  if (shape == nullptr || shape->getShapeType() != SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) return false;
  grid = Of(shape);
  if (grid == nullptr) return false;
  const btVector3& s = static_cast<const btScaledBvhTriangleMeshShape*>(shape)->getLocalScaling();
  scaling = s;
  // Bullet's expressions, negative scales included.
  btVector3 invLocalScaling(1.f / s.getX(), 1.f / s.getY(), 1.f / s.getZ());
  localMin[0] = s.getX() >= 0. ? aabbMin[0] * invLocalScaling[0] : aabbMax[0] * invLocalScaling[0];
  localMin[1] = s.getY() >= 0. ? aabbMin[1] * invLocalScaling[1] : aabbMax[1] * invLocalScaling[1];
  localMin[2] = s.getZ() >= 0. ? aabbMin[2] * invLocalScaling[2] : aabbMax[2] * invLocalScaling[2];
  localMin[3] = 0.f;
  localMax[0] = s.getX() <= 0. ? aabbMin[0] * invLocalScaling[0] : aabbMax[0] * invLocalScaling[0];
  localMax[1] = s.getY() <= 0. ? aabbMin[1] * invLocalScaling[1] : aabbMax[1] * invLocalScaling[1];
  localMax[2] = s.getZ() <= 0. ? aabbMin[2] * invLocalScaling[2] : aabbMax[2] * invLocalScaling[2];
  localMax[3] = 0.f;
  return true;
}

// ------------------------------------------------------------------------------------------------ building

namespace {

// Monotone in v: a box that overlaps another never lands in cells before it. Clamped before the
// conversion, which then truncates a non-negative value, that is floors it.
int CellOf(btScalar v, btScalar origin, btScalar inverseCell, int count) {
  btScalar f = (v - origin) * inverseCell;
  if (!(f > 0)) return 0;
  if (f >= static_cast<btScalar>(count - 1)) return count - 1;
  return static_cast<int>(f);
}

}  // namespace

int GridTriangleMeshShape::Column(btScalar x) const { return CellOf(x, originX_, inverseCell_, columns_); }

int GridTriangleMeshShape::Row(btScalar z) const { return CellOf(z, originZ_, inverseCell_, rows_); }

void GridTriangleMeshShape::BuildGrid() {
  if (m_meshInterface->getNumSubParts() == 1) {
    LockedPart mesh(*m_meshInterface, 0);
    if (mesh.type == PHY_FLOAT && mesh.indicestype == PHY_INTEGER) {
      vertexBase_ = mesh.vertexbase;
      indexBase_ = mesh.indexbase;
      vertexStride_ = mesh.stride;
      indexStride_ = mesh.indexstride;
      unitScaling_ = m_meshInterface->getScaling() == btVector3(1, 1, 1);
    }
  }
  tree_ = getOptimizedBvh();
  if (tree_ == nullptr || !tree_->isQuantized()) return;
  QuantizedNodeArray& nodes = tree_->getQuantizedNodeArray();
  if (nodes.size() == 0) return;
  // The nodes in use: the root's subtree (the array holds one unused slot after it).
  const btQuantizedBvhNode& root = nodes[0];
  int used = root.isLeafNode() ? 1 : root.getEscapeIndex();
  if (used <= 0 || used > nodes.size()) return;

  std::vector<int32_t> leafNodes;
  for (int i = 0; i < used; ++i) {
    if (nodes[i].isLeafNode()) leafNodes.push_back(i);
  }
  if (leafNodes.empty()) return;
  btVector3 lo = tree_->unQuantize(root.m_quantizedAabbMin);
  btVector3 hi = tree_->unQuantize(root.m_quantizedAabbMax);
  btScalar width = std::max(hi.getX() - lo.getX(), btScalar(1e-3));
  btScalar depth = std::max(hi.getZ() - lo.getZ(), btScalar(1e-3));
  // About one leaf per cell on an even mesh.
  btScalar cell = std::sqrt(width * depth / static_cast<btScalar>(leafNodes.size()));
  cell = std::max({cell, width / kMaxColumns, depth / kMaxColumns, btScalar(1e-3)});
  originX_ = lo.getX();
  originZ_ = lo.getZ();
  // Quantising rounds a box out by at most two steps per side; four steps are kept in hand.
  const unsigned short zero[3] = {0, 0, 0}, four[3] = {4, 4, 4};
  btVector3 step = tree_->unQuantize(four) - tree_->unQuantize(zero);
  slopX_ = step.getX();
  slopZ_ = step.getZ();

  for (int attempt = 0; attempt < 8; ++attempt, cell *= 2) {
    inverseCell_ = btScalar(1) / cell;
    columns_ = std::clamp(static_cast<int>(std::ceil(width * inverseCell_)), 1, kMaxColumns);
    rows_ = std::clamp(static_cast<int>(std::ceil(depth * inverseCell_)), 1, kMaxColumns);
    cellStart_.assign(CellCount() + 1, 0);
    size_t entries = 0;
    for (int32_t n : leafNodes) {
      btVector3 a = tree_->unQuantize(nodes[n].m_quantizedAabbMin);
      btVector3 b = tree_->unQuantize(nodes[n].m_quantizedAabbMax);
      for (int r = Row(a.getZ()); r <= Row(b.getZ()); ++r) {
        for (int c = Column(a.getX()); c <= Column(b.getX()); ++c) {
          ++cellStart_[static_cast<size_t>(r) * columns_ + c + 1];
          ++entries;
        }
      }
    }
    if (entries > kMaxEntriesPerLeaf * leafNodes.size()) continue;
    for (size_t i = 1; i < cellStart_.size(); ++i) cellStart_[i] += cellStart_[i - 1];
    leaves_.assign(entries, Entry{0, 0, 0, {0, 0, 0}, {0, 0, 0}});
    // Each cell's leaves grouped by where they begin: here, in an earlier column of its row, in an
    // earlier row of its column, in both (group 0 to 3); each group in ascending node order.
    auto group = [](int c, int r, int firstColumn, int firstRow) {
      return (c != firstColumn ? 1 : 0) + (r != firstRow ? 2 : 0);
    };
    std::vector<uint32_t> fill(4 * CellCount(), 0);
    for (int32_t n : leafNodes) {
      btVector3 a = tree_->unQuantize(nodes[n].m_quantizedAabbMin);
      btVector3 b = tree_->unQuantize(nodes[n].m_quantizedAabbMax);
      const int c0 = Column(a.getX()), r0 = Row(a.getZ());
      for (int r = r0; r <= Row(b.getZ()); ++r) {
        for (int c = c0; c <= Column(b.getX()); ++c) ++fill[4 * (static_cast<size_t>(r) * columns_ + c) + group(c, r, c0, r0)];
      }
    }
    cellGroups_.assign(3 * CellCount(), 0);
    for (size_t cell = 0; cell < CellCount(); ++cell) {
      uint32_t at = cellStart_[cell];
      for (int g = 0; g < 4; ++g) {
        if (g > 0) cellGroups_[3 * cell + static_cast<size_t>(g - 1)] = at;
        uint32_t count = fill[4 * cell + static_cast<size_t>(g)];
        fill[4 * cell + static_cast<size_t>(g)] = at;
        at += count;
      }
    }
    leafSlot_.assign(static_cast<size_t>(used), -1);
    leafBounds_.clear();
    leafBounds_.reserve(2 * leafNodes.size());
    for (int32_t n : leafNodes) {
      btVector3 a = tree_->unQuantize(nodes[n].m_quantizedAabbMin);
      btVector3 b = tree_->unQuantize(nodes[n].m_quantizedAabbMax);
      leafSlot_[static_cast<size_t>(n)] = static_cast<int32_t>(leafBounds_.size() / 2);
      leafBounds_.push_back(a);
      leafBounds_.push_back(b);
      Entry entry{n, static_cast<uint16_t>(Column(a.getX())), static_cast<uint16_t>(Row(a.getZ())), {0, 0, 0}, {0, 0, 0}};
      for (int k = 0; k < 3; ++k) {
        entry.quantizedMin[k] = nodes[n].m_quantizedAabbMin[k];
        entry.quantizedMax[k] = nodes[n].m_quantizedAabbMax[k];
      }
      for (int r = entry.firstRow; r <= Row(b.getZ()); ++r) {
        for (int c = entry.firstColumn; c <= Column(b.getX()); ++c) {
          size_t slot = 4 * (static_cast<size_t>(r) * columns_ + c) + group(c, r, entry.firstColumn, entry.firstRow);
          leaves_[fill[slot]++] = entry;
        }
      }
    }
    cellHeights_.assign(CellCount(), CellHeight{0xFFFF, 0});
    for (size_t cell = 0; cell < CellCount(); ++cell) {
      for (uint32_t e = cellStart_[cell]; e < cellStart_[cell + 1]; ++e) {
        cellHeights_[cell].low = std::min(cellHeights_[cell].low, leaves_[e].quantizedMin[1]);
        cellHeights_[cell].high = std::max(cellHeights_[cell].high, leaves_[e].quantizedMax[1]);
      }
    }
    triangleLeaf_.clear();
    if (vertexBase_ != nullptr) {
      for (int32_t n : leafNodes) {
        if (nodes[n].getPartId() != 0 || nodes[n].getTriangleIndex() < 0) continue;
        size_t t = static_cast<size_t>(nodes[n].getTriangleIndex());
        if (t >= triangleLeaf_.size()) triangleLeaf_.resize(t + 1, -1);
        triangleLeaf_[t] = n;
      }
    }
    return;
  }
  // Too many large or long leaves for any grid: the tree walk stays.
  columns_ = rows_ = 0;
  cellStart_.clear();
  cellHeights_.clear();
  cellGroups_.clear();
  leaves_.clear();
  leafSlot_.clear();
  leafBounds_.clear();
  triangleLeaf_.clear();
}

// ------------------------------------------------------------------------------------------------- queries

bool GridTriangleMeshShape::Candidates(const btVector3& lo, const btVector3& hi, const unsigned short* qMin,
                                       const unsigned short* qMax, int* out, int& count) const {
  // Every leaf whose quantised box meets the quantised query lies in these cells: both boxes are
  // within the rounding of their float boxes, and the cells of a leaf come from its quantised box.
  int c0 = Column(lo.getX() - slopX_), c1 = Column(hi.getX() + slopX_);
  int r0 = Row(lo.getZ() - slopZ_), r1 = Row(hi.getZ() + slopZ_);
  if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMaxQueryCells) return false;
  count = 0;
  int found = 0;  // kept in a register while the cells are walked
  const unsigned short minX = qMin[0], minY = qMin[1], minZ = qMin[2];
  const unsigned short maxX = qMax[0], maxY = qMax[1], maxZ = qMax[2];
  const Entry* leaves = leaves_.data();
  const uint32_t* cellStart = cellStart_.data();
  const uint32_t* groups = cellGroups_.data();
  const CellHeight* heights = cellHeights_.data();
  for (int r = r0; r <= r1; ++r) {
    for (int c = c0; c <= c1; ++c) {
      size_t cellIndex = static_cast<size_t>(r) * columns_ + c;
      // Every leaf of a cell the query passes above or below fails the box test's height part.
      if (minY > heights[cellIndex].high || maxY < heights[cellIndex].low) continue;
      // A leaf in several of the query's cells counts in the first of them only: one beginning in an
      // earlier column counts here only in the query's first column, one beginning in an earlier row
      // only in its first row, so the groups of the others are not walked at all.
      const uint32_t* g = groups + 3 * cellIndex;
      const bool firstColumn = c == c0, firstRow = r == r0;
      // The groups walked lie in at most two runs: [here, earlier column) when firstColumn, and the
      // earlier-row groups after them when firstRow.
      auto walk = [&](uint32_t from, uint32_t to) {
        const Entry* end = leaves + to;
        for (const Entry* e = leaves + from; e < end; ++e) {
          const Entry& entry = *e;
          const unsigned short* nodeMin = entry.quantizedMin;
          const unsigned short* nodeMax = entry.quantizedMax;
          // The tree's quantised box test, across the grid's axes first: most neighbours miss there.
          if (minX > nodeMax[0] || maxX < nodeMin[0] || minZ > nodeMax[2] || maxZ < nodeMin[2] || minY > nodeMax[1] ||
              maxY < nodeMin[1]) {
            continue;
          }
          if (found == kMaxCandidates) return false;
          // Kept in node order, as the tree walk reports them (each group of a cell is ascending).
          int at = found++;
          while (at > 0 && out[at - 1] > entry.node) {
            out[at] = out[at - 1];
            --at;
          }
          out[at] = entry.node;
        }
        return true;
      };
      if (firstRow && firstColumn) {
        if (!walk(cellStart[cellIndex], cellStart[cellIndex + 1])) return false;
      } else if (!walk(cellStart[cellIndex], firstColumn ? g[1] : g[0]) || (firstRow && !walk(g[1], g[2]))) {
        return false;
      }
    }
  }
  count = found;
  return true;
}

void GridTriangleMeshShape::Corners(int triangle, btVector3 corners[3]) const {
  const unsigned int* gfxbase = reinterpret_cast<const unsigned int*>(indexBase_ + triangle * indexStride_);
  if (unitScaling_) {
    // Times one changes no bit of a corner.
    for (int j = 2; j >= 0; j--) {
      const float* v = reinterpret_cast<const float*>(vertexBase_ + static_cast<int>(gfxbase[j]) * vertexStride_);
      corners[j] = btVector3(v[0], v[1], v[2]);
    }
    return;
  }
  const btVector3& meshScaling = m_meshInterface->getScaling();
  for (int j = 2; j >= 0; j--) {
    const float* v = reinterpret_cast<const float*>(vertexBase_ + static_cast<int>(gfxbase[j]) * vertexStride_);
    corners[j] = btVector3(v[0] * meshScaling.getX(), v[1] * meshScaling.getY(), v[2] * meshScaling.getZ());
  }
}

void GridTriangleMeshShape::ReportLeaf(btTriangleCallback* callback, int nodeIndex) const {
  const btQuantizedBvhNode& node = tree_->getQuantizedNodeArray()[nodeIndex];
  const int part = node.getPartId();
  const int triangle = node.getTriangleIndex();
  if (vertexBase_ == nullptr) {
    ReportLockedLeaf(callback, part, triangle);
    return;
  }
  btVector3 corners[3];
  Corners(triangle, corners);
  callback->processTriangle(corners, part, triangle);
}

void GridTriangleMeshShape::ReportLockedLeaf(btTriangleCallback* callback, int part, int triangle) const {
  // The triangle exactly as the tree walk's node callback builds it.
  LockedPart mesh(*m_meshInterface, part);
  const unsigned int* gfxbase = reinterpret_cast<const unsigned int*>(mesh.indexbase + triangle * mesh.indexstride);
  const btVector3& meshScaling = m_meshInterface->getScaling();
  btVector3 corners[3];
  for (int j = 2; j >= 0; j--) {
    int graphicsindex = mesh.indicestype == PHY_SHORT     ? reinterpret_cast<const unsigned short*>(gfxbase)[j]
                        : mesh.indicestype == PHY_INTEGER ? static_cast<int>(gfxbase[j])
                                                          : reinterpret_cast<const unsigned char*>(gfxbase)[j];
    if (mesh.type == PHY_FLOAT) {
      const float* v = reinterpret_cast<const float*>(mesh.vertexbase + graphicsindex * mesh.stride);
      corners[j] = btVector3(v[0] * meshScaling.getX(), v[1] * meshScaling.getY(), v[2] * meshScaling.getZ());
    } else {
      const double* v = reinterpret_cast<const double*>(mesh.vertexbase + graphicsindex * mesh.stride);
      corners[j] = btVector3(btScalar(v[0]) * meshScaling.getX(), btScalar(v[1]) * meshScaling.getY(),
                             btScalar(v[2]) * meshScaling.getZ());
    }
  }
  callback->processTriangle(corners, part, triangle);
}

void GridTriangleMeshShape::processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                                                const btVector3& aabbMax) const {
  if (!HasGrid()) {
    btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
    return;
  }
  unsigned short qMin[3], qMax[3];
  tree_->quantizeWithClamp(qMin, aabbMin, 0);
  tree_->quantizeWithClamp(qMax, aabbMax, 1);
  int found[kMaxCandidates];
  int count = 0;
  if (!Candidates(aabbMin, aabbMax, qMin, qMax, found, count)) {
    btBvhTriangleMeshShape::processAllTriangles(callback, aabbMin, aabbMax);
    return;
  }
  for (int i = 0; i < count; ++i) ReportLeaf(callback, found[i]);
}

bool GridTriangleMeshShape::MayTouch(const btVector3& aabbMin, const btVector3& aabbMax) const {
  if (!HasGrid()) return true;
  unsigned short qMin[3], qMax[3];
  tree_->quantizeWithClamp(qMin, aabbMin, 0);
  tree_->quantizeWithClamp(qMax, aabbMax, 1);
  int found[kMaxCandidates];
  int count = 0;
  return !Candidates(aabbMin, aabbMax, qMin, qMax, found, count) || count > 0;
}

void GridTriangleMeshShape::SetUpRay(const btVector3& raySource, const btVector3& rayTarget, Ray& ray) const {
  // The tree's own ray set-up: a unit direction, its inverse and signs, and the box of the ray.
  btVector3 rayDirection = rayTarget - raySource;
  rayDirection.safeNormalize();
  ray.lambdaMax = rayDirection.dot(rayTarget - raySource);
  for (int i = 0; i < 3; ++i) {
    rayDirection[i] = rayDirection[i] == btScalar(0.0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1.0) / rayDirection[i];
  }
  ray.inverseDirection = rayDirection;
  for (int i = 0; i < 3; ++i) ray.sign[i] = rayDirection[i] < 0.0;
  const btVector3 noExtent(0, 0, 0);
  ray.aabbMin = raySource;
  ray.aabbMax = raySource;
  ray.aabbMin.setMin(rayTarget);
  ray.aabbMax.setMax(rayTarget);
  ray.aabbMin += noExtent;
  ray.aabbMax += noExtent;
  tree_->quantizeWithClamp(ray.qMin, ray.aabbMin, 0);
  tree_->quantizeWithClamp(ray.qMax, ray.aabbMax, 1);
}

bool GridTriangleMeshShape::RayMeetsLeafBox(const Ray& ray, const btVector3& raySource, int nodeIndex) const {
  const btVector3 noExtent(0, 0, 0);
  btVector3 bounds[2];
  LeafBox(nodeIndex, bounds[0], bounds[1]);
  bounds[0] -= noExtent;
  bounds[1] -= noExtent;
  btScalar param = 1.0;
  return btRayAabb2(raySource, ray.inverseDirection, ray.sign, bounds, param, 0.0f, ray.lambdaMax);
}

void GridTriangleMeshShape::Raycast(btTriangleCallback* callback, const btVector3& raySource,
                                    const btVector3& rayTarget) const {
  Walk(callback, nullptr, raySource, rayTarget);
}

void GridTriangleMeshShape::Raycast(btTriangleRaycastCallback* callback, const btVector3& raySource,
                                    const btVector3& rayTarget, bool firstHit) const {
  Walk(callback, firstHit ? callback : nullptr, raySource, rayTarget);
}

void GridTriangleMeshShape::Walk(btTriangleCallback* callback, const btTriangleRaycastCallback* stopAtHit,
                                 const btVector3& raySource, const btVector3& rayTarget) const {
  // The tree walk changes nothing in the shape; Bullet only lacks the const.
  auto* self = const_cast<GridTriangleMeshShape*>(this);
  if (!HasGrid()) {
    self->performRaycast(callback, raySource, rayTarget);
    return;
  }
  Ray ray;
  SetUpRay(raySource, rayTarget, ray);
  int found[kMaxCandidates];
  int count = 0;
  if (!Candidates(ray.aabbMin, ray.aabbMax, ray.qMin, ray.qMax, found, count)) {
    self->performRaycast(callback, raySource, rayTarget);
    return;
  }
  for (int i = 0; i < count; ++i) {
    if (!RayMeetsLeafBox(ray, raySource, found[i])) continue;
    ReportLeaf(callback, found[i]);
    if (stopAtHit != nullptr && stopAtHit->m_hitFraction < btScalar(1.)) return;
  }
}

bool GridTriangleMeshShape::RaycastTriangle(btTriangleCallback* callback, const btVector3& raySource,
                                            const btVector3& rayTarget, int triangle) const {
  const int node = LeafOf(triangle);
  if (node < 0) return false;
  Ray ray;
  SetUpRay(raySource, rayTarget, ray);
  // Both ways Raycast walks (the grid's candidates, the tree from its root) reach a leaf exactly when
  // its quantised box meets the ray's and the ray meets its unquantised box: the tree's inner boxes
  // hold their leaves' in both forms.
  const btQuantizedBvhNode& n = tree_->getQuantizedNodeArray()[node];
  if (!testQuantizedAabbAgainstQuantizedAabb(ray.qMin, ray.qMax, n.m_quantizedAabbMin, n.m_quantizedAabbMax)) return false;
  if (!RayMeetsLeafBox(ray, raySource, node)) return false;
  ReportLeaf(callback, node);
  return true;
}

bool GridTriangleMeshShape::LeavesIn(const btVector3& aabbMin, const btVector3& aabbMax, int* leaves,
                                     int& count) const {
  count = 0;
  if (!HasGrid()) return false;
  unsigned short qMin[3], qMax[3];
  tree_->quantizeWithClamp(qMin, aabbMin, 0);
  tree_->quantizeWithClamp(qMax, aabbMax, 1);
  return Candidates(aabbMin, aabbMax, qMin, qMax, leaves, count);
}

void GridTriangleMeshShape::RaycastLeaves(btTriangleCallback* callback, const btVector3& raySource,
                                          const btVector3& rayTarget, const btVector3& listedMin,
                                          const btVector3& listedMax, const int* leaves, int count) const {
  Ray ray;
  SetUpRay(raySource, rayTarget, ray);
  // Quantising is monotone: a ray's box inside the listed box quantises inside its quantised box, so
  // every leaf meeting the ray's is listed.
  for (int k = 0; k < 3; ++k) {
    if (!(ray.aabbMin[k] >= listedMin[k] && ray.aabbMax[k] <= listedMax[k])) {
      Raycast(callback, raySource, rayTarget);
      return;
    }
  }
  const QuantizedNodeArray& nodes = tree_->getQuantizedNodeArray();
  for (int i = 0; i < count; ++i) {
    const btQuantizedBvhNode& n = nodes[leaves[i]];
    if (!testQuantizedAabbAgainstQuantizedAabb(ray.qMin, ray.qMax, n.m_quantizedAabbMin, n.m_quantizedAabbMax)) continue;
    if (RayMeetsLeafBox(ray, raySource, leaves[i])) ReportLeaf(callback, leaves[i]);
  }
}

void GridTriangleMeshShape::LeafBox(int nodeIndex, btVector3& aabbMin, btVector3& aabbMax) const {
  const btVector3* leafBounds = &leafBounds_[2 * static_cast<size_t>(leafSlot_[static_cast<size_t>(nodeIndex)])];
  aabbMin = leafBounds[0];
  aabbMax = leafBounds[1];
}

int GridTriangleMeshShape::LeafOf(int triangle) const {
  if (triangle < 0 || static_cast<size_t>(triangle) >= triangleLeaf_.size()) return -1;
  return triangleLeaf_[static_cast<size_t>(triangle)];
}

bool GridTriangleMeshShape::TriangleCorners(int triangle, btVector3 corners[3]) const {
  if (LeafOf(triangle) < 0) return false;
  Corners(triangle, corners);
  return true;
}

}  // namespace vk::engine

#pragma once
// A Bullet triangle mesh whose quantised tree is reached through a uniform grid over its leaves (in the
// mesh's own x-z plane). Short queries, such as a wheel's ray down or a wheel's box in the contact test,
// then cost a cell lookup instead of a walk from the tree's root.
//
// Exactness: a query finds the same leaves the tree walk would (the grid only proposes candidates; the
// tree's own quantised box test, and for rays its own ray-box test, decide), and reports them in the
// tree's leaf order with the triangle built the same way, so contacts and ray hits are the same to the
// last bit. A query that spans many cells, or finds more candidates than fit the step's buffer, falls
// back to the tree walk. Internal to the physics world (Bullet types).

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <cstdint>
#include <vector>

class btCollisionShape;

namespace vk::engine {

class GridTriangleMeshShape : public btBvhTriangleMeshShape {
 public:
  // Builds the quantised tree, then the grid over its leaves. A mesh with no triangles has no grid.
  explicit GridTriangleMeshShape(btStridingMeshInterface* mesh);
  // Takes a tree built before for this mesh (not owned; it must outlive the shape), then the grid.
  GridTriangleMeshShape(btStridingMeshInterface* mesh, btOptimizedBvh* tree);

  // The grid's shape behind a collision shape (itself, or the child of a scaled mesh), or nullptr.
  static const GridTriangleMeshShape* Of(const btCollisionShape* shape);

  // A scaled mesh's query as btScaledBvhTriangleMeshShape::processAllTriangles takes it to its mesh,
  // for a caller that scales the triangles itself (component by component, as Bullet's callback in
  // between does) instead of going through that callback: the grid, the scaling and the query box in
  // the unscaled mesh. False when `shape` is not a scaled mesh over a grid.
  static bool UnscaledQuery(const btCollisionShape* shape, const btVector3& aabbMin, const btVector3& aabbMax,
                            const GridTriangleMeshShape*& grid, btVector3& scaling, btVector3& localMin,
                            btVector3& localMax);

  // Triangles whose leaf box overlaps [aabbMin, aabbMax], as btBvhTriangleMeshShape reports them.
  void processAllTriangles(btTriangleCallback* callback, const btVector3& aabbMin,
                           const btVector3& aabbMax) const override;
  // Triangles along the ray, as performRaycast reports them. With `firstHit`, the walk stops once the
  // callback holds a hit (its fraction below 1): for a caller that only asks whether there is one.
  void Raycast(btTriangleRaycastCallback* callback, const btVector3& raySource, const btVector3& rayTarget,
               bool firstHit) const;
  void Raycast(btTriangleCallback* callback, const btVector3& raySource, const btVector3& rayTarget) const;

  // Hands one triangle of a one-part mesh to `callback` exactly when Raycast would hand it over (the
  // ray's walk reaches its leaf), and says whether it did. False also for a mesh without a grid or of
  // several parts, or for a triangle it does not have.
  bool RaycastTriangle(btTriangleCallback* callback, const btVector3& raySource, const btVector3& rayTarget,
                       int triangle) const;
  // A leaf's box as the ray test takes it (its quantised box unquantised): a ray that does not pass
  // through it is not handed the leaf's triangle.
  void LeafBox(int nodeIndex, btVector3& aabbMin, btVector3& aabbMax) const;
  // A triangle's corners as the queries report them (one-part meshes with a grid); false without.
  bool TriangleCorners(int triangle, btVector3 corners[3]) const;

  // The leaves (node indices, ascending) whose quantised box meets that of [aabbMin, aabbMax], as a
  // query's candidates: at most kMaxLeaves. False when the grid cannot list them (no grid, a box too
  // wide, too many leaves).
  static constexpr int kMaxLeaves = 64;
  bool LeavesIn(const btVector3& aabbMin, const btVector3& aabbMax, int* leaves, int& count) const;
  // Raycast for a ray that stays inside a box LeavesIn listed `leaves` for ([listedMin, listedMax]):
  // the ray's candidates are among those, so the same triangles are handed over, in the same order.
  // A ray that leaves the box is cast as Raycast casts it.
  void RaycastLeaves(btTriangleCallback* callback, const btVector3& raySource, const btVector3& rayTarget,
                     const btVector3& listedMin, const btVector3& listedMax, const int* leaves, int count) const;

  // False only when no triangle's leaf box overlaps [aabbMin, aabbMax] (local space): then no query
  // inside that box, ray or box, can meet a triangle. True may be a near miss.
  bool MayTouch(const btVector3& aabbMin, const btVector3& aabbMax) const;

  bool HasGrid() const { return columns_ > 0; }
  size_t CellCount() const { return static_cast<size_t>(columns_) * static_cast<size_t>(rows_); }

 private:
  static constexpr int kMaxCandidates = kMaxLeaves;
  static constexpr int kMaxQueryCells = 64;

  // A ray as the tree's ray test sets it up: the inverse of its unit direction and its signs, its
  // length along that direction, and its box quantised.
  struct Ray {
    btVector3 inverseDirection;
    unsigned int sign[3];
    btScalar lambdaMax;
    btVector3 aabbMin, aabbMax;
    unsigned short qMin[3], qMax[3];
  };
  void SetUpRay(const btVector3& raySource, const btVector3& rayTarget, Ray& ray) const;
  void Walk(btTriangleCallback* callback, const btTriangleRaycastCallback* stopAtHit, const btVector3& raySource,
            const btVector3& rayTarget) const;
  // The tree's ray-box test of a leaf's unquantised box.
  bool RayMeetsLeafBox(const Ray& ray, const btVector3& raySource, int nodeIndex) const;
  // A one-part mesh's leaf (node index) holding the triangle, or -1.
  int LeafOf(int triangle) const;
  void BuildGrid();
  // Inlined into every query's report of a leaf (all of them in this shape's source).
  [[gnu::always_inline]] inline void Corners(int triangle, btVector3 corners[3]) const;
  int Column(btScalar x) const;
  int Row(btScalar z) const;
  // Leaves (node indices) that pass the tree's quantised box test, ascending, each once. The cells are
  // found from the float box (lo, hi) widened by the quantisation's rounding; false when the query is
  // too wide for the grid or finds too many leaves (the caller walks the tree).
  bool Candidates(const btVector3& lo, const btVector3& hi, const unsigned short* qMin, const unsigned short* qMax,
                  int* out, int& count) const;
  [[gnu::always_inline]] inline void ReportLeaf(btTriangleCallback* callback, int nodeIndex) const;
  // ReportLeaf for a mesh read through its interface's lock (several parts, other number types).
  void ReportLockedLeaf(btTriangleCallback* callback, int part, int triangle) const;

  btOptimizedBvh* tree_ = nullptr;
  // A mesh of one part of float corners and 32-bit indices, read directly instead of through the
  // mesh interface's lock for every triangle (the arrays stay where they are for the shape's life).
  const unsigned char* vertexBase_ = nullptr;
  const unsigned char* indexBase_ = nullptr;
  int vertexStride_ = 0;
  int indexStride_ = 0;
  bool unitScaling_ = false;  // the mesh's own scaling, read as the tree was built, is one
  // A leaf listed in a cell, with the first cell of its box (a query counts it there only) and a copy
  // of its quantised box, so the test of a cell's leaves reads one array.
  struct Entry {
    int32_t node;
    uint16_t firstColumn;
    uint16_t firstRow;
    unsigned short quantizedMin[3];
    unsigned short quantizedMax[3];
  };

  btScalar originX_ = 0, originZ_ = 0, inverseCell_ = 0;
  btScalar slopX_ = 0, slopZ_ = 0;  // more than a quantised box's rounding beyond its float box
  int columns_ = 0, rows_ = 0;
  std::vector<uint32_t> cellStart_;  // columns_ * rows_ + 1 offsets into leaves_
  // The quantised heights a cell's leaves span (an empty cell spans none).
  struct CellHeight {
    unsigned short low, high;
  };
  std::vector<CellHeight> cellHeights_;
  // Per cell, where in leaves_ the leaves beginning in an earlier column of its row start, then those
  // beginning in an earlier row of its column, then those beginning in both (see Candidates).
  std::vector<uint32_t> cellGroups_;
  std::vector<Entry> leaves_;        // the leaves touching each cell, grouped by where they begin
  // Each leaf's quantised box as the ray test unquantises it, worked out once (a pure function of the
  // tree): leafSlot_ maps a node to its pair in leafBounds_.
  std::vector<int32_t> leafSlot_;
  std::vector<btVector3> leafBounds_;
  // A one-part mesh's leaf (node index) for each triangle; empty for meshes of several parts.
  std::vector<int32_t> triangleLeaf_;
};

}  // namespace vk::engine

// The grid over a mesh's tree must change nothing: for box queries and rays it reports the same
// triangles, in the same order, with the same corners, as Bullet's own tree walk; asked about one
// triangle, a ray reaches it exactly when the walk would.

#include "engine/physics/grid_triangle_mesh_shape.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletCollisionCommon.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

namespace vk::engine {
namespace {

// What a walk reported, bit for bit.
struct Report {
  int part;
  int triangle;
  float corners[9];
  bool operator==(const Report& o) const {
    return part == o.part && triangle == o.triangle && std::memcmp(corners, o.corners, sizeof corners) == 0;
  }
};

struct Recorder : btTriangleCallback {
  void processTriangle(btVector3* t, int part, int triangle) override {
    Report r{part, triangle, {}};
    for (int i = 0; i < 3; ++i) {
      r.corners[3 * i] = t[i].getX();
      r.corners[3 * i + 1] = t[i].getY();
      r.corners[3 * i + 2] = t[i].getZ();
    }
    reports.push_back(r);
  }
  std::vector<Report> reports;
};

// Records every triangle the ray walk hands over and the hits the triangle test finds.
struct RayRecorder : btTriangleRaycastCallback {
  RayRecorder(const btVector3& from, const btVector3& to) : btTriangleRaycastCallback(from, to) {}
  void processTriangle(btVector3* t, int part, int triangle) override {
    seen.push_back(triangle);
    btTriangleRaycastCallback::processTriangle(t, part, triangle);
  }
  btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangle) override {
    hits.push_back({triangle, fraction, normal.getX(), normal.getY(), normal.getZ()});
    return fraction;
  }
  struct Hit {
    int triangle;
    float fraction, nx, ny, nz;
    bool operator==(const Hit& o) const { return std::memcmp(this, &o, sizeof(Hit)) == 0; }
  };
  std::vector<int> seen;
  std::vector<Hit> hits;
};

// A hilly terrain of uneven cells plus a few long, steep and sliver triangles (walls, a ramp).
struct Terrain {
  std::vector<float> vertices;
  std::vector<int32_t> indices;
  std::unique_ptr<btTriangleIndexVertexArray> array;

  static std::unique_ptr<Terrain> Make(uint32_t seed) {
    auto t = std::make_unique<Terrain>();
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> jitter(-0.4f, 0.4f);
    constexpr int n = 40;
    for (int z = 0; z <= n; ++z) {
      for (int x = 0; x <= n; ++x) {
        float fx = x * 2.5f + jitter(rng), fz = z * 3.0f + jitter(rng);
        t->vertices.insert(t->vertices.end(), {fx, 2.0f * std::sin(fx * 0.2f) * std::cos(fz * 0.15f), fz});
      }
    }
    for (int z = 0; z < n; ++z) {
      for (int x = 0; x < n; ++x) {
        int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
        t->indices.insert(t->indices.end(), {a, c, b, b, c, d});
      }
    }
    // A vertical wall, a 90 m ramp and a sliver across the terrain.
    auto add = [&](std::initializer_list<float> corners) {
      int first = static_cast<int>(t->vertices.size() / 3);
      t->vertices.insert(t->vertices.end(), corners);
      t->indices.insert(t->indices.end(), {first, first + 1, first + 2});
    };
    add({20, -1, 30, 20, 4, 30, 35, 4, 30});
    add({5, 0, 5, 95, 9, 8, 5, 0, 110});
    add({1, 0.5f, 1, 99, 0.6f, 100, 1.05f, 0.5f, 1.2f});
    t->array = std::make_unique<btTriangleIndexVertexArray>(
        static_cast<int>(t->indices.size() / 3), t->indices.data(), static_cast<int>(3 * sizeof(int32_t)),
        static_cast<int>(t->vertices.size() / 3), t->vertices.data(), static_cast<int>(3 * sizeof(float)));
    return t;
  }
};

TEST(GridTriangleMeshShapeTest, BoxQueriesAndRaysReportWhatTheTreeWalkReports) {
  std::unique_ptr<Terrain> terrain = Terrain::Make(7);
  GridTriangleMeshShape grid(terrain->array.get());
  btBvhTriangleMeshShape tree(terrain->array.get(), true, true);
  ASSERT_TRUE(grid.HasGrid());
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> x(-5, 105), y(-3, 10), z(-5, 125), size(0.01f, 3.0f), unit(-1, 1);
  int boxesWithTriangles = 0, raysWithHits = 0;
  for (int i = 0; i < 3000; ++i) {
    SCOPED_TRACE(i);
    // A box about the size of a wheel or a car, now and then a large one (the tree walk's case).
    btVector3 c(x(rng), y(rng), z(rng));
    btVector3 h(size(rng), size(rng), size(rng));
    if (i % 50 == 0) h *= 20;
    Recorder fromGrid, fromTree;
    grid.processAllTriangles(&fromGrid, c - h, c + h);
    tree.processAllTriangles(&fromTree, c - h, c + h);
    ASSERT_EQ(fromGrid.reports, fromTree.reports);
    boxesWithTriangles += !fromTree.reports.empty();

    // Rays: short ones down like a wheel's, sideways like a corner's, and a few long ones.
    btVector3 d = i % 3 == 0 ? btVector3(0, -size(rng), 0) : btVector3(unit(rng), unit(rng) * 0.3f, unit(rng)) * size(rng) * 2;
    if (i % 40 == 0) d *= 30;
    RayRecorder gridRay(c, c + d), treeRay(c, c + d);
    grid.Raycast(&gridRay, c, c + d);
    tree.performRaycast(&treeRay, c, c + d);
    ASSERT_EQ(gridRay.seen, treeRay.seen);
    ASSERT_EQ(gridRay.hits, treeRay.hits);
    raysWithHits += !treeRay.hits.empty();

    // One triangle at a time: handed over exactly when the walk hands it over, with the same hit.
    std::vector<int> asked = treeRay.seen;
    for (int k = 0; k < 4; ++k) asked.push_back(static_cast<int>(rng() % (terrain->indices.size() / 3)));
    asked.push_back(-1);
    asked.push_back(static_cast<int>(terrain->indices.size() / 3));
    for (int triangle : asked) {
      SCOPED_TRACE(triangle);
      RayRecorder one(c, c + d), alone(c, c + d);
      bool seen = std::find(treeRay.seen.begin(), treeRay.seen.end(), triangle) != treeRay.seen.end();
      ASSERT_EQ(grid.RaycastTriangle(&one, c, c + d, triangle), seen);
      if (!seen) {
        EXPECT_TRUE(one.seen.empty());
        continue;
      }
      ASSERT_EQ(one.seen, std::vector<int>{triangle});
      // The same test the walk gave it, on its own (no nearer hit before it).
      btVector3 corners[3];
      ASSERT_TRUE(grid.TriangleCorners(triangle, corners));
      alone.processTriangle(corners, 0, triangle);
      EXPECT_EQ(one.hits, alone.hits);
    }
  }
  // The queries met the surface often enough to mean something.
  EXPECT_GT(boxesWithTriangles, 1000);
  EXPECT_GT(raysWithHits, 200);
}

TEST(GridTriangleMeshShapeTest, MeshOfOnlyHugeTrianglesKeepsTheTreeWalk) {
  // Two triangles across a square kilometre: every query is answered, grid or not, as the tree does.
  std::vector<float> vertices = {0, 0, 0, 1000, 0, 0, 0, 0, 1000, 1000, 0, 1000};
  std::vector<int32_t> indices = {0, 2, 1, 1, 2, 3};
  btTriangleIndexVertexArray array(2, indices.data(), static_cast<int>(3 * sizeof(int32_t)), 4, vertices.data(),
                                   static_cast<int>(3 * sizeof(float)));
  GridTriangleMeshShape grid(&array);
  btBvhTriangleMeshShape tree(&array, true, true);
  for (float at : {1.0f, 500.0f, 999.0f}) {
    Recorder fromGrid, fromTree;
    grid.processAllTriangles(&fromGrid, btVector3(at - 1, -1, at - 1), btVector3(at + 1, 1, at + 1));
    tree.processAllTriangles(&fromTree, btVector3(at - 1, -1, at - 1), btVector3(at + 1, 1, at + 1));
    EXPECT_EQ(fromGrid.reports, fromTree.reports);
    EXPECT_EQ(fromTree.reports.size(), 2u);
  }
}

}  // namespace
}  // namespace vk::engine

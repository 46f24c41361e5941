// Baked mesh colliders: a collider loaded from baked bytes has the very tree and inner-edge table the
// slow build makes (so every ray and contact is the same), bytes made for another mesh are left unused,
// and damaged bytes are refused with what is wrong.

#include <BulletCollision/CollisionShapes/btOptimizedBvh.h>
#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleInfoMap.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/physics/mesh_collider.h"
#include "game/race/map_colliders.h"
#include "game/race/map_info.h"

namespace vk::game {
namespace {

using engine::MeshCollider;
using engine::TriangleMesh;
using engine::Vector3;

// Rolling ground with a sharp crease and a seam where two strips meet with vertices of their own at the
// same places (as the road's asphalt meets its verges): the edge table has to join them by position.
std::shared_ptr<TriangleMesh> Ground() {
  auto mesh = std::make_shared<TriangleMesh>();
  const int n = 24;
  auto height = [](float x, float z) { return 0.6f * std::sin(x * 0.4f) * std::cos(z * 0.3f) + (x > 10 ? (x - 10) * 0.8f : 0.0f); };
  for (int strip = 0; strip < 2; ++strip) {
    const int first = static_cast<int>(mesh->vertices.size());
    const int x0 = strip * n / 2;
    for (int z = 0; z <= n; ++z) {
      for (int x = x0; x <= x0 + n / 2; ++x) {
        mesh->vertices.push_back(Vector3(static_cast<float>(x), height(static_cast<float>(x), static_cast<float>(z)), static_cast<float>(z)));
      }
    }
    const int row = n / 2 + 1;
    for (int z = 0; z < n; ++z) {
      for (int x = 0; x < n / 2; ++x) {
        int a = first + z * row + x, b = a + 1, c = a + row, d = c + 1;
        mesh->indices.insert(mesh->indices.end(), {a, c, d, a, d, b});
      }
    }
  }
  return mesh;
}

btBvhTriangleMeshShape& MeshShape(const engine::BulletPtr<btCollisionShape>& shape) {
  return *static_cast<btScaledBvhTriangleMeshShape*>(shape.get())->getChildShape();
}

struct Hits : btTriangleCallback {
  std::vector<int> triangles;
  void processTriangle(btVector3*, int, int triangleIndex) override { triangles.push_back(triangleIndex); }
};

TEST(BakedMeshCollider, LoadsTheTreeAndEdgeTableTheBuildMakes) {
  auto mesh = Ground();
  const std::vector<uint8_t> bytes = MeshCollider::Bake(*mesh);
  EXPECT_EQ(MeshCollider::Bake(*mesh), bytes) << "the same mesh bakes to the same bytes";
  MeshCollider built(mesh);
  MeshCollider loaded(mesh, bytes);
  EXPECT_TRUE(loaded.IsBaked());
  auto a = built.MakeShape(Vector3::One());
  auto b = loaded.MakeShape(Vector3::One());
  EXPECT_FALSE(built.IsBaked());
  btBvhTriangleMeshShape& sa = MeshShape(a);
  btBvhTriangleMeshShape& sb = MeshShape(b);

  btVector3 minA, maxA, minB, maxB;
  sa.getAabb(btTransform::getIdentity(), minA, maxA);
  sb.getAabb(btTransform::getIdentity(), minB, maxB);
  EXPECT_TRUE(minA == minB && maxA == maxB);

  const auto& na = sa.getOptimizedBvh()->getQuantizedNodeArray();
  const auto& nb = sb.getOptimizedBvh()->getQuantizedNodeArray();
  const int used = na[0].getEscapeIndex();
  ASSERT_GT(used, 2 * static_cast<int>(mesh->TriangleCount()) - 2);
  ASSERT_GE(nb.size(), used);
  for (int i = 0; i < used; ++i) {
    ASSERT_EQ(std::memcmp(&na[i], &nb[i], sizeof(btQuantizedBvhNode)), 0) << "node " << i;
  }

  const btTriangleInfoMap* ea = sa.getTriangleInfoMap();
  const btTriangleInfoMap* eb = sb.getTriangleInfoMap();
  ASSERT_NE(ea, nullptr);
  ASSERT_NE(eb, nullptr);
  ASSERT_EQ(ea->size(), eb->size());
  for (int i = 0; i < ea->size(); ++i) {
    const btTriangleInfo* x = ea->getAtIndex(i);
    const btTriangleInfo* y = eb->find(ea->getKeyAtIndex(i));
    ASSERT_NE(y, nullptr);
    EXPECT_EQ(x->m_flags, y->m_flags);
    EXPECT_EQ(x->m_edgeV0V1Angle, y->m_edgeV0V1Angle);
    EXPECT_EQ(x->m_edgeV1V2Angle, y->m_edgeV1V2Angle);
    EXPECT_EQ(x->m_edgeV2V0Angle, y->m_edgeV2V0Angle);
  }
  // Triangle 23 (a, d, b) ends the first strip's first row: its edge d-b lies on the seam, where only
  // positions join it to the second strip. An edge without a neighbour keeps the angle 2 pi.
  const btTriangleInfo* seam = eb->find(btHashInt(23));
  ASSERT_NE(seam, nullptr);
  EXPECT_LT(seam->m_edgeV1V2Angle, SIMD_2_PI - 0.01f);

  // Rays down and across meet the same triangles in the same order.
  for (float x = -0.5f; x < 25; x += 1.3f) {
    for (float z = -0.5f; z < 25; z += 1.7f) {
      Hits ha, hb;
      btVector3 from(x, 20, z), to(x + 3, -20, z - 2);
      sa.performRaycast(&ha, from, to);
      sb.performRaycast(&hb, from, to);
      ASSERT_EQ(ha.triangles, hb.triangles) << x << " " << z;
    }
  }
}

TEST(BakedMeshCollider, BytesForAnotherMeshAreLeftUnused) {
  auto mesh = Ground();
  const std::vector<uint8_t> bytes = MeshCollider::Bake(*mesh);
  auto edited = std::make_shared<TriangleMesh>(*mesh);
  edited->vertices[7].y += 0.25f;
  MeshCollider collider(edited, bytes);
  EXPECT_FALSE(collider.IsBaked());
  EXPECT_NE(collider.MakeShape(Vector3::One()), nullptr);
}

TEST(BakedMeshCollider, RefusesDamagedBytesSayingWhatIsWrong) {
  auto mesh = Ground();
  const std::vector<uint8_t> good = MeshCollider::Bake(*mesh);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* says;
  };
  std::vector<uint8_t> flipped = good, cut = good, magic = good, empty;
  flipped[good.size() / 2] ^= 0x40;
  cut.resize(good.size() - 9);
  magic[0] = 'X';
  const std::vector<Case> cases = {
      {"a flipped bit", flipped, "checksum"},
      {"cut short", cut, "checksum"},
      {"another kind of file", magic, "not baked bytes"},
      {"nothing", empty, "ends early"},
  };
  for (const Case& c : cases) {
    try {
      MeshCollider collider(mesh, c.bytes);
      ADD_FAILURE() << c.name << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.name << ": " << e.what();
    }
  }
}

TEST(MapColliderFile, ADamagedFileIsAMapDataErrorAndNoneIsAnEmptyTable) {
  const auto folder = std::filesystem::temp_directory_path() / ("vk_map_colliders_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const auto gltf = folder / "section_A.glb";
  EXPECT_EQ(MapColliders::Read(gltf).Size(), 0u);
  const std::vector<std::pair<const char*, std::string>> damaged = {
      {"not ours", std::string("glTF\x02\0\0\0", 8)},
      {"cut in a name", std::string("VKMC\x01\0\0\0\x09\0\0\0Road", 16)},
  };
  for (const auto& [what, bytes] : damaged) {
    std::ofstream(MapColliders::BakedFile(gltf), std::ios::binary) << bytes;
    EXPECT_THROW(MapColliders::Read(gltf), MapDataError) << what;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
}  // namespace vk::game

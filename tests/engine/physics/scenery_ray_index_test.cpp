// Short rays reach crowded scenery through the world's scenery index instead of the broadphase's tree:
// they must find exactly what the tree finds. The same near scenery (a bumpy mesh, turned boxes, a
// trigger, a masked body) is built twice, once alone (few fixed objects: the tree walk) and once with
// many far boxes beside it (the index), and a few hundred short rays must report the same hits to the
// bit, before and after one of the near boxes moves.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/triangle_mesh.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/transform.h"

namespace vk::engine {
namespace {

constexpr int kCarLayer = 10;

std::shared_ptr<TriangleMesh> Bumps() {
  auto mesh = std::make_shared<TriangleMesh>();
  constexpr int n = 30;
  for (int z = 0; z <= n; ++z) {
    for (int x = 0; x <= n; ++x) {
      float fx = (x - n / 2) * 1.0f, fz = (z - n / 2) * 1.0f;
      mesh->vertices.push_back({fx, 0.5f * std::sin(fx * 0.7f) * std::cos(fz * 0.5f), fz});
    }
  }
  for (int z = 0; z < n; ++z) {
    for (int x = 0; x < n; ++x) {
      int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
      mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    }
  }
  return mesh;
}

// Every hit as bytes: whether, distance, point, normal, and the object's name.
std::string Hits(PhysicsWorld& world) {
  std::mt19937 random(7);
  std::uniform_real_distribution<float> place(-12.0f, 12.0f), up(-1.0f, 4.0f), turn(-1.0f, 1.0f), reach(0.3f, 15.0f);
  std::string out;
  int hits = 0;
  for (int i = 0; i < 400; ++i) {
    Vector3 from(place(random), up(random), place(random));
    Vector3 direction(turn(random), turn(random) - 0.6f, turn(random));
    float length = reach(random);
    // The yes-or-no ray first, with what the rays before it hit still in mind.
    bool any = world.Raycast(from, direction, length, ~(1 << kCarLayer));
    RaycastHit hit;
    bool found = world.Raycast(from, direction, hit, length, ~(1 << kCarLayer));
    EXPECT_EQ(any, found) << "ray " << i;
    out += found ? 'h' : '-';
    if (!found) continue;
    ++hits;
    float values[7] = {hit.distance, hit.point.x, hit.point.y, hit.point.z, hit.normal.x, hit.normal.y, hit.normal.z};
    out.append(reinterpret_cast<const char*>(values), sizeof values);
    out += hit.gameObject()->Name();
  }
  EXPECT_GT(hits, 150);  // the rays meet the scenery, not empty air
  return out;
}

std::vector<std::string> CastThrough(bool crowded) {
  Runtime runtime;
  PhysicsWorld world;
  runtime.AddSystem(world);
  GameObject::Create("Bumps").AddComponent<MeshCollider>(Bumps());
  std::mt19937 random(3);
  std::uniform_real_distribution<float> place(-8.0f, 8.0f), size(0.5f, 3.0f), angle(0.0f, 90.0f);
  GameObject* first = nullptr;
  for (int i = 0; i < 12; ++i) {
    GameObject& box = GameObject::Create("Box" + std::to_string(i));
    box.AddComponent<BoxCollider>(Vector3(size(random), size(random), size(random)));
    box.transform().SetPosition({place(random), size(random) - 1.0f, place(random)});
    box.transform().SetRotation(Quaternion::Euler(angle(random), angle(random), angle(random)));
    if (first == nullptr) first = &box;
  }
  GameObject& gate = GameObject::Create("Gate");
  gate.AddComponent<BoxCollider>(Vector3(6, 1, 6)).SetIsTrigger(true);
  gate.transform().SetPosition({2, 1, -3});
  GameObject& car = GameObject::Create("Car");
  car.transform().SetPosition({-3, 1.5f, 4});
  car.AddComponent<SphereCollider>(0.8f);
  car.AddComponent<RigidBody>(1.0f).SetConstraints(RigidBody::FreezeAll);
  car.SetLayer(kCarLayer);
  if (crowded) {
    for (int i = 0; i < 40; ++i) {
      GameObject& far = GameObject::Create("Far" + std::to_string(i));
      far.AddComponent<BoxCollider>(Vector3(4, 4, 4));
      far.transform().SetPosition({300.0f + 10.0f * static_cast<float>(i % 8), 0, 300.0f + 10.0f * static_cast<float>(i / 8)});
    }
  }
  // A few steps: the broadphase moves objects that stay put into its tree of fixed objects.
  for (int i = 0; i < 4; ++i) runtime.Frame(0.02f);
  std::vector<std::string> passes;
  passes.push_back(Hits(world));
  first->transform().SetPosition({1.0f, 0.5f, 1.0f});
  runtime.Frame(0.02f);
  passes.push_back(Hits(world));
  return passes;
}

TEST(SceneryRayIndexTest, ShortRaysFindWhatTheTreeFindsToTheBit) {
  std::vector<std::string> tree = CastThrough(false);
  std::vector<std::string> index = CastThrough(true);
  ASSERT_EQ(tree.size(), index.size());
  for (size_t i = 0; i < tree.size(); ++i) {
    SCOPED_TRACE(i == 0 ? "as placed" : "after a box moved");
    EXPECT_TRUE(tree[i] == index[i]);
  }
}

}  // namespace
}  // namespace vk::engine

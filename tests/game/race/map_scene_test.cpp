// The generated map scenes: the road is under every metre of every centreline, the start and finish of
// both directions lie at its ends, the full route runs on across the section borders, and the scene
// places the start and finish of the chosen direction.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/raycast_hit.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/config/scene.h"
#include "game/race/finish_point.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/map_layer.h"
#include "game/race/map_scene.h"
#include "game/race/stock.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

using engine::Vector3;

std::filesystem::path Packed() { return std::filesystem::path(std::getenv("VK_BINARY_DIR")) / "share" / "vellimorsk"; }

class MapSceneTest : public testing::WiredApp {
 protected:
  void SetUp() override {
    WiredApp::SetUp();
    runtime_ = std::make_unique<engine::Runtime>();
    physics_ = std::make_unique<engine::PhysicsWorld>();
    runtime_->AddSystem(*physics_);
    maps_ = Stock::LoadMaps(Packed());
  }
  void TearDown() override {
    runtime_->RemoveSystem(*physics_);
    runtime_.reset();
    physics_.reset();
    WiredApp::TearDown();
  }

  // What a ray straight down from 40 m above `p` meets first.
  int LayerBelow(Vector3 p, Vector3* hitPoint = nullptr, std::string* name = nullptr) {
    engine::RaycastHit hit;
    if (!physics_->Raycast(p + Vector3(0, 40, 0), Vector3::Down(), hit, 80.0f)) return -1;
    if (hitPoint != nullptr) *hitPoint = hit.point;
    if (name != nullptr) *name = hit.collider->gameObject().Name();
    return hit.collider->gameObject().Layer();
  }

  // Every metre of the line, at its centre and near both edges, has the road on top.
  void ExpectRoadAlong(const RoadLine& line, const std::string& what) {
    int misses = 0;
    int metre = 0;
    for (float d = 0; d <= line.Length() && misses < 5; d += 1.0f, ++metre) {
      RoadLine::Point p = line.Sample(d);
      Vector3 flat = Vector3(p.right.x, 0, p.right.z).Normalized();
      // The centre every metre, the edges every third.
      const int rays = metre % 3 == 0 ? 3 : 1;
      const float acrosses[3] = {0.0f, -(p.width * 0.5f - 0.4f), p.width * 0.5f - 0.4f};
      for (int k = 0; k < rays; ++k) {
        const float across = acrosses[k];
        Vector3 at = p.position + flat * across + Vector3(0, p.right.y / std::max(0.5f, std::sqrt(p.right.x * p.right.x + p.right.z * p.right.z)) * across, 0);
        Vector3 hit;
        std::string name;
        int layer = LayerBelow(at, &hit, &name);
        if (layer != MapLayer::road || std::fabs(hit.y - at.y) > 0.25f) {
          ADD_FAILURE() << what << ": at " << d << " m, " << across << " m across, the ray met " << name << " (layer "
                        << layer << ") at height " << hit.y << " instead of the road at " << at.y;
          ++misses;
        }
      }
    }
  }

  void Clear() {
    for (const auto& scene : runtime_->Scenes().LoadedScenes()) {
      for (const auto& root : scene->RootObjects()) engine::Destroy(*root);
    }
    runtime_->Frame(0.0f);
  }

  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<engine::PhysicsWorld> physics_;
  std::vector<MapInfo> maps_;
};

// One land's three maps per instance, so the sweep runs in seven pieces side by side.
class MapSceneLandTest : public MapSceneTest, public ::testing::WithParamInterface<int> {
 protected:
  // The maps of the land that comes `GetParam()`th in display order.
  std::vector<size_t> LandMaps() const {
    std::vector<std::string> lands;
    std::vector<size_t> out;
    for (size_t m = 0; m < maps_.size(); ++m) {
      const std::string& id = maps_[m].landInfo.id;
      auto it = std::find(lands.begin(), lands.end(), id);
      if (it == lands.end()) it = lands.insert(lands.end(), id);
      if (it - lands.begin() == GetParam()) out.push_back(m);
    }
    return out;
  }
};

TEST_P(MapSceneLandTest, EveryCentrelineRunsOnTheRoadFromStartToFinish) {
  const std::vector<size_t> land = LandMaps();
  ASSERT_EQ(land.size(), 3u) << "three maps in every land";
  for (size_t m : land) {
    const std::string asset = maps_[m].assetName;
    for (int section = 0; section < 4; ++section) {
      const std::string what = asset + MapInfo::SectionLetter(section);
      MapScene::Built built = MapScene::Build(Packed(), asset, section);
      // The generator baked every collider the scene has: none is left to build at load.
      auto colliders = built.root->GetComponentsInChildren<engine::MeshCollider>(true);
      EXPECT_GT(colliders.size(), 10u) << what;
      for (const auto* c : colliders) EXPECT_TRUE(c->IsBaked()) << what << " " << c->gameObject().Name();
      const RoadLine& down = built.downhill;
      // The Downhill start is the race scene's car place, heading along +Z.
      EXPECT_LT(down.Points().front().position.Magnitude(), 0.01f) << what;
      Vector3 heading = down.Forward(0);
      EXPECT_GT(Vector3(heading.x, 0, heading.z).Normalized().z, 0.9999f) << what;
      ExpectRoadAlong(down, what);
      RoadLine up = RoadLine::Load(Packed(), asset, section, MapType::Hillclimb);
      EXPECT_NEAR(up.Length(), down.Length(), 0.01f) << what;
      // Start and finish of both directions stand on the road at its two ends.
      const auto& init = *built.initializer;
      EXPECT_LT((init.downhill.start.position - down.Points().front().position).Magnitude(), 0.01f) << what;
      EXPECT_LT((init.uphill.start.position - down.Points().back().position).Magnitude(), 0.01f) << what;
      for (const auto* point : {&init.downhill.start, &init.uphill.start}) {
        EXPECT_EQ(LayerBelow(point->position), MapLayer::road) << what;
      }
      for (const auto* point : {&init.downhill.finish, &init.uphill.finish}) {
        // The finish gate starts at the left edge and spans the road.
        Vector3 across = engine::Quaternion::Euler(point->rotation) * Vector3::Forward();
        EXPECT_EQ(LayerBelow(point->position + across * (init.colliderSize.z * 0.5f)), MapLayer::road) << what;
      }
      Clear();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Lands, MapSceneLandTest, ::testing::Range(0, 7));

TEST_F(MapSceneTest, FullRouteRunsOnAcrossSectionBorders) {
  for (const auto& map : maps_) {
    RoadLine full = RoadLine::Load(Packed(), map.assetName, 3, MapType::Downhill);
    float sections = 0;
    for (int s = 0; s < 3; ++s) sections += RoadLine::Load(Packed(), map.assetName, s, MapType::Downhill).Length();
    EXPECT_NEAR(full.Length(), sections, 0.05f) << map.assetName;
    const auto& p = full.Points();
    for (size_t i = 1; i < p.size(); ++i) {
      Vector3 step = p[i].position - p[i - 1].position;
      ASSERT_LT(step.Magnitude(), 2.0f) << map.assetName << " jumps at point " << i;
      ASSERT_LT(std::fabs(step.y), 0.4f) << map.assetName << " steps at point " << i;
    }
    // Real mountain roads: several hundred metres between top and bottom.
    EXPECT_GT(p.front().position.y - p.back().position.y, 250.0f) << map.assetName;
  }
}

TEST_F(MapSceneTest, HillclimbMovesNothingButPlacesItsOwnStartAndFinish) {
  Info::mapType = MapType::Hillclimb;
  Scene::IsLoading = true;
  MapScene::Built built = MapScene::Build(Packed(), maps_[4].assetName, 1);
  runtime_->Frame(0.02f);
  runtime_->Frame(0.02f);
  EXPECT_FALSE(Scene::IsLoading);
  EXPECT_EQ(engine::GameObject::Find("Downhill"), nullptr) << "the inactive direction is destroyed";
  engine::GameObject* finish = engine::GameObject::Find("Hillclimb/Finish");
  engine::GameObject* start = engine::GameObject::Find("Hillclimb/Start");
  ASSERT_NE(finish, nullptr);
  ASSERT_NE(start, nullptr);
  EXPECT_NE(finish->GetComponent<FinishPoint>(), nullptr);
  EXPECT_TRUE(finish->GetComponent<engine::BoxCollider>()->IsTrigger());
  EXPECT_FALSE(start->GetComponent<engine::BoxCollider>()->IsTrigger());
  // Hillclimb's start collider is shifted 2.5 m along its negative right axis.
  Vector3 shifted = start->transform().Position() - built.initializer->uphill.start.position;
  EXPECT_NEAR(Vector3::Dot(shifted, start->transform().Right()), -MapInitializer::startShift, 0.01f);
  // The finish lies at the Downhill start: the origin, across the road.
  EXPECT_LT(Vector3::Distance(finish->transform().Position(), Vector3::Zero()), 8.0f);
}

}  // namespace
}  // namespace vk::game

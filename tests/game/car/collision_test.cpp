// The wheels' ground test, the collision detector and its reaction, the contact damping.

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/car/car_collision_detector.h"
#include "game/car/wheel.h"
#include "tests/game/car/car_fixture.h"

namespace vk::game::testing {
namespace {

using engine::Vector3;

class CollisionTest : public CarFixture {};

TEST_F(CollisionTest, WheelFindsGroundWithinFiveCentimetresOfItsLowestPoint) {
  Make(R"({"car": "Toreno"})");
  Wheel& wheel = *car().wheels[0];
  engine::Transform& mount = *wheel.modelContainer;
  Vector3 centre = mount.Position();
  struct Case {
    float gap;  // lowest point above the road
    bool onGround;
  };
  for (Case c : {Case{0.0f, true}, Case{0.04f, true}, Case{0.06f, false}}) {
    SCOPED_TRACE(c.gap);
    // Lift the mount alone: the ray starts from it.
    mount.SetPosition({centre.x, wheel.radius + c.gap, centre.z});
    EXPECT_EQ(wheel.DetectGround(), c.onGround);
    EXPECT_EQ(wheel.active, c.onGround);
  }
}

// A frozen car facing a wall across its path at a chosen gap from its front corners.
class DetectorTest : public CarFixture {
 protected:
  void Build(float gapToFront, float angleDegrees = 0.0f) {
    Make(R"({"car": "Toreno"})");
    float front = car().collisionDetector->extents.z;
    engine::GameObject& wall = engine::GameObject::Create("Wall");
    wall.AddComponent<engine::BoxCollider>(Vector3(20, 4, 1));
    engine::Quaternion turn = engine::Quaternion::Euler(0, angleDegrees, 0);
    wall.transform().SetRotation(turn);
    wall.transform().SetPosition(Vector3(0, 0.5f, front + gapToFront) + turn * Vector3(0, 0, 0.5f));
  }
  float Strength(Vector3 move) {
    auto& d = *car().collisionDetector;
    CarPhysics::Location previous{car().Position() + Vector3(0, 0.5f, 0), car().Rotation()};
    d.Set(previous, {previous.position + move * 0.5f, previous.rotation});
    return d.GetCollisionStrength();
  }
};

TEST_F(DetectorTest, BothFrontCornersAtContactGiveFullStrength) {
  Build(0.002f);
  EXPECT_NEAR(Strength({0, 0, 0.4f}), 1.0f, 1e-3f);
}

TEST_F(DetectorTest, WallAtTheEndOfTheSweepGivesAlmostNothing) {
  Build(0.222f);
  float s = Strength({0, 0, 0.4f});  // sweeps 0.2 + 0.025: each corner adds 1 - 0.197 / 0.225
  EXPECT_NEAR(s, 1.0f - 0.197f / 0.225f, 0.005f);
  EXPECT_LT(s, 0.15f);
  EXPECT_EQ(Strength({0, 0, -0.4f}), 0.0f);  // driving away
}

TEST_F(DetectorTest, StandingStillFeelsAWallCloserThanTheMargin) {
  Build(0.01f);
  EXPECT_GT(Strength({0, 0, 0}), 0.0f);
  Build(0.05f);
  EXPECT_EQ(Strength({0, 0, 0}), 0.0f);
}

TEST_F(DetectorTest, OneCornerAtContactGivesAboutHalf) {
  // Turned so that only the right front corner meets the wall.
  Build(0.002f, 0.0f);
  engine::GameObject* wall = engine::GameObject::Find("Wall");
  wall->transform().SetPosition(wall->transform().Position() + Vector3(10.5f, 0, 0));
  EXPECT_NEAR(Strength({0, 0, 0.4f}), 0.5f * (1.0f + 0.023f / 0.225f), 0.005f);  // about half
}

TEST_F(CollisionTest, HeadOnHitStopsTheCarAndResetsThePedals) {
  Make(R"({"car": "Toreno", "startSpeed": 100, "ground": {"walls": [{"distance": 8}]}})");
  int steps = 0;
  while (car().collisionDetector->collisionStrength == 0.0f && steps < 100) {
    Step(Gas());
    ++steps;
  }
  ASSERT_LT(steps, 100);
  // The step of the hit ends with fresh pedals.
  EXPECT_FLOAT_EQ(car().data.gasPedal.duration, 1000.0f);
  EXPECT_FALSE(car().data.gasPedal.pressed);
  EXPECT_LT(car().data.movement, 100.0);
  Step(Gas(), 3);
  EXPECT_LT(car().data.movement, 1.0);  // both front corners in contact: full strength
  // The step of the hit still makes its planned move; the body then rests against the wall.
  EXPECT_LT(car().transform().Position().z + car().collisionDetector->extents.z, 8.4f);
}

TEST_F(CollisionTest, GlancingWallHalvesTheSpeed) {
  Make(R"({"car": "Toreno", "startSpeed": 100})");
  engine::GameObject& wall = engine::GameObject::Create("Post");
  wall.AddComponent<engine::BoxCollider>(Vector3(1, 4, 1));
  float right = car().collisionDetector->extents.x;
  wall.transform().SetPosition({right + 0.45f, 0.5f, 6.0f});  // only the right corners' path
  double before = 0.0;
  for (int i = 0; i < 100 && car().Position().z < 4.0f; ++i) {
    before = car().data.movement;
    Step(Gas());
    if (car().data.movement < before * 0.9) break;
  }
  EXPECT_NEAR(car().data.movement / before, 0.5, 0.15);
}

TEST_F(CollisionTest, ScrapingAWallDampsHalfAPercentPerStep) {
  Make(R"({"car": "Toreno", "startSpeed": 80})");
  engine::Collision contact;
  contact.contacts.push_back({Vector3(1, 0.5f, 0), Vector3(-0.87f, 0.5f, 0), 0.0f});
  contact.contacts.push_back({Vector3(1, 0.2f, 0), Vector3(-0.87f, 0.5f, 0), 0.0f});
  car().OnCollisionStay(contact);
  EXPECT_DOUBLE_EQ(car().data.movement, 80.0 * 0.995);  // once per pair, not per point
  engine::Collision floor;
  floor.contacts.push_back({Vector3(0, 0, 0), Vector3(0, 1, 0), 0.0f});
  car().OnCollisionStay(floor);
  EXPECT_DOUBLE_EQ(car().data.movement, 80.0 * 0.995);
}

TEST_F(CollisionTest, RestingOnFlatGroundLosesNothingToContacts) {
  CarPhysics::Property p = ShippedProperty();
  Make(R"({"car": "Toreno", "startSpeed": 80, "steering": "Raw"})", p);
  double speed = car().data.movement;
  Step(Gas(), 1);
  speed = car().data.movement;
  car().data.acceleration = 0.0;  // no push: only losses would change the speed
  Step(Gas(), 20);
  EXPECT_NEAR(car().data.movement, speed, 0.05);
}

}  // namespace
}  // namespace vk::game::testing

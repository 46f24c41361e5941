/*
 * Runs the physics world inside a Runtime and checks what game code can observe: poses after
 * stepping, ray hits, contact and trigger calls, and the effect of adding, moving and destroying
 * objects. The fixture registers the world as a system; a test builds objects, advances frames of
 * 0.02 s and reads the results back. Several tests query before any frame has run, since rays must
 * see the scene as it stands. The later ray tests mostly compare one kind of query with another,
 * so that the quicker ways of answering are held to the full raycast.
 */
#include "engine/physics/physics_world.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collision_listener.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/trigger_listener.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/template.h"

namespace vk::engine {
namespace {

// A flat 40 x 40 m floor whose top is at y = 0, and a fixed step.
class PhysicsTest : public ::testing::Test {
 protected:
  PhysicsTest() { runtime.AddSystem(world); }

  // The box is 1 m thick and centred at y = -0.5, which puts its top at 0. Tests lean on that: a
  // ray from y = 2 travels 2 m, and a ball of radius 0.5 rests with its centre at 0.5.
  GameObject& Floor() {
    GameObject& floor = GameObject::Create("Floor");
    floor.AddComponent<BoxCollider>(Vector3(40, 1, 40));
    floor.transform().SetPosition({0, -0.5f, 0});
    return floor;
  }
  GameObject& Ball(Vector3 at, float radius = 0.5f) {
    GameObject& ball = GameObject::Create("Ball");
    ball.transform().SetPosition(at);
    ball.AddComponent<SphereCollider>(radius);
    ball.AddComponent<RigidBody>(1.0f);
    return ball;
  }
  // Rounds to the nearest whole number of frames, because a plain cast could lose one when the
  // float division lands just under an integer. 0.1 s gives 5 frames and 0.02 s gives 1; the
  // listener tests below count on these exact numbers.
  void Simulate(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) runtime.Frame(0.02f);
  }

  Runtime runtime;
  PhysicsWorld world;
};

TEST_F(PhysicsTest, BodyFallsAndComesToRestOnTheFloor) {
  Floor();
  GameObject& ball = Ball({0, 3, 0});
  runtime.Frame(0.02f);
  EXPECT_LT(ball.transform().Position().y, 3.0f);
  // One frame of 0.02 s makes exactly one step, the relation that lets the other tests count steps
  // by counting frames.
  EXPECT_EQ(world.StepCount(), 1);
  // 150 steps, for a drop of 2.5 m and time to settle; at rest the centre stands one radius above
  // the floor.
  Simulate(3.0f);
  EXPECT_NEAR(ball.transform().Position().y, 0.5f, 0.05f);
  EXPECT_NEAR(ball.GetComponent<RigidBody>()->Velocity().y, 0.0f, 0.05f);
}

TEST_F(PhysicsTest, NothingStepsAtTimeScaleZero) {
  GameObject& ball = Ball({0, 3, 0});
  Time::SetTimeScale(0.0f);
  for (int i = 0; i < 10; ++i) runtime.Frame(0.02f);
  // The time scale is set through a static call rather than on this fixture, so the test puts it
  // back itself.
  Time::SetTimeScale(1.0f);
  EXPECT_EQ(world.StepCount(), 0);
  EXPECT_FLOAT_EQ(ball.transform().Position().y, 3.0f);
}

TEST_F(PhysicsTest, MovesTakeEffectAtTheNextStep) {
  GameObject& ball = Ball({0, 3, 0});
  auto& body = *ball.GetComponent<RigidBody>();
  // With gravity off, only the requested move can shift the body.
  body.SetUseGravity(false);
  runtime.Frame(0.02f);
  body.MovePosition({5, 3, 1});
  body.MoveRotation(Quaternion::Euler(0, 90, 0));
  // The request is held until the world steps: the body still reads its old position here, and the
  // next frame brings body and transform to the target together.
  EXPECT_FLOAT_EQ(body.Position().x, 0.0f);
  runtime.Frame(0.02f);
  EXPECT_NEAR(body.Position().x, 5.0f, 1e-4f);
  EXPECT_NEAR(ball.transform().Position().z, 1.0f, 1e-4f);
  EXPECT_NEAR(Quaternion::Angle(ball.transform().Rotation(), Quaternion::Euler(0, 90, 0)), 0.0f, 0.1f);
}

TEST_F(PhysicsTest, FrozenBodyHoldsUntilReleased) {
  GameObject& ball = Ball({0, 3, 0});
  auto& body = *ball.GetComponent<RigidBody>();
  body.SetConstraints(RigidBody::FreezeAll);
  Simulate(0.5f);
  EXPECT_FLOAT_EQ(ball.transform().Position().y, 3.0f);
  // This replaces the earlier set of constraints instead of adding to it. Y is no longer in the
  // set, so the body has to start falling again after 25 steps of standing still, and drop more
  // than 1 m in the next 25.
  body.SetConstraints(RigidBody::FreezePositionX | RigidBody::FreezeRotation);
  Simulate(0.5f);
  EXPECT_LT(ball.transform().Position().y, 2.0f);
}

TEST_F(PhysicsTest, CentreOfMassKeepsTheObjectPose) {
  GameObject& box = GameObject::Create("Box");
  box.transform().SetPosition({1, 2, 3});
  box.AddComponent<BoxCollider>(Vector3(2, 1, 4));
  auto& body = box.AddComponent<RigidBody>(500.0f);
  // The offset belongs to the mass, not to the object's origin. If it leaked into the pose, the
  // object at (1, 2, 3) would read y = 1.7 or z = 3.5, far outside the tolerances below.
  body.SetCenterOfMass({0, -0.3f, 0.5f});
  body.SetUseGravity(false);
  runtime.Frame(0.02f);
  EXPECT_NEAR(body.Position().y, 2.0f, 1e-4f);
  EXPECT_NEAR(box.transform().Position().z, 3.0f, 1e-4f);
}

TEST_F(PhysicsTest, RayCastReportsPointNormalDistanceAndObject) {
  GameObject& floor = Floor();
  RaycastHit hit;
  // No frame has run since the floor was made, so the query itself has to take the new collider
  // in.
  ASSERT_TRUE(world.Raycast({1, 2, 1}, {0, -1, 0}, hit, 5.0f));
  EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-4f);
  EXPECT_NEAR(hit.distance, 2.0f, 1e-3f);
  EXPECT_EQ(hit.gameObject(), &floor);
  // Scenery without a rigid body is reported with a null body, so callers must check before using
  // it.
  EXPECT_EQ(hit.rigidBody, nullptr);
  EXPECT_FALSE(world.Raycast({1, 2, 1}, {0, -1, 0}, 1.99f));  // too short
}

TEST_F(PhysicsTest, RayCastSkipsMaskedLayersAndTriggers) {
  Floor();
  GameObject& car = Ball({0, 1, 0});
  car.SetLayer(10);
  GameObject& gate = GameObject::Create("Gate");
  // Stacked under a ray that starts at y = 5: the trigger spans 2.9 to 3.1, the ball's top is at
  // 1.5 and the floor is at 0. Whatever is wrongly counted would be met before the expected
  // object.
  gate.AddComponent<BoxCollider>(Vector3(4, 0.2f, 4)).SetIsTrigger(true);
  gate.transform().SetPosition({0, 3, 0});
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f));
  EXPECT_EQ(hit.gameObject(), &car);  // the trigger is passed through
  // Bit n of the mask stands for layer n, so clearing bit 10 leaves out the car alone and the ray
  // goes on to the floor 5 m down.
  ASSERT_TRUE(world.Raycast({0, 5, 0}, {0, -1, 0}, hit, 10.0f, ~(1 << 10)));
  EXPECT_EQ(hit.gameObject()->Name(), "Floor");
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

TEST_F(PhysicsTest, MayHitIsFalseOnlyWhereNoRayCouldHit) {
  // A gently tilted mesh floor of 10 m squares, a wall box, a trigger and a body on a masked layer.
  auto mesh = std::make_shared<TriangleMesh>();
  for (int z = 0; z <= 4; ++z) {
    for (int x = 0; x <= 4; ++x) mesh->vertices.push_back({x * 10.0f - 20, 0, z * 10.0f - 20});
  }
  for (int z = 0; z < 4; ++z) {
    for (int x = 0; x < 4; ++x) {
      // Vertices lie in rows of five, so a + 5 is the neighbour one row further in z. The order a,
      // c, b turns each triangle's front upward.
      int a = z * 5 + x, b = a + 1, c = a + 5, d = c + 1;
      mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
    }
  }
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<MeshCollider>(mesh);
  // A tilt of 5 degrees changes the height by about 0.087 m per metre. The floor is thus near 1.22
  // m at z = -14 and within 0.22 m of zero for z between -2.5 and 2.5; the box heights in the
  // cases are chosen against these figures.
  ground.transform().SetRotation(Quaternion::Euler(5, 0, 0));
  GameObject& wall = GameObject::Create("Wall");
  wall.AddComponent<BoxCollider>(Vector3(4, 3, 0.5f));
  wall.transform().SetPosition({10, 1.5f, 10});
  GameObject& gate = GameObject::Create("Gate");
  gate.AddComponent<BoxCollider>(Vector3(4, 4, 1)).SetIsTrigger(true);
  gate.transform().SetPosition({-10, 2, -10});
  GameObject& car = Ball({0, 3, -15}, 1.0f);
  // Neither this body nor the trigger may make a box count: the body through the mask, the trigger
  // whatever the mask says.
  car.GetComponent<RigidBody>()->SetConstraints(RigidBody::FreezeAll);
  car.SetLayer(10);
  const int32_t exceptCar = ~(1 << 10);
  struct Case {
    const char* what;
    Vector3 center, extents;
    bool mayHit;
  };
  // Boxes over the floor tilted 5 degrees about x: it falls toward +z and rises toward -z.
  const Case cases[] = {
      {"above open ground", {0, 0.5f, 0}, {1, 0.1f, 2.5f}, false},
      {"reaching the floor", {0, 0.5f, 0}, {1, 0.55f, 2.5f}, true},
      {"uphill, the floor slopes through it", {0, 1.2f, -14}, {1, 0.1f, 2.5f}, true},
      {"uphill, under the floor", {0, 0.5f, -14}, {1, 0.1f, 2.5f}, false},
      {"beside the wall", {10, 1, 11}, {1, 0.2f, 1}, true},
      {"clear of the wall", {10, 1.5f, 14}, {1, 0.2f, 1}, false},
      {"inside the trigger only", {-10, 2.5f, -10}, {0.5f, 0.2f, 0.2f}, false},
      {"around the masked body only", {0, 3, -15}, {0.5f, 0.5f, 0.5f}, false},
      {"outside the floor", {0, 0.5f, 60}, {1, 0.1f, 2}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(world.MayHit(Bounds{c.center, c.extents}, exceptCar), c.mayHit);
    if (!c.mayHit) {
      // Then no ray across the box hits anything either.
      Vector3 lo = c.center - c.extents, hi = c.center + c.extents;
      // Two of the box's diagonals, from corner to opposite corner. Both have the same length, so
      // one magnitude serves as the reach of either ray.
      EXPECT_FALSE(world.Raycast(lo, hi - lo, (hi - lo).Magnitude(), exceptCar));
      EXPECT_FALSE(world.Raycast({lo.x, hi.y, lo.z}, Vector3(hi.x, lo.y, hi.z) - Vector3(lo.x, hi.y, lo.z),
                                 (hi - lo).Magnitude(), exceptCar));
    }
  }
  EXPECT_TRUE(world.MayHit(Bounds{{0, 3, -15}, {0.5f, 0.5f, 0.5f}}));  // the body, when its layer counts
}

TEST_F(PhysicsTest, RayCastSeesSceneryMovedInTheSameFrame) {
  GameObject& floor = Floor();
  // The top goes from 0 to -10 with no frame in between, so the ray must use the transform as it
  // is now.
  floor.transform().SetPosition({0, -10.5f, 0});
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({0, 0, 0}, {0, -1, 0}, hit, 20.0f));
  EXPECT_NEAR(hit.distance, 10.0f, 1e-3f);
}

// Scenery whose pose the world took already: moving, turning or reparenting an object above it must
// still reach the rays, though the collider's own object never changed.
TEST_F(PhysicsTest, RayCastSeesSceneryMovedByItsParents) {
  GameObject& top = GameObject::Create("Top");
  GameObject& middle = GameObject::Create("Middle", &top.transform());
  GameObject& floor = Floor();
  floor.transform().SetParent(&middle.transform());
  GameObject& elsewhere = GameObject::Create("Elsewhere");
  elsewhere.transform().SetPosition({0, -4, 0});
  // The distance is how far the floor's top lies below y = 0; the ray starts at y = 1, which adds
  // 1 to it in the check.
  struct Case {
    const char* what;
    std::function<void()> move;
    float distance;
  };
  // The moves add up. The top at -3 and the middle at -2 below it put the floor's top at -5.
  // Turning the middle over brings the 1 m thick box above it, so the top becomes -4. Reparenting
  // with false keeps the local pose: under an object at -4 the middle lands at -6, and the turned
  // floor's top at -5.
  std::vector<Case> cases = {
      {"as placed", [] {}, 0.0f},
      {"the top moves down", [&] { top.transform().SetPosition({0, -3, 0}); }, 3.0f},
      {"the middle moves down", [&] { middle.transform().SetLocalPosition({0, -2, 0}); }, 5.0f},
      {"the middle turns over", [&] { middle.transform().SetLocalRotation(Quaternion::Euler(180, 0, 0)); }, 4.0f},
      {"the middle changes parent", [&] { middle.transform().SetParent(&elsewhere.transform(), false); }, 5.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.move();
    // This frame also settles the pose for the next case, so each later move starts from scenery
    // the world has already placed.
    runtime.Frame(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({0, 1, 0}, {0, -1, 0}, hit, 20.0f));
    EXPECT_NEAR(hit.distance, 1.0f + c.distance, 1e-3f);
  }
}

TEST_F(PhysicsTest, TriangleMeshIsGroundForRaysAndBodies) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = {{-10, 0, -10}, {10, 0, -10}, {10, 0, 10}, {-10, 0, 10}};
  // The order makes the surface face up: for 0, 2, 1 the edges (20, 0, 20) and (20, 0, 0) have the
  // cross product (0, 400, 0).
  mesh->indices = {0, 2, 1, 0, 3, 2};
  GameObject& ground = GameObject::Create("Road");
  ground.AddComponent<MeshCollider>(mesh);
  ground.transform().SetPosition({0, 1, 0});
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({2, 3, 2}, {0, -1, 0}, hit, 5.0f));
  EXPECT_NEAR(hit.point.y, 1.0f, 1e-3f);
  EXPECT_NEAR(hit.normal.y, 1.0f, 1e-3f);
  GameObject& ball = Ball({0, 3, 0});
  Simulate(2.0f);
  // The mesh lies at y = 1 and the ball's radius is 0.5, so its centre comes to rest at 1.5.
  EXPECT_NEAR(ball.transform().Position().y, 1.5f, 0.05f);
  EXPECT_NEAR(ground.GetComponent<MeshCollider>()->GetBounds().extents.x, 10.0f, 1e-4f);
}

TEST_F(PhysicsTest, MeshWithBrokenIndicesIsRefused) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  // Three vertices allow indices 0 to 2, so 3 is one past the end. The second list, with two
  // indices, is not a whole triangle. Both are refused by the constructor, before a collider
  // exists.
  mesh->indices = {0, 1, 3};
  EXPECT_THROW(MeshCollider{mesh}, std::invalid_argument);
  mesh->indices = {0, 1};
  EXPECT_THROW(MeshCollider{mesh}, std::invalid_argument);
}

// Before: a mesh past Bullet's 2^21 triangles crashed while its tree was built.
TEST_F(PhysicsTest, MeshPastTheTriangleLimitIsRefusedWithItsCount) {
  auto mesh = std::make_shared<TriangleMesh>();
  mesh->vertices = {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}};
  // All the triangles share the same three vertices, so only the index list is large. A mesh of
  // exactly the limit has to be accepted; one triangle more has to be refused.
  mesh->indices.resize(3 * MeshCollider::kMaxTriangles);
  for (size_t i = 0; i < mesh->indices.size(); ++i) mesh->indices[i] = static_cast<int32_t>(i % 3);
  EXPECT_NO_THROW(MeshCollider{mesh});
  mesh->indices.insert(mesh->indices.end(), {0, 1, 2});
  // Caught by hand because the message is checked too: it must name the actual count. Reaching the
  // failure line means that nothing was thrown.
  try {
    MeshCollider collider{mesh};
    ADD_FAILURE() << "accepted";
  } catch (const std::invalid_argument& e) {
    EXPECT_NE(std::string(e.what()).find(std::to_string(MeshCollider::kMaxTriangles + 1) + " triangles"),
              std::string::npos)
        << e.what();
  }
}

TEST_F(PhysicsTest, ChildCollidersFormOneBodyWithBounds) {
  Floor();
  GameObject& car = GameObject::Create("Car");
  car.transform().SetPosition({0, 2, 0});
  auto& body = car.AddComponent<RigidBody>(500.0f);
  car.AddComponent<BoxCollider>(Vector3(2, 0.5f, 4));
  for (float x : {-1.0f, 1.0f}) {
    GameObject& wheel = GameObject::Create("Wheel", &car.transform());
    wheel.transform().SetLocalPosition({x, -0.4f, 1.2f});
    wheel.AddComponent<SphereCollider>(0.3f);
  }
  GameObject& tail = GameObject::Create("Tail", &car.transform());
  tail.transform().SetLocalPosition({0, 0, -2});
  tail.AddComponent<CapsuleCollider>(0.25f, 2.0f, CapsuleCollider::Axis::X);
  runtime.Frame(0.02f);
  // The car's box, two wheel spheres and the tail's capsule: colliders on children belong to the
  // body above them.
  EXPECT_EQ(body.Colliders().size(), 4u);
  Bounds b = car.GetComponent<BoxCollider>()->GetBounds();
  EXPECT_NEAR(b.extents.x, 1.0f, 1e-4f);
  EXPECT_NEAR(b.extents.z, 2.0f, 1e-4f);
  // The capsule's 2 m is its whole length with the round ends included, hence a half-extent of 1
  // along x.
  EXPECT_NEAR(tail.GetComponent<CapsuleCollider>()->GetBounds().extents.x, 1.0f, 1e-4f);
  // A ray from above meets the body, reported as the part it struck.
  RaycastHit hit;
  // The chassis ends at z = -2 and the capsule reaches to -2.25, so a ray at -2.2 can strike only
  // the tail. The hit names the child object, while the rigid body is the one on the car.
  ASSERT_TRUE(world.Raycast({0.5f, 5, -2.2f}, {0, -1, 0}, hit, 10.0f));
  EXPECT_EQ(hit.gameObject(), &tail);
  EXPECT_EQ(hit.rigidBody, &body);
}

// Keeps what the physics world told it.
class Journal : public Behaviour<Journal>, public ICollisionListener, public ITriggerListener {
 public:
  void OnCollisionEnter(const Collision& c) override { entered.push_back(c.otherCollider->gameObject().Name()); }
  // Normals are those of the latest report only, whereas the lists of names keep growing, so an
  // enter or exit told twice shows up as a second entry.
  void OnCollisionStay(const Collision& c) override {
    ++stays;
    normals.clear();
    for (const ContactPoint& p : c.contacts) normals.push_back(p.normal);
  }
  void OnCollisionExit(Collider& other) override { exited.push_back(other.gameObject().Name()); }
  void OnTriggerEnter(Collider& other) override { triggers.push_back(other.gameObject().Name()); }

  std::vector<std::string> entered, exited, triggers;
  std::vector<Vector3> normals;
  int stays = 0;
};

TEST_F(PhysicsTest, ContactsAreReportedEachStepWithNormalsTowardTheListener) {
  Floor();
  // With a radius of 0.5 the ball starts 1 cm inside the floor, so the contact exists from the
  // first step.
  GameObject& ball = Ball({0, 0.49f, 0});
  auto& journal = ball.AddComponent<Journal>();
  Simulate(0.2f);
  ASSERT_EQ(journal.entered, std::vector<std::string>{"Floor"});
  // Ten steps are run; one is left over for the step that reports the enter.
  EXPECT_GE(journal.stays, 9);
  ASSERT_FALSE(journal.normals.empty());
  EXPECT_NEAR(journal.normals[0].y, 1.0f, 1e-3f);
  // Lifted clear of the floor, the contact ends once.
  ball.GetComponent<RigidBody>()->SetConstraints(RigidBody::FreezeAll);
  ball.GetComponent<RigidBody>()->SetPosition({0, 5, 0});
  Simulate(0.1f);
  // Five steps pass after the lift, and the list still holds a single name.
  EXPECT_EQ(journal.exited, std::vector<std::string>{"Floor"});
}

TEST_F(PhysicsTest, ListenersAddedRemovedOrDisabledDuringAContactAreHeardOrNot) {
  Floor();
  GameObject& ball = Ball({0, 0.49f, 0});
  auto& first = ball.AddComponent<Journal>();
  Simulate(0.1f);
  ASSERT_GT(first.stays, 0);
  // Joins while the contact lasts: told from the next step on.
  auto& late = ball.AddComponent<Journal>();
  Simulate(0.1f);
  // Five steps give five stays: the first step after joining already counts as a stay, because the
  // contact itself began earlier.
  EXPECT_EQ(late.stays, 5);
  // A disabled listener hears nothing until enabled again.
  late.SetEnabled(false);
  int before = late.stays;
  Simulate(0.1f);
  EXPECT_EQ(late.stays, before);
  late.SetEnabled(true);
  Simulate(0.02f);
  EXPECT_EQ(late.stays, before + 1);
  // A destroyed listener is gone at the end of its frame; one added after it is heard.
  Destroy(first);
  // This frame completes the destruction before the replacement is added.
  Simulate(0.02f);
  auto& replacement = ball.AddComponent<Journal>();
  Simulate(0.1f);
  EXPECT_EQ(replacement.stays, 5);
  // One step after enabling, one while the first listener was going, and five with the replacement
  // make seven. The count shows that changes to the other listeners cost this one no call.
  EXPECT_EQ(late.stays, before + 7);
}

TEST_F(PhysicsTest, WallContactNormalIsLevel) {
  GameObject& wall = GameObject::Create("Wall");
  wall.AddComponent<BoxCollider>(Vector3(1, 4, 10));
  // The wall is 1 m thick, so its near face is at x = 0.5, just where the ball's surface begins.
  // The ball moves along +x and the normal must point back at it, along -x.
  wall.transform().SetPosition({1.0f, 0, 0});
  GameObject& ball = Ball({0, 0, 0});
  ball.GetComponent<RigidBody>()->SetUseGravity(false);
  ball.GetComponent<RigidBody>()->SetVelocity({1, 0, 0});
  auto& journal = ball.AddComponent<Journal>();
  Simulate(0.3f);
  ASSERT_FALSE(journal.normals.empty());
  EXPECT_NEAR(journal.normals[0].x, -1.0f, 1e-3f);
  EXPECT_NEAR(journal.normals[0].y, 0.0f, 1e-3f);
}

TEST_F(PhysicsTest, TriggerEnterIsToldOnceToBothSides) {
  GameObject& gate = GameObject::Create("Finish");
  gate.AddComponent<BoxCollider>(Vector3(10, 10, 1)).SetIsTrigger(true);
  auto& gateJournal = gate.AddComponent<Journal>();
  // The gate spans z = 2.5 to 3.5. At 10 m/s the ball first touches it at z = 2, after about 0.2
  // s, and then spends many steps inside, so a single name in each list means that enter is not
  // repeated.
  gate.transform().SetPosition({0, 0, 3});
  GameObject& ball = Ball({0, 0, 0});
  ball.GetComponent<RigidBody>()->SetUseGravity(false);
  ball.GetComponent<RigidBody>()->SetVelocity({0, 0, 10});
  auto& ballJournal = ball.AddComponent<Journal>();
  Simulate(0.4f);
  EXPECT_EQ(gateJournal.triggers, std::vector<std::string>{"Ball"});
  EXPECT_EQ(ballJournal.triggers, std::vector<std::string>{"Finish"});
  EXPECT_TRUE(ballJournal.entered.empty());  // no collision response with a trigger
  // Past the middle of the gate, so the trigger did not hold the ball back.
  EXPECT_GT(ball.transform().Position().z, 3.0f);
}

TEST_F(PhysicsTest, InstantiatedCopyIsASeparateBody) {
  Template prefab("Crate");
  prefab.Root().AddComponent<BoxCollider>(Vector3(1, 1, 1));
  // Mass and constraints are set on the template alone; the copies must carry them over. Being
  // frozen also keeps both crates where they are placed during the frame.
  prefab.Root().AddComponent<RigidBody>(2.0f).SetConstraints(RigidBody::FreezeAll);
  GameObject& a = Instantiate(prefab);
  GameObject& b = Instantiate(prefab);
  b.transform().SetPosition({0, 0, 5});
  runtime.Frame(0.02f);
  EXPECT_FLOAT_EQ(a.GetComponent<RigidBody>()->Mass(), 2.0f);
  EXPECT_EQ(b.GetComponent<RigidBody>()->GetConstraints(), RigidBody::FreezeAll);
  EXPECT_NEAR(b.GetComponent<RigidBody>()->Position().z, 5.0f, 1e-5f);
  RaycastHit hit;
  // The ray comes from z = 10 and meets the second copy's face at 5.5 before the first copy at the
  // origin, so it must name that copy and not its twin.
  ASSERT_TRUE(world.Raycast({0, 0, 10}, {0, 0, -1}, hit, 20.0f));
  EXPECT_EQ(hit.gameObject(), &b);
}

TEST_F(PhysicsTest, DestroyedColliderLeavesTheWorld) {
  GameObject& floor = Floor();
  // Lets the world take the floor in first, so the miss below comes from its removal and not from
  // its never having been there.
  runtime.Frame(0.02f);
  Destroy(floor);
  runtime.Frame(0.02f);
  EXPECT_FALSE(world.Raycast({0, 2, 0}, {0, -1, 0}, 5.0f));
}

// Enough scenery that short rays go through the world's index of it, and yes-or-no rays try the
// triangles they hit last first: whatever happens to that scenery, both must answer as if asked afresh.
TEST_F(PhysicsTest, RaysForgetSceneryThatLeftMovedOrStoppedCounting) {
  for (int i = 0; i < 30; ++i) {
    GameObject& far = GameObject::Create("Far");
    far.AddComponent<BoxCollider>(Vector3(2, 2, 2));
    // They stand at x = 200 to 345, out of reach of the rays near the origin, and serve only to
    // raise the number of colliders.
    far.transform().SetPosition({200.0f + 5.0f * static_cast<float>(i), 0, 200});
  }
  const int32_t exceptCar = ~(1 << 10);
  struct Case {
    const char* what;
    std::function<void(GameObject& floor, GameObject& holder)> change;
  };
  // The moves go down to y = -20, below the end of a 5 m ray from y = 2. Every case builds its own
  // holder and floor, as the change spoils them for the next.
  const Case cases[] = {
      {"destroyed", [](GameObject& o, GameObject&) { Destroy(o); }},
      {"disabled", [](GameObject& o, GameObject&) { o.GetComponent<MeshCollider>()->SetEnabled(false); }},
      {"moved away", [](GameObject& o, GameObject&) { o.transform().SetPosition({0, -20, 0}); }},
      {"its parent moved away", [](GameObject&, GameObject& h) { h.transform().SetPosition({0, -20, 0}); }},
      {"on the masked layer", [](GameObject& o, GameObject&) { o.SetLayer(10); }},
      {"a trigger now", [](GameObject& o, GameObject&) { o.GetComponent<MeshCollider>()->SetIsTrigger(true); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameObject& holder = GameObject::Create("Holder");
    GameObject& floor = GameObject::Create("Floor", &holder.transform());
    auto mesh = std::make_shared<TriangleMesh>();
    mesh->vertices = {{-20, 0, -20}, {20, 0, -20}, {-20, 0, 20}, {20, 0, 20}};
    mesh->indices = {0, 2, 1, 1, 2, 3};
    floor.AddComponent<MeshCollider>(mesh);
    runtime.Frame(0.02f);
    RaycastHit hit;
    ASSERT_TRUE(world.Raycast({1, 2, 1}, {0, -1, 0}, hit, 5.0f, exceptCar));
    // The mesh is split along x + z = 0: the ray at (1, 1) crosses one triangle and the ray at
    // (-1, -1) the other, so both have been hit before the change.
    ASSERT_TRUE(world.Raycast({1, 2, 1}, {0, -1, 0}, 5.0f, exceptCar));
    ASSERT_TRUE(world.Raycast({-1, 2, -1}, {0, -1, 0}, 5.0f, exceptCar));
    c.change(floor, holder);
    // The change is made between frames, and a destruction needs this one to take effect.
    runtime.Frame(0.02f);
    EXPECT_FALSE(world.Raycast({1, 2, 1}, {0, -1, 0}, 5.0f, exceptCar));
    EXPECT_FALSE(world.Raycast({1, 2, 1}, {0, -1, 0}, hit, 5.0f, exceptCar));
    Destroy(holder);
  }
}

// A yes-or-no ray that plainly crosses a triangle it hit last answers without the mesh's test: rays that
// end or begin just off its plane, cross just inside or outside its edges, come from below, or leave
// its layer out must still answer as a fresh ray does, on a turned and unevenly scaled mesh.
TEST_F(PhysicsTest, YesOrNoRaysNearTheTriangleHitLastAnswerAsAFreshRay) {
  for (int i = 0; i < 30; ++i) {
    GameObject& far = GameObject::Create("Far");
    far.AddComponent<BoxCollider>(Vector3(2, 2, 2));
    far.transform().SetPosition({200.0f + 5.0f * static_cast<float>(i), 0, 200});
  }
  GameObject& ground = GameObject::Create("Ground");
  auto mesh = std::make_shared<TriangleMesh>();
  // In its own space: the plane y = 0, edges along x = -4, z = -4 and x + z = 0.
  mesh->vertices = {{-4, 0, -4}, {-4, 0, 4}, {4, 0, -4}};
  mesh->indices = {0, 1, 2};
  ground.AddComponent<MeshCollider>(mesh);
  ground.transform().SetPosition({30, 2, -10});
  ground.transform().SetRotation(Quaternion::Euler(12, 35, -7));
  ground.transform().SetLocalScale({1.5f, 1, 0.75f});
  runtime.Frame(0.02f);
  const int32_t all = ~0, withoutGround = ~(1 << 3);
  // The layer changes after the world has taken the mesh in, and the frame after it lets the new
  // layer settle before any masked ray is cast.
  ground.SetLayer(3);
  runtime.Frame(0.02f);
  struct Case {
    const char* what;
    Vector3 from, to;  // in the mesh's own space
  };
  // Inside means x + z below 0 and x above -4. The point (-0.5, 0.499) sums to -0.001 and is just
  // in, while 0.501 gives +0.001 and is just out. The last case lies in the plane itself, where
  // only agreement between the two queries is asked for.
  const Case cases[] = {
      {"through the middle", {-2, 1, -2}, {-2, -1, -2}},
      {"ending a millimetre above", {-2, 1, -2}, {-2, 0.001f, -2}},
      {"ending a millimetre below", {-2, 1, -2}, {-2, -0.001f, -2}},
      {"starting a millimetre below", {-2, -0.001f, -2}, {-2, -1, -2}},
      {"from below", {-2, -1, -2}, {-2, 1, -2}},
      {"slanted through", {-3, 1, 1}, {0, -1, -2}},
      {"just inside the long edge", {-0.5f, 1, 0.499f}, {-0.5f, -1, 0.499f}},
      {"just outside the long edge", {-0.5f, 1, 0.501f}, {-0.5f, -1, 0.501f}},
      {"just inside a short edge", {-3.999f, 1, 0}, {-3.999f, -1, 0}},
      {"just outside a short edge", {-4.001f, 1, 0}, {-4.001f, -1, 0}},
      {"three centimetres inside a short edge", {-3.97f, 1, 0}, {-3.97f, -1, 0}},
      {"along the plane", {-3, 0, -2}, {0, 0, -2}},
  };
  const Transform& t = ground.transform();
  for (const Case& c : cases) {
    for (int32_t mask : {all, withoutGround}) {
      SCOPED_TRACE(std::string(c.what) + (mask == all ? "" : ", its layer left out"));
      // The triangle is the one hit last.
      ASSERT_TRUE(world.Raycast(t.TransformPoint({-2, 1, -2}), -t.Up(), 3.0f, all));
      const Vector3 from = t.TransformPoint(c.from), to = t.TransformPoint(c.to);
      // Measured after the transform, because the uneven scale changes lengths differently along
      // each axis.
      const float length = (to - from).Magnitude();
      // Asked before the full query, so that nothing comes between the ray that set the last
      // triangle and the one under test.
      const bool any = world.Raycast(from, to - from, length, mask);
      RaycastHit hit;
      EXPECT_EQ(any, world.Raycast(from, to - from, hit, length, mask));
    }
  }
  // The plain cases are what they look like.
  EXPECT_TRUE(world.Raycast(t.TransformPoint({-2, 1, -2}), -t.Up(), 3.0f, all));
  EXPECT_FALSE(world.Raycast(t.TransformPoint({-2, 1, -2}), -t.Up(), 3.0f, withoutGround));
  // Half a metre from 1 above the plane ends at 0.5, short of the triangle even though it was the
  // last one hit.
  EXPECT_FALSE(world.Raycast(t.TransformPoint({-2, 1, -2}), -t.Up(), 0.5f, all));
}

// Rays inside one box test only what the box's question found: each must report Raycast's distance
// to the bit, over bumpy and turned mesh scenery (the short way), beside a box wall (every ray cast as
// Raycast casts it), for rays that leave the box, and after the scenery moved or a newer box was asked.
TEST_F(PhysicsTest, RaysInABoxReportRaycastsDistances) {
  for (int i = 0; i < 20; ++i) {
    GameObject& far = GameObject::Create("Far");
    far.AddComponent<BoxCollider>(Vector3(2, 2, 2));
    far.transform().SetPosition({300.0f + 5.0f * static_cast<float>(i), 0, 300});
  }
  // Builds n by n cells centred on the origin, with y taken from the height function at each
  // vertex. 20 cells of 2 m reach from -20 to 20 and make 800 triangles; 6 cells of 1 m reach from
  // -3 to 3 and make 72.
  auto grid = [](int n, float size, auto height) {
    auto mesh = std::make_shared<TriangleMesh>();
    for (int z = 0; z <= n; ++z) {
      for (int x = 0; x <= n; ++x) {
        float fx = x * size - n * size / 2, fz = z * size - n * size / 2;
        mesh->vertices.push_back({fx, height(fx, fz), fz});
      }
    }
    for (int z = 0; z < n; ++z) {
      for (int x = 0; x < n; ++x) {
        int a = z * (n + 1) + x, b = a + 1, c = a + n + 1, d = c + 1;
        mesh->indices.insert(mesh->indices.end(), {a, c, b, b, c, d});
      }
    }
    return mesh;
  };
  GameObject& ground = GameObject::Create("Ground");
  ground.AddComponent<MeshCollider>(grid(20, 2.0f, [](float x, float z) { return 0.4f * std::sin(x) * std::cos(0.7f * z); }));
  GameObject& wall = GameObject::Create("Wall");
  wall.AddComponent<MeshCollider>(grid(6, 1.0f, [](float x, float) { return 0.2f * x * x; }));
  wall.transform().SetPosition({4, 1, 0});
  wall.transform().SetRotation(Quaternion::Euler(0, 30, 80));
  wall.transform().SetLocalScale({1.5f, 1, 2});
  GameObject& block = GameObject::Create("Block");
  block.AddComponent<BoxCollider>(Vector3(2, 2, 2));
  // It covers -13 to -11 in x and z, within the range the box centres are drawn from, so some
  // boxes meet it and their rays go the other way.
  block.transform().SetPosition({-12, 1, -12});
  const int32_t mask = ~(1 << 10);
  runtime.Frame(0.02f);

  // The fixed seed repeats the same boxes and rays on each run, so a failing index can be run
  // again.
  std::mt19937 random(5);
  std::uniform_real_distribution<float> place(-14.0f, 14.0f), size(0.2f, 3.0f), unit(-1.0f, 1.0f), at(0.0f, 1.0f);
  int hits = 0, empty = 0;
  // Casts random rays between two points of the box and compares the box's answer with the
  // world's. A beyond above zero shifts the end by up to that much on each axis, which can carry
  // the ray outside.
  auto check = [&](PhysicsWorld::RayBox& rays, const Bounds& box, int count, float beyond) {
    for (int k = 0; k < count; ++k) {
      Vector3 lo = box.center - box.extents, hi = box.center + box.extents;
      Vector3 from(lo.x + at(random) * (hi.x - lo.x), lo.y + at(random) * (hi.y - lo.y), lo.z + at(random) * (hi.z - lo.z));
      Vector3 to(lo.x + at(random) * (hi.x - lo.x), lo.y + at(random) * (hi.y - lo.y), lo.z + at(random) * (hi.z - lo.z));
      to = to + Vector3(unit(random), unit(random), unit(random)) * beyond;
      float length = (to - from).Magnitude();
      RaycastHit hit;
      bool expected = world.Raycast(from, to - from, hit, length, mask);
      // No hit has a negative distance, so a true answer that left this unwritten would fail the
      // comparison.
      float distance = -1.0f;
      // A failed assertion returns from the lambda only: the remaining rays of this call are
      // skipped, but the loop over boxes goes on.
      ASSERT_EQ(rays.Distance(from, to - from, length, distance), expected) << k;
      if (expected) {
        // Compares bits instead of values, so even a difference in the last place, or between 0
        // and -0, counts as a failure.
        EXPECT_EQ(std::memcmp(&distance, &hit.distance, sizeof distance), 0) << k;
      }
      hits += expected;
    }
  };
  for (int i = 0; i < 300; ++i) {
    SCOPED_TRACE(i);
    // Centres lie between y = -0.5 and 1.5 with half-heights of at most 0.6, while the ground
    // stays within 0.4 of zero. Some boxes therefore meet it and others hang clear, which supplies
    // the empty ones counted below.
    Bounds box{{place(random), unit(random) + 0.5f, place(random)}, {size(random), 0.2f * size(random), size(random)}};
    if (i == 150) {  // the wall moves and turns: the next boxes find it where it is now
      wall.transform().SetPosition({-3, 1, 5});
      wall.transform().SetRotation(Quaternion::Euler(10, 70, 85));
      runtime.Frame(0.02f);
    }
    PhysicsWorld::RayBox rays = world.RaysIn(box, mask);
    EXPECT_EQ(rays.Empty(), !world.MayHit(box, mask));
    empty += rays.Empty();
    check(rays, box, 4, 0.0f);
    check(rays, box, 2, 3.0f);  // leaving the box
    if (i % 10 == 0) {
      // The scenery moves under a box already asked, and a newer box is asked before its rays.
      wall.transform().SetPosition(wall.transform().Position() + Vector3(0.3f, 0, 0));
      check(rays, box, 2, 0.0f);
      PhysicsWorld::RayBox other = world.RaysIn(Bounds{box.center + Vector3(5, 0, 5), box.extents}, mask);
      // The older box is used again after the newer one was asked, then the newer one: neither may
      // answer with what the other found.
      check(rays, box, 2, 0.0f);
      check(other, Bounds{box.center + Vector3(5, 0, 5), box.extents}, 2, 0.0f);
    }
  }
  // Both the short way and the other were taken often enough to mean something.
  EXPECT_GT(hits, 300);
  EXPECT_GT(empty, 20);
}

// Two colliders on one object: the world must still hear of the object's moves once one of them goes.
TEST_F(PhysicsTest, SceneryStillMovesWithItsObjectAfterASecondColliderLeaves) {
  GameObject& floor = Floor();
  BoxCollider& second = floor.AddComponent<BoxCollider>(Vector3(1, 1, 1));
  // Its centre is 30 m to the side, so it spans x = 29.5 to 30.5 and cannot be what the ray at x =
  // 1 meets.
  second.SetCenter({30, 0, 0});
  runtime.Frame(0.02f);
  Destroy(second);
  runtime.Frame(0.02f);
  // The top is now at -3, 5 m below the start of the ray. Had removing the second collider also
  // ended the tracking of the object, the ray would still find the old top after 2 m.
  floor.transform().SetPosition({0, -3.5f, 0});
  runtime.Frame(0.02f);
  RaycastHit hit;
  ASSERT_TRUE(world.Raycast({1, 2, 1}, {0, -1, 0}, hit, 10.0f));
  EXPECT_NEAR(hit.distance, 5.0f, 1e-3f);
}

}  // namespace
}  // namespace vk::engine

namespace vk::engine {
namespace {

TEST_F(PhysicsTest, RayFromInsideAMaskedBodyStillFindsTheGroundBelow) {
  Floor();
  GameObject& car = GameObject::Create("Car");
  car.AddComponent<RigidBody>(500.0f).SetConstraints(RigidBody::FreezeAll);
  car.AddComponent<BoxCollider>(Vector3(1.7f, 0.75f, 4.1f)).SetCenter({0, 0.725f, 0});
  GameObject& wheel = GameObject::Create("Wheel", &car.transform());
  wheel.transform().SetLocalPosition({0.75f, 0.31f, 1.2f});
  wheel.AddComponent<SphereCollider>(0.31f);
  car.SetLayerRecursively(10);
  runtime.Frame(0.02f);
  RaycastHit hit;
  // The start is inside the chassis box, which spans y = 0.35 to 1.1, and at the very top of the
  // wheel, 0.31 + 0.31 = 0.62. Both are on layer 10 and left out. With 0.67 m the ray ends 5 cm
  // below the floor's top, just enough to reach it.
  ASSERT_TRUE(world.Raycast({0.75f, 0.62f, 1.2f}, {0, -1, 0}, hit, 0.67f, ~(1 << 10)));
  EXPECT_EQ(hit.gameObject()->Name(), "Floor");
}

}  // namespace
}  // namespace vk::engine

/*
 * Checks how local and world placement of transforms follow from each other along a parent chain.
 * The tests place objects with round positions and right-angle turns, so the expected vectors can
 * be worked out by hand, and compare them through ExpectNear. They also cover reparenting, lookup
 * by name or path, and turning the forward axis.
 */
#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace vk::engine {
namespace {

// Compares per axis with a tolerance, since rotations through quaternions leave small rounding
// errors.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TransformTest : public ::testing::Test {
 protected:
  Runtime runtime;
};

TEST_F(TransformTest, ChildWorldValuesFollowTheParentChain) {
  GameObject& parent = GameObject::Create("Parent");
  parent.transform().SetPosition({10, 0, 0});
  parent.transform().SetRotation(Quaternion::Euler(0, 90, 0));
  parent.transform().SetLocalScale({2, 2, 2});
  GameObject& child = GameObject::Create("Child", &parent.transform());
  child.transform().SetLocalPosition({0, 0, 1});

  // One unit forward of a parent turned right and scaled by 2 lies 2 units to the world's right.
  ExpectNear(child.transform().Position(), {12, 0, 0});
  ExpectNear(child.transform().Forward(), Vector3::Right());
  ExpectNear(child.transform().LossyScale(), {2, 2, 2});
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().Position()), {0, 0, 1});
  ExpectNear(parent.transform().TransformDirection(Vector3::Forward()), Vector3::Right());
  // TransformVector applies rotation and scale, so forward becomes 2 units to the right, whereas
  // TransformDirection above only rotates and keeps length 1.
  ExpectNear(parent.transform().TransformVector(Vector3::Forward()), {2, 0, 0});
  ExpectNear(parent.transform().InverseTransformDirection(Vector3::Right()), Vector3::Forward());
}

TEST_F(TransformTest, SettingWorldValuesOnAChildSolvesForLocalOnes) {
  GameObject& parent = GameObject::Create("Parent");
  parent.transform().SetPosition({0, 5, 0});
  parent.transform().SetRotation(Quaternion::Euler(0, 180, 0));
  GameObject& child = GameObject::Create("Child", &parent.transform());
  child.transform().SetPosition({1, 5, 3});
  // The world offset from the parent is (1, 0, 3); undoing the parent's half turn flips x and z.
  ExpectNear(child.transform().LocalPosition(), {-1, 0, -3});
  child.transform().SetRotation(Quaternion::Identity());
  ExpectNear(child.transform().Forward(), Vector3::Forward());
  // To face world forward under a parent turned by 180 degrees, the child needs a local half turn
  // of its own.
  ExpectNear(child.transform().LocalRotation() * Vector3::Forward(), Vector3::Back());
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementUnlessAskedNotTo) {
  GameObject& a = GameObject::Create("A");
  a.transform().SetPosition({3, 0, 0});
  GameObject& b = GameObject::Create("B");
  b.transform().SetPosition({0, 0, 7});
  // By default the world position stays and the local one is solved again: (0, 0, 7) minus (3, 0,
  // 0) is (-3, 0, 7).
  b.transform().SetParent(&a.transform());
  ExpectNear(b.transform().Position(), {0, 0, 7});
  ExpectNear(b.transform().LocalPosition(), {-3, 0, 7});
  // With false the local values stay instead, so (-3, 0, 7) becomes the world position once the
  // parent is gone.
  b.transform().SetParent(nullptr, false);
  ExpectNear(b.transform().Position(), {-3, 0, 7});
  EXPECT_EQ(b.transform().Parent(), nullptr);
}

TEST_F(TransformTest, FindsChildrenByNameAndPath) {
  GameObject& root = GameObject::Create("Canvas");
  GameObject& arrows = GameObject::Create("Arrows", &root.transform());
  GameObject& left = GameObject::Create("Left", &arrows.transform());
  GameObject::Create("Right", &arrows.transform());

  EXPECT_EQ(root.transform().Find("Arrows"), &arrows.transform());
  EXPECT_EQ(root.transform().Find("Arrows/Left"), &left.transform());
  EXPECT_EQ(root.transform().Find("Arrows/Up"), nullptr);
  // A bare name matches direct children only; a grandchild needs its path.
  EXPECT_EQ(root.transform().Find("Left"), nullptr);
  EXPECT_EQ(GameObject::Find("Canvas/Arrows/Left"), &left);
  EXPECT_EQ(arrows.transform().ChildCount(), 2);
  EXPECT_EQ(arrows.transform().GetChild(1).gameObject().Name(), "Right");
}

TEST_F(TransformTest, LookAtAndRotateTurnTheForwardAxis) {
  GameObject& o = GameObject::Create("Eye");
  o.transform().LookAt({5, 0, 0});
  ExpectNear(o.transform().Forward(), Vector3::Right());
  // A quarter turn about the vertical axis takes right to back, so the turn adds to what LookAt
  // set.
  o.transform().Rotate({0, 90, 0});
  ExpectNear(o.transform().Forward(), Vector3::Back());
}

}  // namespace
}  // namespace vk::engine

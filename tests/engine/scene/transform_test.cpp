/*
 * Checks how positions, rotations and scales pass through chains of parents, in both directions:
 * local values giving world ones, and world values being solved back into local ones. The later
 * part makes a series of changes above one leaf object and checks that its world values, its
 * change stamp and the global count of watched changes follow. Comparisons of vectors allow a
 * small tolerance, while stamps, counts and object identities are compared exactly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"

namespace vk::engine {
namespace {

// Compares axis by axis, because turning by quaternions leaves small rounding errors that an exact
// comparison would reject. Failures are reported from in here, so callers in a loop need a trace
// to tell which round failed.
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
  // Undoes translation, rotation and scale together, so the child's world position gives back its
  // local one.
  ExpectNear(parent.transform().InverseTransformPoint(child.transform().Position()), {0, 0, 1});
  // A direction is only rotated and keeps its length, whereas the vector in the next check is
  // scaled as well and comes out 2 long.
  ExpectNear(parent.transform().TransformDirection(Vector3::Forward()), Vector3::Right());
  ExpectNear(parent.transform().TransformVector(Vector3::Forward()), {2, 0, 0});
  ExpectNear(parent.transform().InverseTransformDirection(Vector3::Right()), Vector3::Forward());
}

TEST_F(TransformTest, SettingWorldValuesOnAChildSolvesForLocalOnes) {
  GameObject& parent = GameObject::Create("Parent");
  parent.transform().SetPosition({0, 5, 0});
  parent.transform().SetRotation(Quaternion::Euler(0, 180, 0));
  GameObject& child = GameObject::Create("Child", &parent.transform());
  child.transform().SetPosition({1, 5, 3});
  // The offset from the parent is (1, 0, 3); undoing the parent's half turn about y flips x and z,
  // giving (-1, 0, -3).
  ExpectNear(child.transform().LocalPosition(), {-1, 0, -3});
  child.transform().SetRotation(Quaternion::Identity());
  ExpectNear(child.transform().Forward(), Vector3::Forward());
  // To face forward in the world under a parent turned by 180 degrees, the child must itself hold
  // a half turn, so its local forward points back.
  ExpectNear(child.transform().LocalRotation() * Vector3::Forward(), Vector3::Back());
}

TEST_F(TransformTest, ReparentingKeepsWorldPlacementUnlessAskedNotTo) {
  GameObject& a = GameObject::Create("A");
  a.transform().SetPosition({3, 0, 0});
  GameObject& b = GameObject::Create("B");
  b.transform().SetPosition({0, 0, 7});
  b.transform().SetParent(&a.transform());
  ExpectNear(b.transform().Position(), {0, 0, 7});
  // The world position stays at (0, 0, 7), so the local one becomes the difference from A at (3,
  // 0, 0).
  ExpectNear(b.transform().LocalPosition(), {-3, 0, 7});
  // With false the local values are kept instead, and without a parent (-3, 0, 7) becomes the
  // world position.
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
  // Indices start at 0 and follow the order in which the children were added.
  EXPECT_EQ(arrows.transform().GetChild(1).gameObject().Name(), "Right");
}

TEST_F(TransformTest, LookAtAndRotateTurnTheForwardAxis) {
  GameObject& o = GameObject::Create("Eye");
  // The argument is a point to face, not a direction; from the origin the two agree.
  o.transform().LookAt({5, 0, 0});
  ExpectNear(o.transform().Forward(), Vector3::Right());
  o.transform().Rotate({0, 90, 0});
  ExpectNear(o.transform().Forward(), Vector3::Back());
}

// World values are kept between questions: every way a chain can move must show in the answers of the
// objects below it, in their change stamps and, for a watched object, in the count of watched changes.
TEST_F(TransformTest, KeptWorldValuesFollowEveryChangeUpTheChain) {
  GameObject& root = GameObject::Create("Root");
  GameObject& middle = GameObject::Create("Middle", &root.transform());
  GameObject& leaf = GameObject::Create("Leaf", &middle.transform());
  leaf.transform().SetLocalPosition({0, 0, 1});
  GameObject& other = GameObject::Create("Other");
  other.transform().SetPosition({0, 100, 0});
  Transform& t = leaf.transform();
  // Without a watch on the leaf, the moves above it need not show in the count of watched changes.
  t.Watch();

  // The position is where the leaf should be after this move and the ones before it.
  struct Move {
    const char* what;
    std::function<void()> apply;
    Vector3 position;
  };
  // The moves build on each other, so their order matters. After the middle's turn the leaf lies 1
  // to the right of the root at x 5, so x is 6; scaling by 2 makes it 7, and the half turn puts it
  // on the other side, at 5 - 2 = 3. Rising by 1 in the world is 0.5 locally under scale 2, hence
  // y 100.5 under the new parent at y 100.
  std::vector<Move> moves = {
      {"the root moves", [&] { root.transform().SetPosition({5, 0, 0}); }, {5, 0, 1}},
      {"the middle turns", [&] { middle.transform().SetLocalRotation(Quaternion::Euler(0, 90, 0)); }, {6, 0, 0}},
      {"the root scales", [&] { root.transform().SetLocalScale({2, 2, 2}); }, {7, 0, 0}},
      {"the middle translates", [&] { middle.transform().Translate({0, 1, 0}, Space::World); }, {7, 1, 0}},
      {"the root rotates", [&] { root.transform().Rotate({0, 180, 0}, Space::Self); }, {3, 1, 0}},
      {"the middle takes a new parent", [&] { middle.transform().SetParent(&other.transform(), false); },
       {1, 100.5f, 0}},
      {"the middle becomes a root", [&] { middle.transform().SetParent(nullptr, false); }, {1, 0.5f, 0}},
  };
  for (const Move& move : moves) {
    SCOPED_TRACE(move.what);
    ExpectNear(t.Position(), t.Position());  // asked twice: the second answer is the kept one
    // Read after the position was asked for, so that the move has a kept answer to make stale.
    uint64_t before = t.ChangeStamp();
    uint64_t watched = Transform::WatchedChanges();
    move.apply();
    EXPECT_NE(t.ChangeStamp(), before);
    EXPECT_GT(Transform::WatchedChanges(), watched);
    ExpectNear(t.Position(), move.position);
    // The leaf has no rotation of its own, so it must face the way the middle does.
    ExpectNear(t.Forward(), middle.transform().Rotation() * Vector3::Forward());
  }

  // Setting what a transform already holds moves nothing, and neither does moving a stranger.
  uint64_t stamp = t.ChangeStamp();
  uint64_t watched = Transform::WatchedChanges();
  middle.transform().SetLocalPosition(middle.transform().LocalPosition());
  // The last move made the middle a root, so this object is no longer above the leaf.
  root.transform().SetPosition({50, 0, 0});
  EXPECT_EQ(t.ChangeStamp(), stamp);
  EXPECT_EQ(Transform::WatchedChanges(), watched);
  // Watched twice, unwatched once: still watched; then no longer.
  const Vector3 kept = middle.transform().LocalPosition();
  // Watches are counted: two are open after this call, and the next line closes one of them.
  t.Watch();
  t.Unwatch();
  middle.transform().SetLocalPosition(kept + Vector3(0, 1, 0));
  EXPECT_GT(Transform::WatchedChanges(), watched);
  t.Unwatch();
  // Taken again because the move above raised the count.
  watched = Transform::WatchedChanges();
  middle.transform().SetLocalPosition(kept);
  EXPECT_EQ(Transform::WatchedChanges(), watched);

  // A copy placed under a parent answers from its new place, not from where the original was asked.
  GameObject& copy = Instantiate(middle, &root.transform());
  Transform& copiedLeaf = *copy.transform().Find("Leaf");
  // The copy keeps its local values, so the leaf is at (1, 0.5, 0) below the root. Scale 2 makes
  // that (2, 1, 0), the half turn (-2, 1, 0), and the root at x 50 puts it at (48, 1, 0).
  ExpectNear(copiedLeaf.Position(), {48, 1, 0});
}

}  // namespace
}  // namespace vk::engine

/*
 * Pins down the numeric conventions of the engine's rounding, scalar, vector and quaternion
 * helpers. The checks feed in literal values and share no state, so they can run in any order.
 * Rounding sends ties to the even neighbour. Rotations are judged by where they send a known axis
 * or by the size of a dot product, because one rotation can be written in several ways.
 */
#include <gtest/gtest.h>

#include "engine/core/math_utils.h"
#include "engine/core/quaternion.h"
#include "engine/core/rounding.h"

namespace vk::engine {
namespace {

// Checks each component separately and carries on after a mismatch, so one run shows every wrong
// value. The default tolerance suits unit vectors; degrees and longer vectors need a wider one.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

TEST(Rounding, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value;
    double expected;
  } cases[] = {
      {0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {3.5, 4.0}, {-0.5, -0.0}, {-1.5, -2.0}, {-2.5, -2.0},
      {62.5, 62.0}, {63.5, 64.0}, {87.4, 87.0}, {87.6, 88.0}, {0.49999999999999994, 0.0}, {1e15 + 0.5, 1e15},
  };
  // 0.49999999999999994 is the largest double below 0.5: adding 0.5 and flooring would give 1,
  // because the sum itself rounds up to 1.0. The result for -0.5 may carry either sign, as -0.0 ==
  // 0.0.
  for (const Case& c : cases) {
    EXPECT_EQ(RoundHalfEven(c.value), c.expected) << c.value;
  }
  EXPECT_EQ(RoundHalfEvenToInt(1234.5), 1234);
  EXPECT_EQ(RoundHalfEvenToInt(1235.5), 1236);
  EXPECT_EQ(RoundHalfEvenToInt(-7.5), -8);
}

TEST(Rounding, FixedDecimalsRoundTheScaledValueHalfToEven) {
  // 0.125 and 0.375 are exact in binary, so they are true ties at two decimals.
  EXPECT_DOUBLE_EQ(RoundHalfEvenDecimals(0.125, 2), 0.12);
  EXPECT_DOUBLE_EQ(RoundHalfEvenDecimals(0.375, 2), 0.38);
  EXPECT_DOUBLE_EQ(RoundHalfEvenDecimals(12.3456, 2), 12.35);
  EXPECT_DOUBLE_EQ(RoundHalfEvenDecimals(12.3456, 0), 12.0);
  // -1.25 scales to -12.5, a tie whose even neighbour is -12, hence -1.2 and not -1.3.
  EXPECT_DOUBLE_EQ(RoundHalfEvenDecimals(-1.25, 1), -1.2);
}

TEST(Mathf, LerpAndInverseLerpClampT) {
  EXPECT_FLOAT_EQ(Mathf::Lerp(10.0f, 20.0f, 0.25f), 12.5f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(10.0f, 20.0f, -1.0f), 10.0f);
  EXPECT_FLOAT_EQ(Mathf::Lerp(10.0f, 20.0f, 2.0f), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(10.0f, 20.0f, 25.0f), 1.0f);
  // An empty range must give 0, where dividing 0 by 0 would give NaN.
  EXPECT_FLOAT_EQ(Mathf::InverseLerp(5.0f, 5.0f, 5.0f), 0.0f);
  EXPECT_EQ(Mathf::Clamp(7, 0, 5), 5);
}

TEST(Mathf, AngleHelpersWrapTheShortWay) {
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
  EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
  EXPECT_FLOAT_EQ(Mathf::NormalizeAngle(270.0f), -90.0f);
  // The short way from 350 to 10 is +20, so half of it lands on 350 + 10 = 360; the result is not
  // wrapped back to 0.
  EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
  EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
}

TEST(Vector3, CrossFollowsTheWorldAxes) {
  ExpectNear(Vector3::Cross(Vector3::Up(), Vector3::Forward()), Vector3::Right());
  ExpectNear(Vector3::Cross(Vector3::Forward(), Vector3::Right()), Vector3::Up());
  EXPECT_FLOAT_EQ(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f);
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Forward(), Vector3::Back()), 180.0f);
}

TEST(Quaternion, PositiveYawTurnsForwardIntoRight) {
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), Vector3::Right());
  ExpectNear(Quaternion::Euler(0, -90, 0) * Vector3::Forward(), Vector3::Left());
}

TEST(Quaternion, PositivePitchLowersTheNoseAndRollTiltsUpToTheLeft) {
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), Vector3::Down());
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Up(), Vector3::Left());
}

TEST(Quaternion, EulerAppliesRollThenPitchThenYaw) {
  Quaternion composed = Quaternion::AngleAxis(30, Vector3::Up()) * Quaternion::AngleAxis(20, Vector3::Right()) *
                        Quaternion::AngleAxis(10, Vector3::Forward());
  Quaternion euler = Quaternion::Euler(20, 30, 10);
  // q and -q are the same rotation, so the dot product may be 1 or -1; only its size has to match.
  EXPECT_NEAR(std::fabs(Quaternion::Dot(composed, euler)), 1.0f, 1e-6f);
}

TEST(Quaternion, EulerAnglesRoundTripInZeroTo360) {
  struct Case {
    Vector3 angles;
  } cases[] = {{{10, 20, 30}}, {{350, 200, 5}}, {{0, 0, 0}}, {{45, 315, 270}}, {{80, 10, 0}}};
  for (const Case& c : cases) {
    // An angle triple is not unique, so the round trip is judged by the rotation it rebuilds, not
    // by the numbers read back.
    Vector3 back = Quaternion::Euler(c.angles).EulerAngles();
    Quaternion again = Quaternion::Euler(back);
    EXPECT_NEAR(std::fabs(Quaternion::Dot(again, Quaternion::Euler(c.angles))), 1.0f, 1e-5f)
        << c.angles.x << "," << c.angles.y << "," << c.angles.z;
    EXPECT_GE(back.x, 0.0f);
    EXPECT_LT(back.y, 360.0f);
  }
  ExpectNear(Quaternion::Euler(10, 20, 30).EulerAngles(), {10, 20, 30}, 1e-3f);
}

TEST(Quaternion, LookRotationPointsForwardAndKeepsUp) {
  Vector3 dir = Vector3(1, 0, 1).Normalized();
  Quaternion q = Quaternion::LookRotation(dir);
  ExpectNear(q * Vector3::Forward(), dir);
  ExpectNear(q * Vector3::Up(), Vector3::Up());
  EXPECT_NEAR(q.EulerAngles().y, 45.0f, 1e-4f);
  // Straight up: forward is honoured even though up is parallel.
  ExpectNear(Quaternion::LookRotation(Vector3::Up()) * Vector3::Forward(), Vector3::Up());
}

TEST(Quaternion, LerpIsNormalisedAndTakesTheShortArc) {
  Quaternion a = Quaternion::Euler(0, 10, 0);
  Quaternion b = Quaternion::Euler(0, 350, 0);
  // Negating all four parts leaves the rotation unchanged. 10 and 350 degrees lie 20 apart across
  // 0, so the midpoint must be 0 and not 180.
  Quaternion mid = Quaternion::Lerp(a, Quaternion(-b.x, -b.y, -b.z, -b.w), 0.5f);
  EXPECT_NEAR(Quaternion::Angle(mid, Quaternion::Identity()), 0.0f, 1e-3f);
  Quaternion q = Quaternion::Lerp(Quaternion::Identity(), Quaternion::Euler(0, 90, 0), 0.5f);
  // A plain blend halfway between 0 and 90 degrees has length cos(22.5 degrees), about 0.92, so
  // Lerp has to rescale it to 1.
  EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-6f);
  EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Identity()), 45.0f, 0.5f);
  EXPECT_EQ(Quaternion::Lerp(a, b, 5.0f), Quaternion::Lerp(a, b, 1.0f));
}

TEST(Quaternion, InverseUndoesARotation) {
  Quaternion q = Quaternion::Euler(33, 71, -12);
  ExpectNear(Quaternion::Inverse(q) * (q * Vector3(1, 2, 3)), {1, 2, 3}, 1e-4f);
  ExpectNear(Quaternion::FromToRotation(Vector3::Forward(), Vector3::Right()) * Vector3::Forward(), Vector3::Right());
}

}  // namespace
}  // namespace vk::engine

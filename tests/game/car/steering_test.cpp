// The steering filters, the limits by speed and the yaw they give.

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/rigid_body.h"
#include "engine/scene/transform.h"
#include "tests/game/car/car_fixture.h"

namespace vk::game::testing {
namespace {

class SteeringTest : public CarFixture {};

TEST_F(SteeringTest, AssistedLimitNarrowsWithSpeed) {
  Make(R"({"car": "Toreno"})");  // limits 45, 24, 12, 6
  struct Case {
    double speed;
    float limit;
  };
  const Case cases[] = {
      {0.0, 45.0f}, {25.0, 34.5f}, {50.0, 24.0f}, {75.0, 18.0f}, {100.0, 12.0f}, {200.0, 9.0f}, {400.0, 6.0f},
      {-30.0, 45.0f},  // reversing: the full max
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    car().data.movement = c.speed;
    EXPECT_NEAR(car().Control()->GetMaxWheelsAngle(), c.limit, 1e-4f);
  }
}

TEST_F(SteeringTest, HillclimbStartsTheFirstPhaseAtThirtyAndADescentPutsZeroBack) {
  Make(R"({"car": "MRtoo", "route": "Hillclimb"})");
  car().data.movement = 20.0;
  EXPECT_FLOAT_EQ(car().Control()->GetMaxWheelsAngle(), car().wheelsRotation.max);
  car().data.movement = 40.0;
  EXPECT_NEAR(car().Control()->GetMaxWheelsAngle(), 44.0f + (23.0f - 44.0f) * 0.5f, 1e-4f);
  Make(R"({"car": "Toreno"})");
  EXPECT_EQ(Car::speedTresholds[0], 0);
}

TEST_F(SteeringTest, AssistedRampsAtStandstill) {
  Make(R"({"car": "Toreno"})");
  Step(Steer(1.0f));
  EXPECT_NEAR(car().WheelRotation(), 0.1f, 1e-6f);  // the input ramps by 0.1 a step
  // From the centre the counter factor applies once (the wheels point nowhere yet).
  EXPECT_NEAR(car().WheelsAngle(), 45.0f * 0.018f * 2.0f, 1e-4f);
  float before = car().WheelsAngle();
  Step(Steer(1.0f));
  EXPECT_NEAR(car().WheelsAngle() - before, 45.0f * 0.018f, 1e-4f);
  Step(Steer(1.0f), 100);
  EXPECT_NEAR(car().WheelsAngle(), 45.0f, 1e-3f);
  // Released: the filtered input is 0 at once, the wheels come back at the assisted rate.
  Step(Steer(0.0f));
  EXPECT_EQ(car().WheelRotation(), 0.0f);
  EXPECT_NEAR(car().WheelsAngle(), 45.0f - 45.0f * 0.018f, 1e-3f);
}

TEST_F(SteeringTest, AssistedAngleAtSeventyFiveIsEighteenDegrees) {
  Make(R"({"car": "Toreno", "startSpeed": 75})");
  car().Control()->SetWheelsAngle(1.0f);
  static_cast<Car::Assistance*>(car().Control())->wheelsAngle = 1.0f;
  static_cast<Car::Assistance*>(car().Control())->lastWheelRotationSign = 1;
  car().data.wheelRotationControl.SetValue(1.0f);
  car().wheelRotationValue = 1.0f;
  EXPECT_NEAR(car().Control()->GetWheelsAngle(), 18.0f, 0.05f);
}

TEST_F(SteeringTest, RawFilterFollowsTheDeviceAtOnce) {
  Make(R"({"car": "Toreno", "steering": "Raw", "startSpeed": 120})");
  Step(Steer(0.5f, true));
  EXPECT_FLOAT_EQ(car().WheelsAngle(), 22.5f);
  EXPECT_FLOAT_EQ(car().WheelsDistance(), 0.5f);
  EXPECT_FLOAT_EQ(car().Control()->GetMaxWheelsAngle(), 45.0f);
}

TEST_F(SteeringTest, YawRateIsFourTimesTheAngleOverTheWheelbase) {
  Make(R"({"car": "Toreno", "steering": "Raw", "startSpeed": 40})");
  car().wheelbase = 2.5f;
  car().wheelsRotation.max = 10.0f;
  Step(Steer(1.0f, true));
  EXPECT_FLOAT_EQ(car().WheelsAngle(), 10.0f);
  EXPECT_FLOAT_EQ(car().value.rotation.value, 16.0f);
  EXPECT_EQ(car().value.rotation.direction, 1);
  // Rolling backward the car turns the other way.
  Make(R"({"car": "Toreno", "steering": "Raw", "startSpeed": -20})");
  car().wheelbase = 2.5f;
  car().wheelsRotation.max = 10.0f;
  Step(Steer(1.0f));
  EXPECT_FLOAT_EQ(car().value.rotation.value, 16.0f);
  EXPECT_EQ(car().value.rotation.direction, -1);
}

class SteeringYawTest : public CarFixture {
 protected:
  // Yaw of the body in degrees over `steps` steps of steady input.
  float YawOver(Car& c, int steps, Scenario::Input input) {
    float before = c.transform().EulerAngles().y;
    Step(input, steps);
    return engine::Mathf::DeltaAngle(before, c.transform().EulerAngles().y);
  }
};

TEST_F(SteeringYawTest, BodyTurnsAtTheYawRateAndNotAtAStandstill) {
  Make(R"({"car": "Toreno", "steering": "Raw", "startSpeed": 60})");
  car().wheelbase = 2.5f;
  car().wheelsRotation.max = 10.0f;
  Scenario::Input in = Steer(1.0f, true);
  Step(in);  // the first move applies at the next simulation step
  float yaw = YawOver(car(), 50, in);
  EXPECT_NEAR(yaw, 16.0f, 0.6f);  // 16 degrees per second to the right
  Make(R"({"car": "Toreno", "steering": "Raw"})");
  float still = YawOver(car(), 20, Steer(1.0f));
  EXPECT_NEAR(still, 0.0f, 0.05f);
}

TEST_F(SteeringYawTest, YawFadesInUpToSpeedTimesScaleOfTen) {
  CarPhysics::Property p = ShippedProperty();
  p.speedScale = 1.0f;
  p.airResistance = 0.0f;
  Make(R"({"car": "Toreno", "steering": "Raw", "startSpeed": 5})", p);
  car().wheelbase = 2.5f;
  car().wheelsRotation.max = 10.0f;
  Scenario::Input in = Steer(1.0f);
  Step(in);
  float slow = YawOver(car(), 25, in);
  EXPECT_NEAR(slow, 8.0f * 0.5f, 0.4f);  // half speed of the fade: half the yaw
  Make(R"({"car": "Toreno", "steering": "Raw", "startSpeed": 10})", p);
  car().wheelbase = 2.5f;
  car().wheelsRotation.max = 10.0f;
  Step(in);
  float full = YawOver(car(), 25, in);
  EXPECT_NEAR(full, 8.0f, 0.4f);
}

TEST_F(SteeringTest, DisabledTurningIgnoresThatSide) {
  Make(R"({"car": "Toreno"})");
  car().DisableTurning(1);
  car().RotateWheel(0.7f);
  EXPECT_EQ(car().wheelRotationValue, 0.0f);
  car().RotateWheel(-0.7f);
  EXPECT_EQ(car().wheelRotationValue, -0.7f);
  car().EnableTurning();
  car().RotateWheel(0.7f);
  EXPECT_EQ(car().wheelRotationValue, 0.7f);
}

}  // namespace
}  // namespace vk::game::testing

// Pedals, motor, gears and the speed update.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/physics/rigid_body.h"
#include "engine/scene/transform.h"
#include "game/car/motor.h"
#include "tests/game/car/car_fixture.h"

namespace vk::game::testing {
namespace {

using Input = Scenario::Input;
using LightType = ICarLight::Type;

class RideTest : public CarFixture {};

// Each row gets a new car from Make, so nothing carries over from the row before. The table shows
// that with both pedals down the sign of movement decides: above 0 the brake slows the car, at 0
// or below the car reverses.
TEST_F(RideTest, BrakeWinsOverGasByDirectionOfTravel) {
  struct Case {
    double movement;
    bool gas, brake;
    LightType lights;
    bool slower;  // speed magnitude falls
    const char* why;
  };
  const Case cases[] = {
      {50.0, true, true, LightType::Brake, true, "both pedals while moving forward: brakes"},
      {0.0, true, true, LightType::Reverse, false, "both pedals at a standstill: reverses"},
      {-10.0, true, true, LightType::Reverse, false, "both pedals rolling backward: reverses on"},
      {-10.0, true, false, LightType::Brake, true, "gas while rolling backward: brakes"},
      {0.0, true, false, LightType::None, false, "gas alone at exactly 0: accelerates forward"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    Make(R"({"car": "Toreno", "boost": false})");
    car().data.movement = c.movement;
    Input in;
    in.gas = c.gas;
    in.brake = c.brake;
    Step(in);
    EXPECT_EQ(car().shownLightsType, c.lights);
    // Magnitudes are compared because reversing makes movement more negative: going from -10 to
    // -10.5 counts as faster here, not slower.
    if (c.slower) {
      EXPECT_LT(std::fabs(car().data.movement), std::fabs(c.movement));
    } else {
      EXPECT_GT(std::fabs(car().data.movement), std::fabs(c.movement));
    }
  }
  // From 0 with only the gas the car moves forward; with the brake it moves backward.
  Make(R"({"car": "Toreno", "boost": false})");
  Step(Gas());
  EXPECT_GT(car().data.movement, 0.0);
  Make(R"({"car": "Toreno", "boost": false})");
  Step(Brake());
  EXPECT_LT(car().data.movement, 0.0);
}

TEST_F(RideTest, ReversingStopsGainingAtOneSixthOfTopSpeed) {
  Make(R"({"car": "Toreno", "boost": false})");
  Step(Brake(), 400);
  // Movement is negative in reverse, so the limit is too: a top speed of 180 would give -30.
  double limit = -car().data.maxSpeed / 6.0;
  EXPECT_LE(car().data.movement, limit + 1e-6);
  // The last gain may carry the speed past the limit, but by no more than one step's acceleration.
  // The factor 1.01 leaves room for rounding.
  EXPECT_GT(car().data.movement, limit - car().data.acceleration * 1.01);
  double held = car().data.movement;
  Step(Brake(), 50);  // no air resistance while a pedal is held: the speed stays (but for the body's rocking)
  EXPECT_NEAR(car().data.movement, held, 0.01);
  EXPECT_EQ(car().motor->gear, -1);
  EXPECT_EQ(car().motor->acceleration, 0.0);
  EXPECT_EQ(car().shownLightsType, LightType::Reverse);
}

TEST_F(RideTest, GearPositionsAndFactors) {
  struct Case {
    double rate;
    int gear;
    double factor;
    MotorSound::Type sound;
  };
  // The gear position is the rate times 6 and the gear is its whole part: 0.99 gives 5.94, so gear
  // 5, and 0.1 gives 0.6, so gear 0. Only a rate of 1.0 reaches 6, where the factor drops to 0 and
  // the car stops gaining.
  const Case cases[] = {
      {0.5, 3, 0.49, MotorSound::Type::Gears},   // position 3.0
      {0.99, 5, 0.3, MotorSound::Type::Gears},   // position 5.94
      {1.0, 6, 0.0, MotorSound::Type::V_Max},    // at top speed
      {0.1, 0, 1.0, MotorSound::Type::Gears},
      {0.005, 0, 1.0, MotorSound::Type::Idle},   // below 1 % of top speed
      {-0.1, 0, 1.0, MotorSound::Type::Idle},    // reversing slowly
  };
  Make(R"({"car": "Toreno"})");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rate);
    // Tick may keep the previous sound, as V_Max does while the gas is held, so each row starts
    // from a fresh one.
    car().motor->sound = MotorSound();
    car().data.movement = c.rate * car().data.maxSpeed;
    car().motor->Tick();
    EXPECT_EQ(car().motor->gear, c.gear);
    EXPECT_DOUBLE_EQ(car().motor->acceleration, c.factor);
    EXPECT_EQ(car().motor->sound.type, c.sound);
  }
}

TEST_F(RideTest, TopSpeedNoteHoldsWhileTheGasStaysDown) {
  Make(R"({"car": "Toreno"})");
  car().data.movement = car().data.maxSpeed;
  car().motor->Tick();
  ASSERT_EQ(car().motor->sound.type, MotorSound::Type::V_Max);
  // The pedal is pressed directly, without Step, so no speed update alters the movement set by
  // hand on the next line.
  car().PressGas(true);
  car().data.movement = car().data.maxSpeed * 0.5;  // gear position 3 > 0.95
  car().motor->Tick();
  EXPECT_EQ(car().motor->sound.type, MotorSound::Type::V_Max);
  car().PressGas(false);
  car().motor->Tick();
  EXPECT_EQ(car().motor->sound.type, MotorSound::Type::Gears);
}

// The turbo's factor from the held gas time, without the rest of the car.
class FakePedals : public ICarPedalsHolder {
 public:
  float GasPressedTime() const override { return held; }
  bool GasPressed() const override { return pressed; }
  float held = 0.0f;
  bool pressed = true;
};

TEST(TurboTest, BuildsUpOverTwoSecondsInAGearAndRestarts) {
  FakePedals pedals;
  MotorBase motor(pedals, MotorType::Turbo, nullptr);
  auto& turbo = *motor.behaviour;
  EXPECT_NEAR(turbo.GetAcceleration(1), 0.85, 1e-9);  // shift into gear 1 at held 0
  pedals.held = 1.0f;
  EXPECT_NEAR(turbo.GetAcceleration(1), 1.05, 1e-6);
  pedals.held = 2.5f;
  EXPECT_NEAR(turbo.GetAcceleration(1), 1.25, 1e-6);
  // A shift keeps the held time as the new threshold: the bonus starts again.
  EXPECT_NEAR(turbo.GetAcceleration(2), 0.56, 1e-6);
  // The shift came at 2.5 held seconds, so 3.5 counts as 1 second in gear 2, half of its 0.27
  // bonus.
  pedals.held = 3.5f;
  EXPECT_NEAR(turbo.GetAcceleration(2), 0.56 + 0.27 * 0.5, 1e-6);
  // Lifting and pressing again within the gear restarts from zero.
  pedals.held = 0.5f;
  // A held time of 0.5 is below the stored 2.5, which can only mean a new press. The threshold
  // falls to zero and the bonus is 0.5 / 2, a quarter.
  EXPECT_NEAR(turbo.GetAcceleration(2), 0.56 + 0.27 * 0.25, 1e-6);
  EXPECT_EQ(turbo.GetAcceleration(-1), 0.0);
  // FakePedals does not override this setter, so the call reaches the interface's own version,
  // which throws.
  EXPECT_THROW(pedals.SetGasPressedTime(1.0f), std::logic_error);
}

TEST(TurboTest, NaturallyAspiratedTable) {
  FakePedals pedals;
  MotorBase motor(pedals, MotorType::NaturallyAspirated, nullptr);
  // The index is the gear. Entries 3 and 5 are the same 0.49 and 0.3 that the gear position test
  // expects from a whole car.
  const double expected[6] = {1.0, 1.0, 0.66, 0.49, 0.38, 0.3};
  for (int g = 0; g < 6; ++g) EXPECT_DOUBLE_EQ(motor.behaviour->GetAcceleration(g), expected[g]);
  EXPECT_EQ(motor.gears, 6);
}

TEST_F(RideTest, TurboCarGainsMoreAfterHoldingTheGas) {
  Make(R"({"car": "MRtoo", "route": "Hillclimb", "boost": false, "startSpeed": 35})");
  Step(Gas(), 5);
  double early = car().motor->acceleration;
  Step(Gas(), 45);
  // The expected value below uses gear 1's base and bonus, so it means nothing in another gear.
  ASSERT_EQ(car().motor->gear, 1);
  // After 50 steps of 0.02 s the formula counts 0.98 s held less a threshold of 0.02 s, so 0.96 s:
  // 0.85 + 0.4 * 0.48 = 1.042.
  EXPECT_NEAR(car().motor->acceleration, 0.85 + 0.4 * (49 * 0.02 - 0.02) / 2.0, 0.02);
  EXPECT_GT(car().motor->acceleration, early + 0.15);
}

TEST_F(RideTest, StartBoostFallsFromTwoToOneOverFourSeconds) {
  Make(R"({"car": "Toreno"})");
  EXPECT_FLOAT_EQ(car().SpeedBoost(), 2.0f);
  // Fifty steps are one second, a quarter of the four, so a quarter of the extra 1.0 is gone. The
  // boost is on here because a scenario without the field defaults to true.
  Step(Gas(), 50);
  EXPECT_NEAR(car().SpeedBoost(), 1.75f, 1e-4f);
  Step(Gas(), 150);
  EXPECT_NEAR(car().SpeedBoost(), 1.0f, 1e-4f);
  // Steps beyond the four seconds check that the boost stays at 1 and does not keep falling.
  Step(Gas(), 50);
  EXPECT_FLOAT_EQ(car().SpeedBoost(), 1.0f);
  Make(R"({"car": "Toreno", "boost": false})");
  EXPECT_FLOAT_EQ(car().SpeedBoost(), 1.0f);
}

TEST_F(RideTest, CoastingLosesAirResistancePerStepAndStops) {
  CarPhysics::Property p = ShippedProperty();
  p.airResistance = 5.0f / 50.0f;  // a file value of 5
  Make(R"({"car": "Toreno", "startSpeed": 50})", p);
  Step();
  EXPECT_NEAR(car().data.movement, 49.9, 1e-4);
  // 600 steps at 0.1 could take away 60, more than the 49.9 left. The exact 0 shows that the loss
  // stops there and does not push the car backward.
  Step({}, 600);
  EXPECT_EQ(car().data.movement, 0.0);
}

TEST_F(RideTest, SlopePushesDownhillAndHoldsBackUphill) {
  // 15 degrees: the slope's 0.18 km/h per step beats the 0.05 of air resistance.
  CarPhysics::Property p = ShippedProperty();
  p.landSlopeBoost = 35.0f / 50.0f;
  p.airResistance = 2.5f / 50.0f;
  Make(R"({"car": "Toreno", "ground": {"slopeDegrees": 15}})", p);
  Step({}, 50);
  // Each step gains sin(15°) * 0.7 = 0.181 and loses 0.05, so 50 steps give about 6.6.
  EXPECT_NEAR(car().data.movement, 50 * (std::sin(15 * 3.14159265 / 180) * 35.0 / 50 - 2.5 / 50), 0.3);
  // This car is made without p, so only a loose bound on its speed is checked.
  Make(R"({"car": "Toreno", "ground": {"slopeDegrees": -15}})");
  Step({}, 50);
  EXPECT_LT(car().data.movement, -5.0);  // rolls back down
}

TEST_F(RideTest, WithAllWheelsInTheAirNothingPushesOrYaws) {
  Make(R"({"car": "Toreno", "startSpeed": 60})");
  Step(Gas(), 5);
  // Lifting the body 30 units keeps the wheels clear of the ground for the six steps that follow.
  car().rigidBody->SetPosition(car().transform().Position() + engine::Vector3(0, 30, 0));
  engine::Quaternion before = car().transform().Rotation();
  double speed = car().data.movement;
  Input in = Gas();
  in.steer = 1.0f;
  Step(in, 3);
  EXPECT_EQ(car().WheelsOnGround(), 0);
  // The comparison is exact since in the air neither the pedals nor air resistance may change the
  // speed.
  EXPECT_DOUBLE_EQ(car().data.movement, speed);
  in.gas = false;
  in.brake = true;
  Step(in, 3);
  EXPECT_DOUBLE_EQ(car().data.movement, speed);
  EXPECT_NEAR(engine::Quaternion::Angle(before, car().transform().Rotation()), 0.0f, 0.5f);
}

TEST_F(RideTest, LockedGasStaysReleased) {
  Make(R"({"car": "Toreno", "startSpeed": 80})");
  car().OnFinish();
  // Step presses the gas on every step, yet after OnFinish the press is not taken, so the car
  // coasts and falls below 80.
  Step(Gas(), 10);
  EXPECT_FALSE(car().GasPressed());
  EXPECT_LT(car().data.movement, 80.0);
}

}  // namespace
}  // namespace vk::game::testing

// Arming, stages and ends of the simple and advanced drifts.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/box_collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/car/car_physics_drift.h"
#include "game/car/wheel.h"
#include "tests/game/car/car_fixture.h"

namespace vk::game::testing {
namespace {

using Input = Scenario::Input;

Input Drive(float steer, bool handBrake = false, bool gas = true) {
  Input in;
  in.steer = steer;
  in.handBrake = handBrake;
  in.gas = gas && !handBrake;
  return in;
}

class DriftTest : public CarFixture {
 protected:
  void Start(const char* type, double speed = 60.0) {
    Make(std::string(R"({"car": "Toreno", "boost": false, "drift": ")") + type + R"(", "startSpeed": )" +
         std::to_string(speed) + "}");
  }
  const char* Stage() { return car().drift->StageName(); }
  // Steps with `in` until the stage changes (or `limit` steps); returns the steps taken.
  int Until(Input in, int limit) {
    const char* from = Stage();
    for (int i = 1; i <= limit; ++i) {
      Step(in);
      if (Stage() != from) return i;
    }
    return -1;
  }
};

TEST_F(DriftTest, ArmingNeedsTheSteeringHeldForTheTypesTurnTime) {
  struct Case {
    const char* type;
    int handBrakeStep;  // steering from step 0; the handbrake for this one step only
    bool drifts;
  };
  const Case cases[] = {
      {"Advanced", 25, true},   // 0.5 s of steering
      {"Advanced", 20, false},  // 0.4 s is not enough
      {"Simple", 10, true},     // 0.2 s
      {"Simple", 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " at step " + std::to_string(c.handBrakeStep));
    Start(c.type);
    Step(Drive(1.0f), c.handBrakeStep);
    EXPECT_FALSE(car().IsDrifting());
    Step(Drive(1.0f, true));
    EXPECT_EQ(car().IsDrifting(), c.drifts);  // in the same step as the handbrake
    Step(Drive(1.0f), 20);
    EXPECT_EQ(car().IsDrifting(), c.drifts);
    if (c.drifts) {
      EXPECT_EQ(car().drift->direction, 1);
      EXPECT_STREQ(Stage(), "LosingGrip");
      EXPECT_EQ(car().data.gasStrength, 0.0f);
      EXPECT_TRUE(car().wheels[2]->EffectPlaying());
    }
  }
}

TEST_F(DriftTest, HandBrakeFirstArmsOnceTheSteeringHasBeenHeld) {
  Start("Advanced", 80.0);
  Step(Drive(0.0f, true), 5);
  int steps = 0;
  while (!car().IsDrifting() && steps < 60) {
    Step(Drive(-1.0f, true));
    ++steps;
  }
  EXPECT_EQ(steps, 26);  // the axis duration reaches 0.5 s in the 26th step of steering
  EXPECT_EQ(car().drift->direction, -1);
}

TEST_F(DriftTest, NoDriftBelowTwentyAndARunningOneIsCancelled) {
  Start("Advanced", 19.0);
  Step(Drive(1.0f, false, false), 30);
  Step(Drive(1.0f, true));
  EXPECT_FALSE(car().IsDrifting());

  Start("Advanced", 40.0);
  Step(Drive(1.0f), 25);
  Step(Drive(1.0f, true));
  ASSERT_TRUE(car().IsDrifting());
  car().data.movement = 19.0;
  Step(Drive(1.0f, false, false));
  EXPECT_FALSE(car().IsDrifting());
  EXPECT_EQ(car().data.gasStrength, 1.0f);
  EXPECT_FALSE(car().wheels[3]->EffectPlaying());
}

TEST_F(DriftTest, LosingGripOnItsOwnSideIsNotRestarted) {
  Start("Advanced", 80.0);
  Step(Drive(1.0f), 25);
  Step(Drive(1.0f, true));
  ASSERT_TRUE(car().IsDrifting());
  auto* stage = car().drift->stage.get();
  Step(Drive(1.0f, true), 5);
  EXPECT_EQ(car().drift->stage.get(), stage);
}

TEST_F(DriftTest, AdvancedDriftRunsThroughItsStages) {
  Start("Advanced", 90.0);
  Step(Drive(1.0f), 25);
  Step(Drive(1.0f, true));
  ASSERT_STREQ(Stage(), "LosingGrip");
  double entry = car().data.movement;
  Step(Drive(1.0f), 15);  // building up
  auto& grip = static_cast<CarPhysics::Drift::LosingGrip&>(*car().drift->stage);
  EXPECT_GT(grip.progress, 0.0f);
  EXPECT_LT(car().data.movement, entry - 1.0);  // speed lost over the build-up

  // Counter-steering: the stage holds while the wheels still point right, and ends as they cross.
  Input counter = Drive(-1.0f);
  int steps = 0;
  while (Stage() != nullptr && std::string(Stage()) == "LosingGrip" && steps < 100) {
    Step(counter);
    ++steps;
    if (std::string(Stage()) == "LosingGrip") {
      EXPECT_GE(car().data.wheelsAngleControl.sign, 0);
    }
  }
  ASSERT_STREQ(Stage(), "IntermediateStage");
  EXPECT_EQ(car().data.wheelsAngleControl.sign, -1);
  EXPECT_EQ(car().data.disabledTurning, 1.0f);  // steering toward the drift side is blocked now
  EXPECT_FLOAT_EQ(car().wheelsRotation.firstPhase, car().wheelsRotation.max);  // the oversteer's limits

  EXPECT_GT(Until(counter, 100), 0);
  ASSERT_STREQ(Stage(), "Oversteer");
  EXPECT_NE(car().data.gasStrength, 0.0f);

  // Wheels back to centre for exitTime: the drift is over.
  EXPECT_GT(Until(Drive(0.0f), 200), 0);
  EXPECT_FALSE(car().IsDrifting());
  EXPECT_EQ(car().data.disabledTurning, 0.0f);
  EXPECT_EQ(car().data.gasStrength, 1.0f);
  EXPECT_FLOAT_EQ(car().wheelsRotation.firstPhase, car().info.wheelsRotation.firstPhase);
  EXPECT_FLOAT_EQ(car().assistance.wheels, 1.0f);
  EXPECT_EQ(car().drift->readyToDrift, 0.0);
  // The debug text of the drift: the start block, then one line per stage.
  const std::string& log = car().drift->DebugText();
  size_t start = log.find("-----------------------------\n");
  ASSERT_NE(start, std::string::npos) << log;
  EXPECT_LT(start, log.find("Time: "));
  EXPECT_LT(log.find("Control: 1, Last: "), log.find("Losing grip\n"));
  EXPECT_LT(log.find("Losing grip\n"), log.find("IntermediateStage\n"));
  EXPECT_LT(log.find("IntermediateStage\n"), log.find("Oversteer\n"));
  EXPECT_NE(log.find("Oversteer\n"), std::string::npos);
}

TEST_F(DriftTest, LosingGripCancelsWhenTheBuildUpStaysEmpty) {
  Start("Advanced", 90.0);
  Step(Drive(1.0f), 25);
  Step(Drive(1.0f, true));
  ASSERT_TRUE(car().IsDrifting());
  // Centred steering: the build-up drains and, after cancelDriftTime at 0, the drift ends.
  EXPECT_GT(Until(Drive(0.0f), 200), 0);
  EXPECT_FALSE(car().IsDrifting());
}

TEST_F(DriftTest, SimpleDriftEndsOnHeldFullCounterSteer) {
  Start("Simple", 90.0);
  Step(Drive(1.0f), 10);
  Step(Drive(1.0f, true));
  ASSERT_TRUE(car().IsDrifting());
  Step(Drive(1.0f), 10);
  int steps = Until(Drive(-1.0f), 100);
  EXPECT_GT(steps, 10);  // the input must first ramp past 0.95 and stay there
  EXPECT_FALSE(car().IsDrifting());
  EXPECT_EQ(car().data.wheelsAngle, 0.0f);  // the wheels are centred at the end
}

TEST_F(DriftTest, ACollisionEndsTheDriftAndRestoresTheCar) {
  Start("Advanced", 90.0);
  Step(Drive(1.0f), 25);
  Step(Drive(1.0f, true));
  ASSERT_TRUE(car().IsDrifting());
  car().OnCollsion(0.3f);
  EXPECT_FALSE(car().IsDrifting());
  EXPECT_EQ(car().data.gasStrength, 1.0f);
  EXPECT_FLOAT_EQ(car().wheelsRotation.firstPhase, car().info.wheelsRotation.firstPhase);
  EXPECT_FLOAT_EQ(car().assistance.wheels, 1.0f);
  EXPECT_EQ(car().pivot.data.value.y, -1.0f);
  // The handbrake press before the collision cannot arm a new drift.
  Step(Drive(1.0f), 3);
  EXPECT_FALSE(car().IsDrifting());
}

TEST_F(DriftTest, HillclimbHasNoDrift) {
  Make(R"({"car": "MRtoo", "route": "Hillclimb", "drift": "Advanced", "startSpeed": 80})");
  EXPECT_EQ(car().drift, nullptr);
  Step(Drive(1.0f), 30);
  Step(Drive(1.0f, true));
  EXPECT_FALSE(car().IsDrifting());
}

TEST(SimpleIncreaserTest, RampGrowsItsStepUpToTheEnd) {
  CarPhysics::SimpleIncreaser ramp({1.0f * 0.02f, 0.0f, 0.1f});  // difference 1 in the file
  EXPECT_TRUE(ramp.InitialState());
  float expected = 0.0f;
  for (int i = 1; i <= 7; ++i) {
    expected += std::min(0.02f * static_cast<float>(i), 0.1f);
    EXPECT_NEAR(ramp.Increase(), expected, 1e-6f);
  }
  EXPECT_FLOAT_EQ(ramp.speed, 0.1f);  // reached after five steps
  ramp.SetValue(0.5f);
  EXPECT_TRUE(ramp.InitialState());
}

TEST(StepsHolderTest, InterpolatesBetweenStepsAndFallsBackBelowTheFirst) {
  LosingGripStepsHolder holder{0.1f, {{20, 0.2f}, {60, 0.6f}, {120, 1.0f}}};
  EXPECT_FLOAT_EQ(holder.GetValue(10), 0.1f);
  EXPECT_FLOAT_EQ(holder.GetValue(40), 0.4f);
  EXPECT_FLOAT_EQ(holder.GetValue(90), 0.8f);
  EXPECT_FLOAT_EQ(holder.GetValue(500), 1.0f);
  LosingGripStepsHolder single{0.3f, {{0, 1}}};
  EXPECT_FLOAT_EQ(single.GetValue(50), 0.3f);  // one step is no table
}

}  // namespace
}  // namespace vk::game::testing

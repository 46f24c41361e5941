// What the car asks of its lamps and audio, the pivot, and the set-up commands.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/car/motor.h"
#include "tests/game/car/car_fixture.h"

namespace vk::game::testing {
namespace {

// Records every request, as a journal of texts.
class Recorder : public ICarLight, public ICarAudio {
 public:
  // Answers with the last type set, so code that compares before it sets sees the true state of
  // the lamps.
  Type GetType() const override { return shown; }
  void SetType(Type type) override {
    shown = type;
    journal.push_back(std::string("lights ") + ToString(type));
  }
  // The engine sound comes on every step, so it is counted and kept out of the journal, where it
  // would bury the other requests.
  void Play(const MotorSound& sound) override { lastSound = sound; ++sounds; }
  void Play(AudioClipType type, bool loop) override { journal.push_back("play " + Name(type) + (loop ? " loop" : "")); }
  void TryPlay(AudioClipType type, bool) override { journal.push_back("try " + Name(type)); }
  void Stop(AudioClipType type) override { journal.push_back("stop " + Name(type)); }
  void SetPitch(AudioClipType, float) override {}
  void Stop() override { journal.push_back("stop main"); }
  // Takes ownership and doesn't run the controllers; a test ticks them by hand.
  void AddSoundController(std::unique_ptr<SoundController> c) override { controllers.push_back(std::move(c)); }

  static std::string Name(AudioClipType t) {
    // The enum's value is the index, so the names must keep its order and a new clip type needs an
    // entry here.
    const char* names[] = {"Drift", "SpeedChime", "Turbo", "TurboEnd", "Gear"};
    return names[static_cast<int>(t)];
  }
  // Matches whole lines: "play Turbo" would not count "play Turbo loop" or "play TurboEnd".
  int Count(const std::string& line) const { return static_cast<int>(std::count(journal.begin(), journal.end(), line)); }

  Type shown = Type::None;
  std::vector<std::string> journal;
  std::vector<std::unique_ptr<SoundController>> controllers;
  MotorSound lastSound;
  int sounds = 0;
};

class ServicesTest : public CarFixture {
 protected:
  // Re-runs the set-up with the recorder attached (the runner's car starts without services).
  void Attach(const char* car, MapType route = MapType::Downhill, DriftType drift = DriftType::Advanced) {
    Make(std::string(R"({"car": ")") + car + R"(", "startSpeed": 90})");
    Car& c = this->car();
    // The set-up is run again on the same car, so its record is copied and its present parts are
    // gathered first, then handed back to it.
    CarInfo info = c.info;
    CarParts parts;
    parts.frame = c.frame;
    parts.rigidBody = c.rigidBody;
    parts.bodyCollider = c.collider;
    parts.wheels = c.wheels;
    parts.wheelTrack = c.pivot.size.x;
    parts.pivot = c.pivot.size.y;
    // The recorder is passed twice, once as the lamps and once as the audio, so both kinds of
    // request land in one journal in the order they came.
    c.Begin(info, 0, parts, &recorder, &recorder, route, drift, ShippedProperty());
    // Set again after the set-up, so that tests begin at 90 whatever speed it leaves.
    c.data.movement = 90.0;
  }
  Recorder recorder;
};

TEST_F(ServicesTest, LampsChangeOnlyWhenTheTypeChanges) {
  Attach("Toreno");
  Step(Brake(), 5);
  Step(Gas(), 3);
  // With the speed at zero the same brake input means reversing, so the lamps go to Reverse and
  // not to Brake.
  car().data.movement = 0.0;
  Step(Brake(), 2);
  std::vector<std::string> lamps;
  for (const std::string& l : recorder.journal) {
    // The journal also holds audio requests; the prefix test keeps the lamp lines alone. Ten steps
    // must give just three of them, one per change.
    if (l.rfind("lights", 0) == 0) lamps.push_back(l);
  }
  EXPECT_EQ(lamps, (std::vector<std::string>{"lights Brake", "lights None", "lights Reverse"}));
  // Called after the lamp lines were copied, so the switch to None on leaving isn't part of the
  // list above.
  car().OnQuit();
  EXPECT_EQ(recorder.shown, ICarLight::Type::None);
  EXPECT_EQ(recorder.sounds, 10);  // the engine sound every step
}

TEST_F(ServicesTest, GearSoundOnceAtTheFirstStepAndAtShifts) {
  Attach("Toreno");
  car().data.movement = 0.0;
  // The first step asks for the gear sound without any shift. The next five stay in the same gear
  // and must add nothing.
  Step(Gas());
  EXPECT_EQ(recorder.Count("try Gear"), 1);
  Step(Gas(), 5);
  EXPECT_EQ(recorder.Count("try Gear"), 1);
  car().data.movement = car().data.maxSpeed * 0.4;  // gear 2
  Step(Gas());
  EXPECT_EQ(recorder.Count("try Gear"), 2);
}

TEST_F(ServicesTest, DriftPlaysItsLoopAndStopsIt) {
  Attach("Toreno");
  Scenario::Input steer = Steer(1.0f, true);
  // Steering under gas for 25 steps builds up the turn; then one step with the gas released and
  // the hand brake pulled starts the drift.
  Step(steer, 25);
  Scenario::Input pull = steer;
  pull.gas = false;
  pull.handBrake = true;
  Step(pull);
  ASSERT_TRUE(car().IsDrifting());
  EXPECT_EQ(recorder.Count("play Drift loop"), 1);
  // A hit ends the drift, and the loop has to be stopped with it or it would go on sounding.
  car().OnCollsion(1.0f);
  EXPECT_EQ(recorder.Count("stop Drift"), 1);
}

TEST_F(ServicesTest, TorenoGetsTheSpeedChimeAndOthersDoNot) {
  Attach("Toreno");
  ASSERT_EQ(recorder.controllers.size(), 1u);
  recorder.controllers[0]->Tick();  // at 90 km/h: quiet
  EXPECT_EQ(recorder.Count("play SpeedChime loop"), 0);
  // The chime starts somewhere between 100 and 120 km/h. Two ticks at 120 must give one start,
  // because the loop is begun on the crossing and not on each tick.
  car().data.movement = 120.0;
  recorder.controllers[0]->Tick();
  recorder.controllers[0]->Tick();
  EXPECT_EQ(recorder.Count("play SpeedChime loop"), 1);
  car().data.movement = 100.0;
  recorder.controllers[0]->Tick();
  EXPECT_EQ(recorder.Count("stop SpeedChime"), 1);
  // Emptied so that the last check sees what the second car adds, not the chime left from the
  // first.
  recorder.controllers.clear();
  Attach("Kestrel");
  EXPECT_TRUE(recorder.controllers.empty());
}

TEST_F(ServicesTest, FinishStopsTheEngineAndLocksTheGas) {
  Attach("Toreno");
  car().OnFinish();
  EXPECT_EQ(recorder.Count("stop main"), 1);
  // A press after the finish must be ignored, so the pedal still reads as released.
  car().PressGas(true);
  EXPECT_FALSE(car().GasPressed());
}

TEST_F(ServicesTest, TurboWhistlesWithTheGasAndBlowsOffOnALift) {
  Attach("MRtoo", MapType::Hillclimb, DriftType::None);
  car().data.movement = 40.0;  // gear 1
  Step(Gas(), 5);
  EXPECT_EQ(recorder.Count("play Turbo loop"), 1);
  // One step without gas is enough to end the loop and play the blow-off, which is asked for
  // without looping.
  Step({}, 1);
  EXPECT_EQ(recorder.Count("stop Turbo"), 1);
  EXPECT_EQ(recorder.Count("play TurboEnd"), 1);
}

class PivotTest : public CarFixture {};

TEST_F(PivotTest, SwitchingSidesWhileStandingStillMovesNothing) {
  Make(R"({"car": "Toreno"})");
  // Lets the car settle on its wheels first, so that later movement can't be put down to the
  // landing.
  Step({}, 5);
  engine::Vector3 before = car().transform().Position();
  car().SetPivotX(1.0f);
  car().SetPivotX(-1.0f);
  car().SetPivotZ(1.0f);
  EXPECT_NEAR(car().pivot.GetDifference().Magnitude(), 0.0f, 1e-6f);
  Step({}, 5);
  EXPECT_NEAR((car().transform().Position() - before).Magnitude(), 0.0f, 0.01f);
}

TEST_F(PivotTest, TurningKeepsThePivotPointInPlace) {
  engine::Transform* frame = nullptr;
  Make(R"({"car": "Toreno"})");
  frame = car().frame;
  CarPhysics::Pivot pivot(frame, {0.75f, 1.2f});
  pivot.SetX(1.0f);
  // The result is dropped on purpose: this reading fixes the pivot point before the turn, and the
  // later one is measured from it.
  pivot.GetDifference();
  // The point lies 0.75 to the right and 1.2 behind the frame. After the turn it is worked out
  // again from the new axes and the corrected position, and both must agree.
  engine::Vector3 point = frame->Position() + frame->Right() * 0.75f + frame->Forward() * -1.2f;
  frame->SetRotation(engine::Quaternion::Euler(0, 30, 0));
  engine::Vector3 moved = frame->Position() + pivot.GetDifference();
  engine::Vector3 pointAfter = moved + frame->Right() * 0.75f + frame->Forward() * -1.2f;
  EXPECT_NEAR((pointAfter - point).Magnitude(), 0.0f, 1e-4f);
}

TEST_F(PivotTest, StartCarReleasesTheFrozenBody) {
  Make(R"({"car": "Toreno"})");
  // The test makes no start call of its own: the fixture's car has already started, and a body
  // still frozen would not move.
  EXPECT_EQ(car().rigidBody->GetConstraints(), engine::RigidBody::None);
  EXPECT_TRUE(car().Started());
}

TEST_F(PivotTest, SetPlacesTheFrameWithTheStartMarkerRotation) {
  Make(R"({"car": "Toreno"})");
  // The arguments are a position and then three angles. The heading is the second angle plus 180,
  // so -180 gives 0, and the -90 before it must not tilt the car.
  car().Set(3, 1, -4, -90, -180, 0);
  EXPECT_NEAR((car().transform().Position() - engine::Vector3(3, 1, -4)).Magnitude(), 0.0f, 1e-5f);
  EXPECT_NEAR(engine::Quaternion::Angle(car().transform().Rotation(), engine::Quaternion::Identity()), 0.0f, 0.01f);
  car().Set(0, 0, 0, -90, -90, 0);
  EXPECT_NEAR(car().transform().Forward().x, 1.0f, 1e-4f);  // ry + 180 = 90: facing +X
}

TEST_F(PivotTest, BodyIsTheFirstMeshRendererAmongTheChildren) {
  Make(R"({"car": "Toreno"})");
  EXPECT_EQ(car().Body(), nullptr);
  engine::GameObject& models = engine::GameObject::Create("Models", car().frame);
  // The body hangs two levels below the frame, so a search of the direct children alone would miss
  // it.
  engine::GameObject& body = engine::GameObject::Create("Body", &models.transform());
  auto& renderer = body.AddComponent<engine::MeshRenderer>();
  EXPECT_EQ(car().Body(), &renderer);
}

}  // namespace
}  // namespace vk::game::testing

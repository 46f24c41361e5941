/*
 * Starts a drift from the handbrake and steering and, while it lasts, overwrites the yaw and
 * travel direction in the car's Value. Each step enters through Drift::OnApplyValue, which frees
 * stages replaced earlier, arms, begins or cancels a drift, then lets the current stage write its
 * result. Stages share the car's assistance and wheelsRotation: each changes them, and its
 * OnCancel must restore them before a successor takes over or EndDrift drops it.
 */
#include "game/car/car_physics_drift.h"

// Index: the drift (arming, begin, end) | losing grip | simple losing grip | intermediate stage | oversteer

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/math_utils.h"
#include "engine/core/time.h"
#include "engine/scene/transform.h"
#include "game/car/i_car_audio.h"
#include "game/car/wheel.h"

namespace vk::game {

using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;
using engine::Vector3;
using Drift = CarPhysics::Drift;

namespace {
// Seconds of the race clock; only differences and the 0 of "no handbrake moment" matter.
double Now() { return engine::Time::Now(); }
}  // namespace

// ------------------------------------------------------------------------------------------------ the drift

Drift::Drift(CarPhysics& c, DriftType t)
    : car(c), type(t), requiredTurnTime(t == DriftType::Simple ? simpleRequiredTurnTime : advancedRequiredTurnTime) {}

Drift::~Drift() = default;

const char* Drift::StageName() const {
  if (!stage) return nullptr;
  switch (stage->Type()) {
    case StageType::LosingGrip: return "LosingGrip";
    case StageType::IntermediateStage: return "IntermediateStage";
    case StageType::Oversteer: return "Oversteer";
  }
  return nullptr;
}

void Drift::Log(const std::string& line) {
  engine::Log::Debug(line);
  // The debug text is a developer aid: keep its tail only, so a long race cannot grow it without end.
  constexpr size_t kKeep = 64 * 1024;
  if (debugText.size() > kKeep) debugText.erase(0, debugText.size() - kKeep / 2);
  debugText += line;
  debugText += '\n';
}

void Drift::OnApplyValue(Value& value) {
  retired.clear();
  double now = Now();
  CarPhysics::Pedal& brake = car.data.brakePedal;
  if (car.data.movement < minSpeed) {
    if (drift) Cancel();
  } else if (car.data.handBrake && brake.WasPressed(0.2f)) {
    // The press that began the running drift cannot arm it again; only a new pressNumber can.
    if (!drift || brakeNumber != brake.pressNumber) readyToDrift = now;
  }

  const AxisData& c = car.data.wheelRotationControl;
  // The axis duration is a sum of 0.02 s steps in single precision: allow for its rounding.
  constexpr double kTimerRounding = 1e-4;
  // Both sides grow with the clock during a hold, so this asks whether steering had already lasted
  // requiredTurnTime at the handbrake moment. With 0.2 required, steering since 9.8 and the moment
  // at 10.0, clock 10.1 compares 0.3 with 0.3 and passes; steering since 9.9 has only 0.2.
  if (c.pressed && c.duration + kTimerRounding >= requiredTurnTime + now - readyToDrift) {
    if (!drift) {
      LogStart();
      BeginDrift(value);
    } else if (c.sign != direction || stage->Type() != StageType::LosingGrip) {
      LogStart();
      // Cancel comes first because it restores car settings that the new stage's constructor then
      // changes.
      Cancel();
      BeginDrift(value);
    }
  }
  if (drift && stage) stage->OnApplyValue(value);
}

void Drift::LogStart() {
  double now = Now();
  const AxisData& c = car.data.wheelRotationControl;
  const CarPhysics::Pedal& brake = car.data.brakePedal;
  Stack("-----------------------------");
  Stack("Time: " + std::to_string(now) + ", Last ready drift checkpoint: " + std::to_string(readyToDrift));
  std::ostringstream line;
  line << "Drift: " << drift << ", Direction: " << direction << ", LosingGrip: " << IsLosingGrip()
       << ", Speed: " << car.data.movement;
  Stack(line.str());
  line.str("");
  line << "Brake: " << brake.pressed << ", Duration: " << brake.duration
       << ", Different brake id:" << (brakeNumber != brake.pressNumber);
  Stack(line.str());
  line.str("");
  line << "Control: " << c.sign << ", Last: " << c.lastSign << ", Hold: " << (c.pressed ? c.duration : 0.0f)
       << ", ToHold: " << (now + 0.5 - readyToDrift);
  Stack(line.str());
}

// Sets the stage directly, without SetStage: OnSet is not called, and the first OnApplyValue comes
// from the end of Drift::OnApplyValue in the same step.
void Drift::BeginDrift(Value&) {
  car.SetPivotZ(1.0f);
  direction = car.data.wheelRotationControl.sign;
  if (type == DriftType::Advanced) {
    stage = std::make_unique<LosingGrip>(car, *this);
  } else {
    stage = std::make_unique<SimpleLosingGrip>(car, *this);
  }
  drift = true;
  brakeNumber = car.data.brakePedal.pressNumber;
  car.DisableGas();
  car.wheels[2]->StartEffect();
  car.wheels[3]->StartEffect();
  if (car.carAudio) car.carAudio->Play(ICarAudio::AudioClipType::Drift, true);
}

void Drift::Cancel() {
  if (!drift) return;
  if (stage) stage->OnCancel();
  EndDrift();
}

// Leaves the stage's own car settings alone, so its OnCancel must already have run. With
// readyToDrift at 0, the start test would need a hold longer than the whole clock reading.
void Drift::EndDrift() {
  engine::Log::Debug("====EndDrift====");
  drift = false;
  Retire(std::move(stage));
  car.SetPivotZ(-1.0f);
  readyToDrift = 0.0;
  car.EnableGas();
  car.EnableTurning();
  car.wheels[2]->StopEffect();
  car.wheels[3]->StopEffect();
  if (car.carAudio) car.carAudio->Stop(ICarAudio::AudioClipType::Drift);
}

// The new stage writes its value in the step of the change. That call may itself end the drift,
// leaving stage null while current still refers to the retired object.
void Drift::SetStage(std::unique_ptr<Stage> next, Value& value) {
  Retire(std::move(stage));
  stage = std::move(next);
  Stage& current = *stage;
  current.OnSet();
  current.OnApplyValue(value);
}

void Drift::Retire(std::unique_ptr<Stage> old) {
  // A stage may end itself from inside its own call: it stays alive until the next step.
  if (old) retired.push_back(std::move(old));
}

float Drift::AngleToCar(Vector3 direction) const {
  Vector3 local = car.frame->InverseTransformDirection(direction);
  // The sideways part goes first, so zero lies ahead: local (1, 0, 1) gives 45, (-1, 0, 0) gives
  // -90.
  engine::Vector2 flat = engine::Vector2(local.x, local.z).Normalized();
  return std::atan2(flat.x, flat.y) * engine::Mathf::Rad2Deg;
}

// --------------------------------------------------------------------------------------------- losing grip

Drift::LosingGrip::LosingGrip(CarPhysics& c, Drift& d) : Stage(c, d) {
  // During a base constructor virtual calls stay in the base, so Enter would read the advanced
  // branch here. The simple stage calls it from its own constructor instead.
  if (d.type == DriftType::Advanced) Enter();
}

void Drift::LosingGrip::Enter() {
  durationControl = AxisData();
  drift.Stack("Losing grip");
  rotationValue = car.LimitByDefaultWheelsRotation(car.value.rotation);
  const Property& p = GetProperty();
  car.wheelsRotation = car.info.wheelsRotation.GetCopy(p.wheelsRotationMultiplier);
  car.assistance = p.assistance;
}

const Drift::LosingGrip::Property& Drift::LosingGrip::GetProperty() const {
  return drift.GetProperty().advanced.losingGrip;
}

float Drift::LosingGrip::GetDurationReducerMultiplier() const { return GetProperty().durationReducerMultiplier; }

void Drift::LosingGrip::OnApplyValue(Value& value) {
  UpdateState(value);
  // UpdateState may have ended this stage; the member is still valid because Retire keeps the
  // object until the next step.
  durationControl.Clear();
}

// With direction 1 the sum is 0 just for s -1, a counter-steer. The build-up then unwinds until
// the wheels have swung over too, which starts the intermediate stage; the release test applies
// only outside counter-steering.
void Drift::LosingGrip::UpdateState(Value& value) {
  int s = car.data.wheelRotationControl.sign;
  int a = car.data.wheelsAngleControl.sign;
  if (s + drift.direction != 0) {  // steering to the drift's side, or centred
    if (durationControl.IsReleased(GetProperty().cancelDriftTime)) {
      Cancel();
      return;
    }
  } else if (drift.direction == -a) {  // counter-steering and the wheels already point the other way
    End();
    return;
  }
  InsertInto(value);
}

void Drift::LosingGrip::InsertInto(Value& value) {
  Advance(car.data.wheelRotationControl.sign != drift.direction);
  value.SetRotation(GetRotationSpeed(), drift.direction);
  InsertIntoMovement(value);
}

void Drift::LosingGrip::Advance(bool passive) {
  const Property& p = GetProperty();
  progress = std::min(duration / p.rotationDuration, 1.0f);
  realDuration += fixedDeltaTime;
  if (passive) {
    duration = std::max(duration - GetDurationReducerMultiplier() * fixedDeltaTime, 0.0f);
  } else {
    duration = std::min(duration + std::fabs(car.data.wheelRotationControl.value) * fixedDeltaTime, p.rotationDuration);
  }
  durationControl.value = duration;
  // With losingSpeed 0.2, progress rising from 0.50 to 0.55 at 100 km/h costs 100 * 0.2 * 0.05 = 1
  // km/h. Falling back and returning to 0.55 costs nothing.
  if (progress > maxProgress) {
    // Speed goes only while the build-up reaches new highs.
    car.data.movement -= car.data.movement * p.losingSpeed * (progress - maxProgress);
    maxProgress = progress;
  }
}

// The entry yaw fades with time alone, whatever the steering does. An entry rate of 30 halfway
// through the fade gives 15, limits 20 and 60 at progress 0.5 give 40, together 55.
float Drift::LosingGrip::GetRotationSpeed() const {
  const Property& p = GetProperty();
  return Lerp(rotationValue, 0.0f, realDuration / p.normalRotationFadeOutDuration) +
         Lerp(p.minRotationSpeed, p.maxRotationSpeed, progress);
}

// At direction 1 the outside is the car's left. A share of 0.5 mixes both axes equally, 45 degrees
// to the left; 1 is fully sideways.
void Drift::LosingGrip::InsertIntoMovement(Value& value) {
  float side = GetProperty().sidePower.GetValue(car.Speed());
  float t = Clamp01(side * GetSidePowerProgress());
  Vector3 forward = car.frame->Forward();
  Vector3 outside = -car.frame->Right() * static_cast<float>(drift.direction);
  value.SetDirection((forward + (outside - forward) * t).Normalized());
}

void Drift::LosingGrip::OnCancel() {
  car.assistance = Assistance();
  car.wheelsRotation = car.info.wheelsRotation;
}

// OnCancel must run before the next stage is built, since that constructor sets the assistance and
// wheel limits anew and a later restore would wipe them out.
void Drift::LosingGrip::End() {
  OnCancel();
  auto next = std::make_unique<IntermediateStage>(car, drift, *this, car.oldValue);
  drift.SetStage(std::move(next), car.value);
}

// -------------------------------------------------------------------------------------- simple losing grip

Drift::SimpleLosingGrip::SimpleLosingGrip(CarPhysics& c, Drift& d) : LosingGrip(c, d) { Enter(); }

const Drift::LosingGrip::Property& Drift::SimpleLosingGrip::GetProperty() const {
  return drift.GetProperty().simple.losingGrip;
}

void Drift::SimpleLosingGrip::UpdateState(Value& value) {
  const auto& p = drift.GetProperty().simple.losingGrip;
  if (durationControl.IsReleased(p.cancelDriftTime)) {
    End();
  } else if (drift.direction == -car.data.wheelRotationControl.sign &&
             car.data.wheelRotationControl.IsMaxedHold(p.maxedOutCounterTimeRequiredToCancelDrift)) {
    End();
  } else {
    InsertInto(value);
  }
}

// Advance asks for this only when steering is off the drift's side, so a pressed axis means
// counter-steering. Multiplier 1 at full counter-steer gives 2.
float Drift::SimpleLosingGrip::GetDurationReducerMultiplier() const {
  float m = GetProperty().durationReducerMultiplier;
  const AxisData& c = car.data.wheelRotationControl;
  if (c.pressed) m += std::fabs(c.value);  // counter-steering winds the drift down faster
  return m;
}

void Drift::SimpleLosingGrip::End() {
  car.ResetWheelsRotation();
  Cancel();
}

// -------------------------------------------------------------------------------------- intermediate stage

Drift::IntermediateStage::IntermediateStage(CarPhysics& c, Drift& d, LosingGrip& losingGrip, const Value& oldValue)
    : Stage(c, d) {
  drift.Stack("IntermediateStage");
  oversteer = std::make_unique<Oversteer>(car, drift);
  car.assistance = drift.GetProperty().advanced.intermediateStage.assistance;
  currentAngle = drift.AngleToCar(oldValue.movement.direction);
  // Carries the yaw over as a share of the oversteer's full rate: 20 of 25 degrees per second
  // becomes 0.8.
  oversteer->SetRotationProgress(losingGrip.GetRotationSpeed() / oversteer->property().rotationSpeed);
}

// Takes the oversteer's yaw at once but turns the travel direction gradually: from -40 toward -10
// at 2 degrees per step, the first call gives -38. Meeting only sets the flag; handing over on the
// next step keeps the oversteer's ramps to one advance per step.
void Drift::IntermediateStage::OnApplyValue(Value& value) {
  if (equalMovement) {
    End();
    return;
  }
  Value v;
  oversteer->InsertTo(v);
  float target = drift.AngleToCar(v.movement.direction);
  float step = drift.GetProperty().advanced.intermediateStage.directionAngleSpeed;
  currentAngle = engine::Mathf::MoveTowardsAngle(currentAngle, target, step);
  if (std::fabs(engine::Mathf::DeltaAngle(currentAngle, target)) < 1e-4f) equalMovement = true;
  float rad = currentAngle * engine::Mathf::Deg2Rad;
  Vector3 local(std::sin(rad), 0.0f, std::cos(rad));
  value.SetMovement(car.frame->TransformDirection(local), value.movement.speed);
  value.rotation = v.rotation;
}

void Drift::IntermediateStage::OnCancel() { oversteer->OnCancel(); }

void Drift::IntermediateStage::End() {
  OnCancel();
  // The move leaves this member null, so OnCancel, which goes through it, has to come first.
  drift.SetStage(std::move(oversteer), car.value);
}

// ---------------------------------------------------------------------------------------------- oversteer

Drift::Oversteer::Oversteer(CarPhysics& c, Drift& d) : Stage(c, d) {
  car.DisableTurning(drift.direction);
  car.wheelsRotation = car.info.wheelsRotation.GetMax();
  rotationSpeedIncreaser = SimpleIncreaser(property().rotationSpeedIncreaser);
  rotationSpeedDecreaser = SimpleIncreaser(property().rotationSpeedDecreaser);
}

const Drift::Oversteer::Property& Drift::Oversteer::property() const { return drift.GetProperty().advanced.oversteer; }

// Set here and not in the constructor, because the object is built while the intermediate stage
// still uses its own assistance.
void Drift::Oversteer::OnSet() {
  drift.Stack("Oversteer");
  car.assistance = property().assistance;
}

void Drift::Oversteer::OnApplyValue(Value& value) {
  if (car.data.wheelsAngleControl.IsReleased(property().exitTime)) {
    End();
    return;
  }
  InsertTo(value);
  car.SetGasPower((1.0f - std::fabs(car.data.wheelsAngleControl.value) * property().wheelsGasPowerMultiplier) *
                  property().gasPowerMultiplier);
}

// Each call also advances the yaw ramps, so it must run once per step. With z_x 0.008, y_v 0.2 and
// w 45, forward gets 0.64 and right 0.2, about 17 degrees to the right.
void Drift::Oversteer::InsertTo(Value& value) {
  InsertToRotation(value);
  float w = car.data.wheelsAngle;
  Vector3 direction = car.frame->Forward() * (1.0f - property().z_x * std::fabs(w)) +
                      car.frame->Right() * (property().y_v * w / 45.0f);
  value.SetDirection(direction.Normalized());
}

void Drift::Oversteer::InsertToRotation(Value& value) {
  int a = car.data.wheelsAngleControl.sign;
  if (car.GasPressed()) {
    if (!rotationSpeedDecreaser.InitialState()) {
      rotationSpeedDecreaser.ResetState();
      rotationSpeedIncreaser.SetValue(rotationProgress);
    }
    rotationProgress = std::min(rotationSpeedIncreaser.Increase(), 1.0f);
  } else if (rotationProgress > 0.0f) {
    if (!rotationSpeedIncreaser.InitialState()) {
      rotationSpeedIncreaser.ResetState();
      rotationSpeedDecreaser.SetValue(1.0f - rotationProgress);
    }
    rotationProgress = 1.0f - std::min(rotationSpeedDecreaser.Increase(), 1.0f);
  } else {
    value.SetRotation(0.0f, -a);
    return;
  }
  // The car yaws away from the side the wheels point to.
  value.SetRotation(Lerp(0.0f, property().rotationSpeed, rotationProgress), -a);
}

// Seeds the ramp that matches the pedal; otherwise its first Increase would replace p with a value
// unrelated to it.
void Drift::Oversteer::SetRotationProgress(float p) {
  rotationProgress = p;
  if (car.GasPressed()) {
    rotationSpeedIncreaser.SetValue(p);
  } else {
    rotationSpeedDecreaser.SetValue(1.0f - p);
  }
}

void Drift::Oversteer::OnCancel() {
  car.assistance = Assistance();
  car.wheelsRotation = car.info.wheelsRotation;
}

// Calls EndDrift and not Cancel, which would run OnCancel a second time.
void Drift::Oversteer::End() {
  OnCancel();
  drift.EndDrift();
}

}  // namespace vk::game

/*
 * Runs the car's fixed-step driving: input calls store only the driver's wishes in data, Step
 * turns them into pedal actions, Turn and Ride fill value from them, and ApplyValue moves the
 * rigid body by that value. The speed in data.movement carries over from step to step, while value
 * is rebuilt each time. The fields info and upgrade must be set before Begin copies from them.
 * SetSettings and SetControl must follow before the first step, because Ride dereferences the
 * property and Turn the steering control. A collision feeds back by cutting data.movement and
 * resetting the pedals, which the next step then starts from.
 */
#include "game/car/car_physics.h"

// Index: pedals and axes | pivot and ramp | set-up | input and commands | the step | turn | ride |
//        applying the value | properties

#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/math_utils.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigid_body.h"
#include "engine/scene/game_object.h"
#include "game/car/car_collision_detector.h"
#include "game/car/car_data_folder.h"
#include "game/car/car_physics_drift.h"
#include "game/car/i_car_audio.h"
#include "game/car/motor.h"
#include "game/car/wheel.h"

namespace vk::game {

using engine::Mathf::Clamp01;
using engine::Quaternion;
using engine::Vector3;

namespace {
// Exactly zero gives 0, with no dead zone, so the smallest non-zero steering already has a side.
int SignOf(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }
}  // namespace

const char* ToString(DriftType type) {
  switch (type) {
    case DriftType::Simple: return "Simple";
    case DriftType::Advanced: return "Advanced";
    case DriftType::None: break;
  }
  return "None";
}

const char* ToString(ICarLight::Type type) {
  switch (type) {
    case ICarLight::Type::Reverse: return "Reverse";
    case ICarLight::Type::Brake: return "Brake";
    case ICarLight::Type::None: break;
  }
  return "None";
}

// ------------------------------------------------------------------------------------------ pedals and axes

void CarPhysics::Pedal::Clear() {
  // Compares the action of the step just ended with the one before it. Only a start from 0 counts
  // as a press, so going straight from 1 to -1 restarts duration but leaves pressNumber alone.
  if (lastValue == value) {
    duration += fixedDeltaTime;
  } else {
    if (lastValue == 0.0f) ++pressNumber;
    lastActionDuration = duration;
    duration = 0.0f;
  }
  lastValue = value;
  // Step sets the action again after this call, so an action must be renewed in each step to last.
  value = 0.0f;
}

void CarPhysics::AxisData::Clear() {
  int s = SignOf(value);
  if (s == sign) {
    duration += fixedDeltaTime;
  } else {
    // Unlike a pedal, an axis counts every change of sign, including the return to centre.
    duration = 0.0f;
    ++pressNumber;
  }
  maxedDuration = value * static_cast<float>(s) > 0.95f ? maxedDuration + fixedDeltaTime : 0.0f;
  lastSign = sign;
  sign = s;
  lastValue = value;
  pressed = value != 0.0f;
}

// ------------------------------------------------------------------------------------------ pivot and ramp

CarPhysics::Pivot::Pivot(engine::Transform* f, engine::Vector2 s) : frame(f), size(s) { SetZ(-1.0f); }

// With P the offset from car to pivot, the result is old P minus new P, the shift that cancels the
// pivot's swing as the frame turns. If P goes from (0, -1) to (-0.2, -0.9), the car must move by
// (0.2, -0.1).
Vector3 CarPhysics::Pivot::GetDifference() {
  data.lastX = frame->Right() * (size.x * data.value.x);
  data.lastZ = frame->Forward() * (size.y * data.value.y);
  Vector3 next = -(data.lastX + data.lastZ);
  Vector3 difference = next - data.lastDifference;
  data.lastDifference = next;
  return difference;
}

// Swaps the side part inside lastDifference as well, so choosing another pivot side does not
// itself move the car: with an unchanged heading the next GetDifference still returns zero.
void CarPhysics::Pivot::SetX(float x) {
  if (x == data.value.x) return;
  if (data.value.x != 0.0f) data.lastDifference += data.lastX;  // take the old side part out
  data.value.x = x;
  Vector3 part = frame->Right() * (size.x * x);
  data.lastDifference -= part;
  data.lastX = part;
}

// Works like SetX for the forward part. The constructor calls it with -1, which also primes
// lastDifference, so the first GetDifference gives no jump.
void CarPhysics::Pivot::SetZ(float z) {
  if (z == data.value.y) return;
  if (data.value.y != 0.0f) data.lastDifference += data.lastZ;
  data.value.y = z;
  Vector3 part = frame->Forward() * (size.y * z);
  data.lastDifference -= part;
  data.lastZ = part;
}

float CarPhysics::SimpleIncreaser::Increase() {
  // The step grows before it is added, so start itself is never added: start 1, difference 0.5 and
  // end 2 add 1.5, then 2, then 2 again.
  speed = std::min(speed + data.difference, data.end);
  value += speed;
  return value;
}

// --------------------------------------------------------------------------------------------------- set-up

CarPhysics::CarPhysics() = default;
// Defined here because the header only forward-declares Motor, Drift and CollisionDetector, and
// unique_ptr needs the complete types to delete them.
CarPhysics::~CarPhysics() = default;

void CarPhysics::Begin(const CarParts& parts, RequiredComponent required, std::unique_ptr<Motor> newMotor) {
  // Parts are checked before any is stored, so a rejected template leaves the car as it was.
  if (parts.frame == nullptr || parts.rigidBody == nullptr || parts.bodyCollider == nullptr) {
    throw std::invalid_argument("the car template needs its frame, rigid body and body collider");
  }
  for (Wheel* w : parts.wheels) {
    if (w == nullptr) throw std::invalid_argument("the car template needs four wheels");
  }
  collider = parts.bodyCollider;
  rigidBody = parts.rigidBody;
  frame = parts.frame;
  wheels = parts.wheels;
  cameraPoint = parts.cameraPoint;
  carAudio = required.audio;
  carLight = required.lights;
  motor = std::move(newMotor);
  ResetPedals();
  wheelbase = info.wheelbase;
  stats = info.CurrentStats(upgrade);
  pivot = Pivot(frame, {parts.wheelTrack, parts.pivot});
  // Reads the collider's bounds, so it must come after collider is assigned.
  CreateCollisionDetector();
  data.maxSpeed = stats.maxSpeed;
  data.acceleration = stats.acceleration;
  data.brake = stats.brake;
  wheelsRotation = info.wheelsRotation;
}

void CarPhysics::CreateCollisionDetector() {
  Vector3 e = collider->GetBounds().extents;
  collisionDetector = std::make_unique<CollisionDetector>(Vector3(e.x, 0.1f, e.z));
}

void CarPhysics::SetSettings(Settings settings) {
  engine::Log::Info("Drift type: ", ToString(settings.driftType));
  SetSettings(settings, Property::FromResourceText(CarDataFolder::ReadResource("CarPhysics")));
}

void CarPhysics::SetSettings(Settings settings, Property newProperty) {
  SetProperty(std::move(newProperty));
  // The new property is in place before the drift model is built on this car. With DriftType::None
  // drift stays null, so its users test it first.
  drift.reset();
  if (settings.driftType != DriftType::None) drift = std::make_unique<Drift>(*this, settings.driftType);
}

void CarPhysics::SetProperty(Property newProperty) { property = std::make_unique<Property>(std::move(newProperty)); }

void CarPhysics::StartCar() {
  // Ride dereferences the property in each step, so a missing one is caught here.
  if (!property) throw std::logic_error("the car cannot start before SetSettings");
  started = true;
  rigidBody->SetConstraints(engine::RigidBody::None);
}

// ----------------------------------------------------------------------------------------- input and commands

void CarPhysics::PressGas(bool pressed) {
  if (!data.gasLocked) data.gasPedal.pressed = pressed;
}

void CarPhysics::PressBrake(bool pressed, bool handBrake) {
  data.brakePedal.pressed = pressed;
  data.handBrake = handBrake;
}

void CarPhysics::RotateWheel(float v) {
  float s = v >= 0.0f ? 1.0f : -1.0f;  // 0 counts as positive
  // disabledTurning holds the blocked side: after DisableTurning(1) an input of 0.6 becomes 0
  // while -0.6 passes. Its value 0 blocks nothing, since s is never 0.
  wheelRotationValue = s == data.disabledTurning ? 0.0f : v;
}

void CarPhysics::LockGas(bool pressed) {
  // The pedal is set before the flag goes up, because PressGas ignores input once gas is locked.
  PressGas(pressed);
  data.gasLocked = true;
}

void CarPhysics::SetGasPower(float power) {
  // Scales the push in Ride, reversing included. At 0 a held pedal still counts as pressed, so air
  // resistance stays off.
  data.gasStrength = power;
  PressGas(data.gasPedal.pressed);
}

void CarPhysics::SetControl(std::unique_ptr<ISteeringControl> filter) { control = std::move(filter); }

void CarPhysics::OnCollsion(float strength) {
  if (drift) drift->Cancel();
  // A strength of 0.3 turns a speed of 100 into 70, and 1 or more stops the car.
  data.movement *= Clamp01(1.0 - static_cast<double>(strength));
  ResetPedals();
}

void CarPhysics::OnFinish() {
  if (drift) drift->Cancel();
  LockGas(false);
  if (carAudio) carAudio->Stop();
}

void CarPhysics::OnQuit() {
  if (shownLightsType != ICarLight::Type::None) {
    if (carLight) carLight->SetType(ICarLight::Type::None);
    shownLightsType = ICarLight::Type::None;
  }
}

void CarPhysics::ResetPedals() {
  // The generic parameter rebuilds an axis as a full AxisData, so its sign and maxedDuration are
  // cleared too. The press count is carried over.
  auto fresh = [](auto& pedal) {
    using P = std::decay_t<decltype(pedal)>;
    P next;
    next.pressNumber = pedal.pressNumber;
    next.duration = 1000.0f;  // long released: tests for a long release pass at once
    pedal = next;
  };
  fresh(data.brakePedal);
  fresh(data.gasPedal);
  fresh(data.wheelsAngleControl);
  fresh(data.wheelRotationControl);
}

void CarPhysics::ResetWheelsRotation() {
  data.wheelsAngle = 0.0f;
  data.wheelRotationControl.SetValue(0.0f);
}

float CarPhysics::LimitByDefaultWheelsRotation(const Value::Rotation& rotation) {
  // The car's own limits are put in force only for the query, so a filter that reads
  // wheelsRotation from the car answers by them; the limits in use are then restored.
  CarInfo::WheelsRotation inForce = wheelsRotation;
  wheelsRotation = info.wheelsRotation;
  float limit = control ? control->GetMaxWheelsAngle() : wheelsRotation.max;
  wheelsRotation = inForce;
  return std::min(limit, rotation.value);
}

// ------------------------------------------------------------------------------------------------- the step

void CarPhysics::FixedUpdate() {
  if (started) Step();
}

void CarPhysics::Step() {
  // Must run before the pedal actions are chosen below, since it books the previous action and
  // then zeroes it.
  data.brakePedal.Clear();
  data.gasPedal.Clear();

  lightsType = ICarLight::Type::None;
  // A standing car counts as facing forward. Rotate and the braking term in Ride both rely on this
  // sign.
  data.frontDirection = data.movement < 0.0 ? -1 : 1;

  int front = 0, all = 0;
  for (size_t i = 0; i < wheels.size(); ++i) {
    bool onGround = wheels[i]->DetectGround();
    all += onGround;
    if (i < 2) front += onGround;
  }
  // With one front wheel in the air, front is 0.5 and all is 0.75.
  wheelsPower.front = static_cast<float>(front) * 0.5f;
  wheelsPower.all = static_cast<float>(all) * 0.25f;

  motor->Tick();

  // The brake input wins over the gas input.
  if (data.brakePedal.pressed) {
    // Standing still counts here, so holding the brake after a stop starts reversing. The reverse
    // push goes through the gas pedal's value, not its pressed flag.
    if (data.movement <= 0.0) {
      data.gasPedal.value = -1.0f;
      lightsType = ICarLight::Type::Reverse;
    } else {
      data.brakePedal.value = 1.0f;
      lightsType = ICarLight::Type::Brake;
    }
  } else if (data.gasPedal.pressed) {
    // Gas while rolling backward brakes first; forward push begins in a step that starts with
    // movement at 0 or above.
    if (data.movement < 0.0) {
      data.brakePedal.value = 1.0f;
      lightsType = ICarLight::Type::Brake;
    } else {
      data.gasPedal.value = 1.0f;
    }
  }

  if (lightsType != shownLightsType) {
    shownLightsType = lightsType;
    if (carLight) carLight->SetType(lightsType);
  }
  if (carAudio) carAudio->Play(motor->sound);

  oldValue = value;
  value = Value();
  // Turn precedes Ride, which reads the wheel angle and its sign, and ApplyValue needs the results
  // of both.
  Turn();
  Ride();
  ApplyValue();
  OnStepEnd();
}

// ------------------------------------------------------------------------------------------------------ turn

void CarPhysics::Turn() {
  data.wheelRotationControl.SetValue(control->GetWheelRotation());
  data.wheelsAngle = control->GetWheelsAngle();
  // A shorter wheelbase turns faster: 30 degrees gives 48 degrees per second at 2.5 and 60 at 2.0.
  Rotate(data.wheelsAngle * 4.0f / wheelbase);
  data.wheelsAngleControl.SetValue(control->WheelsAngle());
  Quaternion steer = Wheel::Steer(data.wheelsAngle);
  wheels[0]->Rotate(steer);
  wheels[1]->Rotate(steer);
}

void CarPhysics::Rotate(float angle) {
  // Splits the angle into size and side, flipping the side in reverse: -10 gives 10 to the left
  // going forward, 10 to the right going backward.
  value.SetRotation(std::fabs(angle), data.frontDirection * SignOf(angle));
}

// ------------------------------------------------------------------------------------------------------ ride

void CarPhysics::Ride() {
  Data& d = data;
  const Property& p = *property;
  // Steering costs push: half of the maximum angle with a reduction of 0.4 leaves 0.8 of it.
  double turn = 1.0 - static_cast<double>(d.wheelsAngle) * d.wheelsAngleControl.sign / wheelsRotation.max *
                          p.ride.accelerationReductionWhileTurning;
  double push = d.acceleration * motor->acceleration * d.gasPedal.value * d.gasStrength * d.speedBoost * turn;
  // The car's backward axis as a vector: pointing downhill its height is positive.
  Vector3 back = frame->TransformVector(Vector3::Back());
  double slope = static_cast<double>(back.y) * p.landSlopeBoost;
  double braking = static_cast<double>(d.brakePedal.value) * d.brake * d.frontDirection;
  // In the air the factor is 0, so gas, brake and slope change nothing. Braking carries the travel
  // sign: at -5 with brake 2 the speed becomes -3.
  d.movement += (push + slope - braking) * wheelsPower.all;
  if (!d.gasPedal.pressed && !d.brakePedal.pressed) {
    // Drag never crosses zero: with 0.05 per step, 0.12 goes to 0.07, 0.02 and 0. It also holds a
    // standing car on slopes that add no more than airResistance per step.
    if (std::fabs(d.movement) > p.airResistance) {
      d.movement -= (d.movement > 0 ? 1.0 : -1.0) * p.airResistance;
    } else {
      d.movement = 0.0;
    }
  }
  if (d.movement > stats.maxSpeed) d.movement = stats.maxSpeed;  // no cap backward
  value.SetMovement(frame->Forward(), d.movement);
}

// ------------------------------------------------------------------------------------------ applying the value

void CarPhysics::ApplyValue() {
  // Drift comes first so that any change it makes to value reaches the movement below.
  if (drift) drift->OnApplyValue(value);

  pivot.SetX(static_cast<float>(value.rotation.direction));
  // The frame does not yet include this step's yaw, so this corrects for the turning done since
  // the previous step.
  Vector3 difference = pivot.GetDifference();

  Vector3 move = value.movement.direction * static_cast<float>(value.movement.speed / unitToMeter * property->speedScale);

  Location previous{rigidBody->Position() + Vector3(0.0f, 0.5f, 0.0f), rigidBody->Rotation()};
  // The factor 0.5 must match the one in MovePosition, or the test would cover another path than
  // the car takes. The 0.5 lift serves the test only.
  Location next{previous.position + move * 0.5f, previous.rotation};
  collisionDetector->Set(previous, next);
  float strength = collisionDetector->GetCollisionStrength();
  // move is already computed, so the lost speed shows from the next step on.
  if (strength > 0.0f) OnCollsion(strength);

  // Distance has no sign; reversing is already in rotation.direction. Multiplied by unitToMeter it
  // is speed times speedScale, so the yaw reaches full strength at 10: 48 degrees per second at 5
  // with one front wheel down becomes 12.
  float distance = move.Magnitude();
  Quaternion roll = Wheel::Roll(distance * 50.0f);
  for (Wheel* w : wheels) w->UpdateRotation(roll);

  // Only front wheels on the ground steer, and the turn fades in from standstill.
  float yaw = value.rotation.value * static_cast<float>(value.rotation.direction) / fps * wheelsPower.front *
              Clamp01(distance / 10.0f * unitToMeter);
  // Multiplying on the right turns the car about its own up axis, so it keeps its tilt on a slope.
  rigidBody->MoveRotation(rigidBody->Rotation() * Quaternion::AngleAxis(yaw, Vector3::Up()));
  rigidBody->MovePosition(rigidBody->Position() + move * 0.5f + difference);
}

// ------------------------------------------------------------------------------------------------ properties

float CarPhysics::WheelsDistance() const { return control ? control->WheelsAngle() : 0.0f; }

Vector3 CarPhysics::Position() const { return rigidBody->Position(); }

Quaternion CarPhysics::Rotation() const { return rigidBody->Rotation(); }

bool CarPhysics::IsDrifting() const { return drift && drift->IsDrifting(); }

bool CarPhysics::IsLosingGrip() const { return drift && drift->IsLosingGrip(); }

int CarPhysics::WheelsOnGround() const {
  int n = 0;
  // Reads the stored flags without a new ground test; the null check makes the count 0 before
  // Begin.
  for (Wheel* w : wheels) n += w != nullptr && w->active;
  return n;
}

}  // namespace vk::game

/*
 * Readies a car for a race, then steers and damps it step by step. Both Begin overloads run
 * Prepare, which stores the car info and starts the driving model, and then Finish, which applies
 * the settings and reads what Prepare stored, so the order is fixed. Steering goes through one of
 * two filters: RawControl passes the input on, Assistance ramps it and limits the angle by speed.
 * Assistance carries the input's last sign from GetWheelRotation over to GetWheelsAngle.
 */
#include "game/car/car.h"

#include <cmath>

#include "engine/core/math_utils.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/car/motor.h"
#include "game/config/engine.h"
#include "game/persistence/data_writer.h"
#include "game/persistence/parser.h"

namespace vk::game {

using engine::Mathf::Clamp01;
using engine::Mathf::Lerp;
using engine::Mathf::MoveTowards;

// Must stay ascending so that the span between neighbours is above zero. Element 0 is rewritten
// whenever an Assistance is built, for all cars at once.
std::array<int, 4> Car::speedTresholds = {0, 50, 100, 300};

namespace {
// Zero has a sign of its own, so letting go of the steering counts as a change of direction.
int SignOf(float v) { return v > 0.0f ? 1 : (v < 0.0f ? -1 : 0); }
}  // namespace

// --------------------------------------------------------------------------------------------------- set-up

void Car::Prepare(const CarInfo& carInfo, int owned, const CarParts& parts, ICarLight* light, ICarAudio* audio,
                  MapType raceRoute) {
  info = carInfo;
  upgrade = owned;
  // Set before the filter is made: the Assistance constructor reads Route() to choose its first
  // threshold.
  route = raceRoute;
  RequiredComponent required{audio, light};
  carAudio = audio;
  auto newMotor = std::make_unique<Motor>(*this, info.motor);
  CarPhysics::Begin(parts, required, std::move(newMotor));
  // A filter that is already set stays; Assistance is only the default.
  if (!control) control = std::make_unique<Assistance>(*this);
}

void Car::Finish(MapType raceRoute, DriftType physicsPreference, Property* newProperty) {
  Settings settings;
  settings.driftType = raceRoute == MapType::Hillclimb ? DriftType::None : physicsPreference;
  if (newProperty != nullptr) {
    // Moves out of the caller's object, which is the by-value parameter of the second Begin.
    SetSettings(settings, std::move(*newProperty));
  } else {
    SetSettings(settings);
  }
  if (info.id == "Toreno" && carAudio != nullptr) {
    auto chime = std::make_unique<TorenoSpeedChime>(*this);
    // Attached while the pointer is still held here; the next line gives the chime away.
    chime->Attach(*carAudio);
    carAudio->AddSoundController(std::move(chime));
  }
  data.speedBoost = beginningBoost;
}

void Car::Begin(const CarInfo& carInfo, int owned, const CarParts& parts, ICarLight* light, ICarAudio* audio,
                MapType raceRoute, DriftType physicsPreference) {
  Prepare(carInfo, owned, parts, light, audio, raceRoute);
  Finish(raceRoute, physicsPreference, nullptr);
}

void Car::Begin(const CarInfo& carInfo, int owned, const CarParts& parts, ICarLight* light, ICarAudio* audio,
                MapType raceRoute, DriftType physicsPreference, Property newProperty) {
  Prepare(carInfo, owned, parts, light, audio, raceRoute);
  Finish(raceRoute, physicsPreference, &newProperty);
}

void Car::AddAssistance() { SetControl(std::make_unique<Assistance>(*this)); }

void Car::RemoveAssistance() { SetControl(std::make_unique<RawControl>(*this)); }

// The offsets are added to the Euler angles before the quaternion is made, so all-zero angles give
// Euler (90, 180, 0). Frame and rigid body get the same pose, so neither is left at the old place.
void Car::Set(float x, float y, float z, float rx, float ry, float rz) {
  engine::Vector3 position(x, y, z);
  engine::Quaternion rotation = engine::Quaternion::Euler(rx + 90.0f, ry + 180.0f, rz);
  frame->SetPosition(position);
  frame->SetRotation(rotation);
  if (rigidBody != nullptr) {
    rigidBody->SetPosition(position);
    rigidBody->SetRotation(rotation);
  }
}

// Searches the children in order, each with its own descendants. A renderer on the frame itself is
// not considered, and the result is null when no child has one.
engine::MeshRenderer* Car::Body() const {
  for (int i = 0; i < frame->ChildCount(); ++i) {
    if (auto* renderer = frame->GetChild(i).gameObject().GetComponentInChildren<engine::MeshRenderer>(true)) return renderer;
  }
  return nullptr;
}

// Runs at the end of each step. From 2.0 at 0.005 a step the boost is down to 1 after about 200
// steps, and the floor keeps it from ever slowing the car.
void Car::ReduceBoost() {
  data.speedBoost -= boostReduction;
  if (data.speedBoost < 1.0f) data.speedBoost = 1.0f;
}

void Car::OnCollisionStay(const engine::Collision& collision) {
  // A rub against a wall costs half a percent a step; resting on the road costs nothing.
  for (const engine::ContactPoint& contact : collision.contacts) {
    // A flat road's normal has y = 1 and passes. The first steep contact ends the loop, so a
    // collision with several contacts is damped once.
    if (contact.normal.y < wallNormalY) {
      data.movement *= scrapeDamping;
      return;
    }
  }
}

// May run as often as wanted: TryPlay and TryStop ignore repeats, so the loop is not restarted
// while the car stays above 100.
void Car::TorenoSpeedChime::Tick() {
  if (car->Speed() > 100.0f) {
    TryPlay();
  } else {
    TryStop();
  }
}

// The flag follows the request even when no audio is attached, and only a change of state reaches
// the audio.
void ICarAudio::SoundController::TryPlay() {
  if (isPlaying) return;
  isPlaying = true;
  if (audio) audio->Play(ClipType(), Loop());
}

void ICarAudio::SoundController::TryStop() {
  if (!isPlaying) return;
  isPlaying = false;
  if (audio) audio->Stop(ClipType());
}

// ------------------------------------------------------------------------------------------------ raw filter

float Car::RawControl::GetWheelRotation() { return car->wheelRotationValue; }

float Car::RawControl::GetMaxWheelsAngle() { return car->wheelsRotation.max; }

// Keeps the unscaled input for WheelsAngle() and returns the angle: an input of 0.5 with a max of
// 30 returns 15.
float Car::RawControl::GetWheelsAngle() {
  wheelsAngleValue = car->WheelRotation();
  return car->WheelRotation() * car->wheelsRotation.max;
}

// Writes nothing, and LoadFromText reads nothing. Assistance stores three values, so a text must
// be loaded by the kind of filter that wrote it.
void Car::RawControl::ToText(DataWriter&) const {}

void Car::RawControl::LoadFromText(Parser&) {}

// ------------------------------------------------------------------------------------------- assisted filter

Car::Assistance::Assistance(Car& c) : RawControl(c) {
  rotationSpeed = 0.1f;
  // The first phase begins higher on a climb; a descent puts the usual 0 back (the table is shared).
  speedTresholds[0] = c.Route() == MapType::Hillclimb ? 30 : 0;
}

float Car::Assistance::GetWheelRotation() {
  float raw = car->wheelRotationValue;
  int s = SignOf(raw);
  float current = s == lastWheelRotationSign ? car->WheelRotation() : 0.0f;
  lastWheelRotationSign = s;
  return MoveTowards(current, raw, rotationSpeed * car->assistance.wheel);
}

float Car::Assistance::GetMaxWheelsAngle() {
  float speed = car->Speed();
  const auto& t = speedTresholds;
  // Looks for the highest threshold reached and blends towards the next angle. At 75 km/h that is
  // i = 1, and (75 - 50) / 50 = 0.5 lies halfway between firstPhase and secondPhase. Starting at 2
  // keeps i + 1 within the four entries.
  for (int i = 2; i >= 0; --i) {
    if (speed >= static_cast<float>(t[i])) {
      float span = static_cast<float>(t[i + 1] - t[i]);
      return Lerp(car->wheelsRotation[i], car->wheelsRotation[i + 1], (speed - static_cast<float>(t[i])) / span);
    }
  }
  return car->wheelsRotation.max;  // standing, reversing, or below the first threshold
}

float Car::Assistance::GetWheelsAngle() {
  using Wheel = Engine::Car::Wheel;
  float maxAngle = GetMaxWheelsAngle();
  float speed = std::fabs(car->Speed());
  float k = speed <= 40.0f ? 1.0f : Lerp(Wheel::lowSpeedMultiplier, 1.0f, speed * 1.67f / 100.0f);
  // Applies while the input points to another side than the wheels, including the step that leaves
  // the centre, where wheelsAngle has sign 0. A released input does not count.
  float c = lastWheelRotationSign != 0 && lastWheelRotationSign != SignOf(wheelsAngle) ? Wheel::counterMultiplier : 1.0f;
  // wheelsAngle is a fraction of the current limit, so the step grows as the limit shrinks. With a
  // max of 30 and a limit of 10 the fraction moves three times as fast, which is the same number
  // of degrees.
  float step = car->assistance.wheels * (car->wheelsRotation.max / maxAngle * Wheel::rotatingSpeed) * k * c;
  wheelsAngle = MoveTowards(wheelsAngle, car->WheelRotation(), step);
  wheelsAngleValue = wheelsAngle;
  return maxAngle * wheelsAngle;
}

// LoadFromText reads these in the same order, so the two must change together.
void Car::Assistance::ToText(DataWriter& writer) const {
  writer.Write(static_cast<int32_t>(lastWheelRotationSign));
  writer.Write(rotationSpeed);
  writer.Write(wheelsAngle);
}

void Car::Assistance::LoadFromText(Parser& parser) {
  // All three are read before any is kept, so a damaged text leaves the filter as it was.
  int sign = parser.Int();
  float speed = parser.Float();
  float angle = parser.Float();
  lastWheelRotationSign = sign;
  rotationSpeed = speed;
  wheelsAngle = angle;
  // WheelsAngle() returns the base class's copy, so that one is restored too.
  wheelsAngleValue = angle;
}

}  // namespace vk::game

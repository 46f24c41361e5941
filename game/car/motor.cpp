/*
 * Turns the car's speed into a gear, an acceleration factor and an engine sound on each
 * Motor::Tick. The constructor picks the behaviour, and Tick asks it for the factor of the current
 * gear. The turbo also measures how long the gas has been held since the last shift, and drives
 * its whistle and blow-off from that same call. Audio pointers may be null; the sound states are
 * kept all the same.
 */
#include "game/car/motor.h"

#include <cmath>
#include <sstream>
#include <stdexcept>

#include "engine/core/math_utils.h"
#include "game/car/car_physics.h"
#include "game/car/i_car_audio.h"

namespace vk::game {

// ---- pedals holder, sound state

void ICarPedalsHolder::SetGasPressedTime(float) { throw std::logic_error("not supported"); }

// "Gear" prints the capped clip id, so gears 2 to 5 all read 2.
std::string MotorSound::ToString() const {
  std::ostringstream out;
  out << "Type: " << vk::game::ToString(type) << "\t\tGear: " << clipId << "\t\tProgress: " << progress;
  return out.str();
}

const char* ToString(MotorSound::Type type) {
  switch (type) {
    case MotorSound::Type::Gears: return "Gears";
    case MotorSound::Type::V_Max: return "V_Max";
    case MotorSound::Type::Idle: break;
  }
  return "Idle";
}

// ---- behaviours

MotorBase::MotorBase(ICarPedalsHolder& car, Type type, ICarAudio* audio) {
  if (type == Type::Turbo) {
    behaviour = std::make_unique<Turbo>(car, audio);
  } else {
    behaviour = std::make_unique<NaturallyAspirated>(car);
  }
  gears = behaviour->GearsAmount();
}

MotorBase::Turbo::Turbo(ICarPedalsHolder& car, ICarAudio* audio)
    : Behaviour(car, {LevelData(0.85, 0.85), LevelData(0.85, 1.25), LevelData(0.56, 0.83), LevelData(0.42, 0.61),
                      LevelData(0.32, 0.48), LevelData(0.26, 0.38)}),
      soundController(car, audio) {}

// GetAcceleration sets `level` and `accelerationLevel` first. Example for gear 1 (ground 0.85,
// bonus 0.40): a shift at 3 s of held gas sets the threshold to 3, so at 4 s progress is 0.5 and
// the factor 1.05. From 5 s on the clamp holds it at 1.25.
double MotorBase::Turbo::Compute() {
  float held = car->GasPressedTime();
  if (lastLevel != level) {  // a gear change: the bonus builds up again from here
    gasPressedTimeThreshold = held;
    lastLevel = level;
    soundController.TryPlayTurboEnd();
  }
  // The gas was released and pressed again since the shift.
  if (gasPressedTimeThreshold > held) gasPressedTimeThreshold = 0.0f;
  float progress = (held - gasPressedTimeThreshold) / timeToBonus;
  soundController.Tick(level, progress);
  return accelerationLevel.ground + accelerationLevel.bonus * engine::Mathf::Clamp01(static_cast<double>(progress));
}

MotorBase::Turbo::SoundController::SoundController(ICarPedalsHolder& car, ICarAudio* audio) : car(&car), audio(audio) {}

void MotorBase::Turbo::SoundController::Tick(int level, float progress) {
  if (car->GasPressed()) {
    if (level <= 0) return;
    if (!isPlaying) {
      if (audio) audio->Play(ICarAudio::AudioClipType::Turbo, true);
      isPlaying = true;
    }
    pitch = engine::Mathf::Lerp(1.0f, 1.3f, progress);
    if (audio) audio->SetPitch(ICarAudio::AudioClipType::Turbo, pitch);
  } else if (isPlaying) {
    if (audio) audio->Stop(ICarAudio::AudioClipType::Turbo);
    // Must come before `isPlaying` is cleared, as the blow-off plays only while the whistle counts
    // as playing.
    TryPlayTurboEnd();
    isPlaying = false;
    pitch = 1.0f;
  }
}

void MotorBase::Turbo::SoundController::TryPlayTurboEnd() {
  if (isPlaying && audio) audio->Play(ICarAudio::AudioClipType::TurboEnd, false);
}

// ---- motor

Motor::Motor(CarPhysics& car, Type type) : MotorBase(car, type, car.carAudio), car(&car), gearSoundController(car.carAudio) {}

// A negative gear leaves `lastGear` alone, so going from gear 1 into reverse and back makes no
// shift sound.
void Motor::GearSoundController::Tick(int gear) {
  if (gear < 0) return;
  int g = gear == 0 ? 1 : gear;
  if (g != lastGear) {
    if (audio) audio->TryPlay(ICarAudio::AudioClipType::Gear, false);
    lastGear = g;
  }
}

void Motor::Tick() {
  double rate = car->SpeedRate();
  double position = rate * gears;
  gear = static_cast<int>(position);  // toward zero: gear 0 spans just above -1/6 to just below +1/6
  // Gear 6 lies past the six table entries, so the behaviour is not asked for a factor at or above
  // top speed.
  if (gear >= gears) {
    sound = Sound(Sound::Type::V_Max);
    acceleration = 0.0;
    return;
  }
  acceleration = behaviour->GetAcceleration(gear);
  // The top-speed note holds while the gas stays down, until the gear position falls to 0.95.
  if (sound.type == Sound::Type::V_Max && position > 0.95 && car->GasPressed()) return;
  gearSoundController.Tick(gear);
  // Reversing counts as idle too. Otherwise the progress is the fraction of the position: rate 0.4
  // gives 2.4, so gear 2 at progress 0.4.
  if (rate < 0.01) {
    sound = Sound(Sound::Type::Idle);
  } else {
    sound = Sound(Sound::Type::Gears, gear, static_cast<float>(position - gear));
  }
}

}  // namespace vk::game

#pragma once
// The car's motor: picks the gear from the speed, gives the gear's acceleration factor and the engine
// sound state, once per physics step.

#include "game/car/motor_base.h"
#include "game/car/motor_sound.h"

namespace vk::game {

class CarPhysics;

class Motor : public MotorBase {
 public:
  using Sound = MotorSound;

  // Plays the gear-change sound at every shift between gears 1 to 5 (0 and 1 count as one).
  class GearSoundController {
   public:
    explicit GearSoundController(ICarAudio* audio) : audio(audio) {}
    void Tick(int gear);
    int LastGear() const { return lastGear; }

   private:
    ICarAudio* audio;
    int lastGear = 0;
  };

  Motor(CarPhysics& car, Type type);

  // Step 4 of the car's physics step.
  void Tick();

  Sound sound{Sound::Type::Idle};
  double acceleration = 0.0;
  int gear = 0;  // the gear of the last step (negative when reversing fast)
  CarPhysics* car;
  GearSoundController gearSoundController;
};

}  // namespace vk::game

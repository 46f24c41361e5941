#pragma once
// The motor's behaviour: turns the current gear into an acceleration factor. Two behaviours exist, a
// naturally aspirated one with a fixed factor per gear and a turbo whose factor builds up over two
// seconds of held gas within a gear.

#include <array>
#include <memory>

#include "game/car/i_car_pedals_holder.h"
#include "game/car/motor_type.h"

namespace vk::game {

class ICarAudio;

class MotorBase {
 public:
  using Type = MotorType;

  class IBehaviour {
   public:
    virtual ~IBehaviour() = default;
    virtual ICarPedalsHolder& Car() const = 0;
    // The factor of gear `level`; 0 for a negative level (reversing past a sixth of top speed).
    virtual double GetAcceleration(int level) = 0;
    virtual int GearsAmount() const = 0;
  };

  template <class T>
  class Behaviour : public IBehaviour {
   public:
    explicit Behaviour(ICarPedalsHolder& car, std::array<T, 6> levels) : accelerationLevels(levels), car(&car) {}
    ICarPedalsHolder& Car() const override { return *car; }
    int GearsAmount() const override { return static_cast<int>(accelerationLevels.size()); }
    double GetAcceleration(int gear) override {
      level = gear;
      if (gear < 0) return 0.0;
      accelerationLevel = accelerationLevels[static_cast<size_t>(std::min(gear, GearsAmount() - 1))];
      return Compute();
    }

    std::array<T, 6> accelerationLevels;
    ICarPedalsHolder* car;
    T accelerationLevel{};
    int level = 0;

   protected:
    virtual double Compute() = 0;
  };

  class NaturallyAspirated : public Behaviour<double> {
   public:
    static constexpr double first = 1.0, second = 0.66, third = 0.49, fourth = 0.38, fifth = 0.3;
    explicit NaturallyAspirated(ICarPedalsHolder& car) : Behaviour(car, {first, first, second, third, fourth, fifth}) {}

   protected:
    double Compute() override { return accelerationLevel; }
  };

  struct TurboLevelData {
    double ground = 0.0;
    double bonus = 0.0;
    TurboLevelData() = default;
    TurboLevelData(double min, double max) : ground(min), bonus(max - min) {}
  };

  class Turbo : public Behaviour<TurboLevelData> {
   public:
    using LevelData = TurboLevelData;
    static constexpr float timeToBonus = 2.0f;  // seconds of held gas in a gear for the full bonus

    // The whistle while the gas is held in a gear above 0, and a blow-off at a lift or a shift.
    class SoundController {
     public:
      SoundController(ICarPedalsHolder& car, ICarAudio* audio);
      void Tick(int level, float progress);
      void TryPlayTurboEnd();
      bool IsPlaying() const { return isPlaying; }
      float Pitch() const { return pitch; }

     private:
      ICarPedalsHolder* car;
      ICarAudio* audio;
      bool isPlaying = false;
      float pitch = 1.0f;
    };

    Turbo(ICarPedalsHolder& car, ICarAudio* audio);

    SoundController soundController;
    int lastLevel = 0;
    float gasPressedTimeThreshold = 0.0f;

   protected:
    double Compute() override;
  };

  MotorBase(ICarPedalsHolder& car, Type type, ICarAudio* audio);
  virtual ~MotorBase() = default;

  std::unique_ptr<IBehaviour> behaviour;
  int gears = 6;
};

}  // namespace vk::game

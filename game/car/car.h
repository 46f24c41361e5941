#pragma once
// The player's car: the driving model plus the start boost, the choice of steering filter, the damping
// of scraping contacts and the placement on the start line.

#include <array>
#include <memory>

#include "engine/physics/collision_listener.h"
#include "game/car/car_physics.h"
#include "game/car/i_car_audio.h"

namespace vk::engine {
class MeshRenderer;
}

namespace vk::game {

class Car : public CarPhysics, public engine::ICollisionListener {
 public:
  // The steering filter that passes the driver's input through (a steering wheel).
  class RawControl : public ISteeringControl {
   public:
    explicit RawControl(Car& car) : car(&car) {}
    float WheelsAngle() const override { return wheelsAngleValue; }
    void SetWheelsAngle(float v) override { wheelsAngleValue = v; }
    float GetWheelRotation() override;
    float GetMaxWheelsAngle() override;
    float GetWheelsAngle() override;
    void ToText(DataWriter& writer) const override;
    void LoadFromText(Parser& parser) override;

   protected:
    Car* car;
    float wheelsAngleValue = 0.0f;
  };

  // The filter of every other input: ramps the input, narrows the angle with speed.
  class Assistance : public RawControl {
   public:
    explicit Assistance(Car& car);
    float GetWheelRotation() override;
    float GetMaxWheelsAngle() override;
    float GetWheelsAngle() override;
    void ToText(DataWriter& writer) const override;
    void LoadFromText(Parser& parser) override;

    int lastWheelRotationSign = 0;
    float rotationSpeed = 0.1f;
    float wheelsAngle = 0.0f;
  };

  // Loops the speed chime above 100 km/h (the "Toreno" car only).
  class TorenoSpeedChime : public ICarAudio::SoundController {
   public:
    explicit TorenoSpeedChime(const Car& car) : car(&car) {}
    ICarAudio::AudioClipType ClipType() const override { return ICarAudio::AudioClipType::SpeedChime; }
    bool Loop() const override { return true; }
    void Tick() override;

   private:
    const Car* car;
  };

  static constexpr float beginningBoost = 2.0f;
  static constexpr float duration = 4.0f;          // seconds of start boost
  static constexpr float boostReduction = 0.005f;  // per step
  static constexpr float wallNormalY = 0.95f;      // steeper contacts than about 18 degrees scrape
  static constexpr double scrapeDamping = 0.995;

  // Speeds in km/h where the assisted steering limits change; one table for the whole run of the game.
  static std::array<int, 4> speedTresholds;

  // Race set-up: motor, drift type (none on a Hillclimb route, else the physics preference), audio
  // controllers, start boost. `upgrade` is the owned upgrade level (0 when none).
  void Begin(const CarInfo& carInfo, int upgrade, const CarParts& parts, ICarLight* light, ICarAudio* audio,
             MapType route, DriftType physicsPreference);
  // The same with the property already read (tests and tools with their own tuning).
  void Begin(const CarInfo& carInfo, int upgrade, const CarParts& parts, ICarLight* light, ICarAudio* audio,
             MapType route, DriftType physicsPreference, Property property);
  void AddAssistance();
  void RemoveAssistance();
  // Puts the frame at (x, y, z) turned by the Euler angles (rx + 90, ry + 180, rz).
  void Set(float x, float y, float z, float rx, float ry, float rz);
  MapType Route() const { return route; }
  // The car body's visual: the first mesh renderer among the frame's child objects (cameras look at it).
  engine::MeshRenderer* Body() const;
  void ReduceBoost();

  void OnCollisionStay(const engine::Collision& collision) override;

 protected:
  void OnStepEnd() override { ReduceBoost(); }

 private:
  void Prepare(const CarInfo& carInfo, int upgrade, const CarParts& parts, ICarLight* light, ICarAudio* audio,
               MapType route);
  void Finish(MapType route, DriftType physicsPreference, Property* property);

  MapType route = MapType::Downhill;
};

}  // namespace vk::game

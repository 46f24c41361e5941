#pragma once
// The drift model (CarPhysics::Drift). Armed by the handbrake while steering, a drift takes over the
// car's yaw and direction of travel through stages, each its own object that is replaced, never changed:
//   simple:   no drift -> losing grip -> no drift
//   advanced: no drift -> losing grip -> intermediate -> oversteer -> no drift
// Any stage ends below 20 km/h, on a collision and at the finish; arming again with the steering on the
// other side (or in any later stage) starts a new drift.

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/car/car_physics.h"

namespace vk::game {

class CarPhysics::Drift {
 public:
  enum class StageType { LosingGrip = 0, IntermediateStage = 1, Oversteer = 2 };

  class Stage {
   public:
    Stage(CarPhysics& car, Drift& drift) : car(car), drift(drift) {}
    virtual ~Stage() = default;
    virtual StageType Type() const = 0;
    virtual void OnCancel() {}
    virtual void OnSet() {}
    virtual void OnApplyValue(Value&) {}
    void Cancel() { drift.Cancel(); }

   protected:
    CarPhysics& car;
    Drift& drift;
  };

  class LosingGrip : public Stage {
   public:
    using Property = LosingGripProperty;
    using StepsHolder = LosingGripStepsHolder;
    using Step = LosingGripStep;

    LosingGrip(CarPhysics& car, Drift& drift);
    StageType Type() const override { return StageType::LosingGrip; }
    void OnCancel() override;
    void OnApplyValue(Value& value) override;

    virtual const Property& GetProperty() const;
    virtual void UpdateState(Value& value);
    virtual float GetSidePowerProgress() const { return progress; }
    virtual float GetDurationReducerMultiplier() const;
    virtual void End();

    // The drift's own yaw rate: the rate held at the start fading out, plus the build-up's rate.
    float GetRotationSpeed() const;

    AxisData durationControl;
    float rotationValue = 0.0f;
    float realDuration = 0.0f;
    float duration = 0.0f;
    float progress = 0.0f;
    float maxProgress = 0.0f;

   protected:
    // Runs after the derived stage is complete (the property it reads is its own).
    void Enter();
    void InsertInto(Value& value);
    void Advance(bool passive);
    void InsertIntoMovement(Value& value);
  };

  class SimpleLosingGrip : public LosingGrip {
   public:
    using SimpleProperty = SimpleLosingGripProperty;

    SimpleLosingGrip(CarPhysics& car, Drift& drift);
    const Property& GetProperty() const override;
    void UpdateState(Value& value) override;
    float GetSidePowerProgress() const override { return maxProgress; }
    float GetDurationReducerMultiplier() const override;
    void End() override;
  };

  class Oversteer : public Stage {
   public:
    using Property = OversteerProperty;

    Oversteer(CarPhysics& car, Drift& drift);
    StageType Type() const override { return StageType::Oversteer; }
    void OnCancel() override;
    void OnSet() override;
    void OnApplyValue(Value& value) override;

    void InsertTo(Value& value);
    void SetRotationProgress(float p);
    void End();

    SimpleIncreaser rotationSpeedIncreaser;
    SimpleIncreaser rotationSpeedDecreaser;
    float rotationProgress = 0.0f;

    const Property& property() const;

   private:
    void InsertToRotation(Value& value);
  };

  class IntermediateStage : public Stage {
   public:
    using Property = IntermediateStageProperty;

    IntermediateStage(CarPhysics& car, Drift& drift, LosingGrip& losingGrip, const Value& oldValue);
    StageType Type() const override { return StageType::IntermediateStage; }
    void OnCancel() override;
    void OnApplyValue(Value& value) override;
    void End();

    std::unique_ptr<Oversteer> oversteer;  // made in advance, handed over when the directions meet
    float currentAngle = 0.0f;
    bool equalMovement = false;
  };

  static constexpr float simpleRequiredTurnTime = 0.2f;
  static constexpr float advancedRequiredTurnTime = 0.5f;
  static constexpr float minSpeed = 20.0f;  // km/h; slower cancels a drift

  Drift(CarPhysics& car, DriftType type);
  ~Drift();

  void OnApplyValue(Value& value);
  void Cancel();
  bool IsDrifting() const { return drift; }
  bool IsLosingGrip() const { return stage && stage->Type() == StageType::LosingGrip; }
  // The current stage's name ("LosingGrip", "IntermediateStage", "Oversteer"), or nullptr.
  const char* StageName() const;

  // --- used by the stages
  void BeginDrift(Value& value);
  void EndDrift();
  // Makes `next` current, runs its OnSet and its OnApplyValue in the same step.
  void SetStage(std::unique_ptr<Stage> next, Value& value);
  // Keeps the stage being replaced alive until the step is over (a stage may replace itself).
  void Retire(std::unique_ptr<Stage> old);
  // The angle of a world direction relative to the car, degrees: 0 ahead, positive to the right.
  float AngleToCar(engine::Vector3 direction) const;
  // Joins values with two tabs, logs them and appends them to the debug text.
  template <class... Args>
  void Stack(const Args&... args) {
    std::ostringstream line;
    int n = 0;
    ((line << (n++ ? "\t\t" : "") << args), ...);
    Log(line.str());
  }
  void Log(const std::string& line);
  const std::string& DebugText() const { return debugText; }

  CarPhysics& car;
  DriftType type;
  float requiredTurnTime;
  // The car's drift branch of the property tree (read each time: the tree may be reloaded).
  const DriftProperty& GetProperty() const { return car.property->drift; }
  int direction = 0;
  bool drift = false;
  double readyToDrift = 0.0;
  uint32_t brakeNumber = 0;
  std::unique_ptr<Stage> stage;

 private:
  void LogStart();

  std::vector<std::unique_ptr<Stage>> retired;  // stages replaced in this step, freed at the next
  std::string debugText;
};

}  // namespace vk::game

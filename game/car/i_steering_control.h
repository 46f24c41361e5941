#pragma once
// The car's steering filter: turns the driver's steering input into a filtered input and a wheel angle.

#include <string>

namespace vk::game {

class DataWriter;
class Parser;

class ISteeringControl {
 public:
  virtual ~ISteeringControl() = default;
  // Normalised position of the front wheels, -1 to +1.
  virtual float WheelsAngle() const = 0;
  virtual void SetWheelsAngle(float value) = 0;
  // The filtered steering input of this step.
  virtual float GetWheelRotation() = 0;
  // The largest wheel angle in degrees allowed now.
  virtual float GetMaxWheelsAngle() = 0;
  // The wheel angle in degrees for this step.
  virtual float GetWheelsAngle() = 0;

  // Save state of the filter.
  virtual void ToText(DataWriter& writer) const = 0;
  virtual void LoadFromText(Parser& parser) = 0;
};

}  // namespace vk::game

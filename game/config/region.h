#pragma once
// Speed units for display: the race speedometer shows km/h or mph as the player chose.

#include <functional>
#include <string>

namespace vk::game {

class Region {
 public:
  enum class MeasureUnit { KM = 0, Mile = 1 };

  static float measureMultpilier;
  static std::string measureName;

  // Takes the unit from the player's measure option (called at start and when the option changes).
  static void SetMeasure();
  static void SetMeasure(MeasureUnit unit);
  // Where SetMeasure() reads the option from; wired to the preferences at start-up.
  static void SetMeasureSource(std::function<MeasureUnit()> source);

  // Speed text of a value in km/h: the converted value rounded half to even, then the unit name.
  static std::string GetMeasure(float value);
  // A displayed value back in km/h.
  static float DivideValue(float value) { return value / measureMultpilier; }
  // The system language is English.
  static bool IsEnglish();
};

}  // namespace vk::game

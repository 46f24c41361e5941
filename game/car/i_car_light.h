#pragma once
// The car's brake and reverse lamps as the driving model asks for them. The car assembly supplies the
// real lamps; a car without them (tests, tools) holds a null pointer and only records what it asked.

namespace vk::game {

class ICarLight {
 public:
  enum class Type { None = 0, Reverse = 1, Brake = 2 };

  virtual ~ICarLight() = default;
  // The lamp group shown now.
  virtual Type GetType() const = 0;
  // Switches the shown group off and `type`'s on (None: all off).
  virtual void SetType(Type type) = 0;
};

const char* ToString(ICarLight::Type type);

}  // namespace vk::game

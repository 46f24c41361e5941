#pragma once
// Lights. A directional light is a sun: it shines along its object's +Z from infinitely far away and may
// cast shadows. Point and spot lights (headlights at night) light what lies within their range and cast
// no shadows; the Standard shader takes the brightest in range of each draw, up to four (fewer at low
// quality levels).

#include <vector>

#include "engine/render/color.h"
#include "engine/scene/component.h"

namespace vk::engine {

class Light : public Behaviour<Light> {
 public:
  enum class Type { Directional, Point, Spot };
  enum class Shadows { None, Hard, Soft };

  Type GetType() const { return type_; }
  void SetType(Type type) { type_ = type; }
  Color GetColor() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  float Intensity() const { return intensity_; }
  void SetIntensity(float intensity) { intensity_ = intensity; }
  // Metres, for point and spot lights; light fades to nothing at the range.
  float Range() const { return range_; }
  void SetRange(float metres) { range_ = metres; }
  // Full cone angle in degrees, for spot lights.
  float SpotAngle() const { return spotAngle_; }
  void SetSpotAngle(float degrees) { spotAngle_ = degrees; }
  // Only a directional light casts shadows. Soft filters them over a wider area.
  Shadows GetShadows() const { return shadows_; }
  void SetShadows(Shadows shadows) { shadows_ = shadows; }
  // How dark shadows are: 0 none, 1 only ambient light left.
  float ShadowStrength() const { return shadowStrength_; }
  void SetShadowStrength(float strength) { shadowStrength_ = strength; }

  // Enabled lights on active objects, in enabling order.
  static const std::vector<Light*>& All() { return all_; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  static inline std::vector<Light*> all_;
  Type type_ = Type::Directional;
  Color color_ = Color(1.0f, 0.96f, 0.9f, 1.0f);
  float intensity_ = 1.0f;
  float range_ = 10.0f;
  float spotAngle_ = 30.0f;
  Shadows shadows_ = Shadows::None;
  float shadowStrength_ = 1.0f;
};

}  // namespace vk::engine

#pragma once
// Builds a car model from its shape for one skin: the body (painted shell, glass cabin, lamps, bumpers,
// wheel wells and the car's own details) as part "Body" with the rear axle as its origin, the wheels
// "Wheel0".."Wheel3" (a spare "Wheel4"), the pop-up lamps "LightPivot", the materials in their fixed
// order and a translucent variant of each for the ghost.

#include "content/cars/car_asset.h"
#include "content/cars/car_shape.h"

namespace vk::content {

class CarBuilder {
 public:
  static constexpr float ghostAlpha = 0.35f;

  static CarAsset Build(const CarShape& shape, size_t skin);
};

}  // namespace vk::content

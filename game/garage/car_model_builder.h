#pragma once
// Turns a model tree (a template whose root holds the parts as named children) into a car model
// template: adds the CarModel component wired by names, the body box and the translucent variants.
//
// Names: "Body" (its renderer is the body; glass, lamps and trim hang under it), "Wheel0".."Wheel9" in
// wheel order (0, 1 front; 2, 3 rear; more are extra wheels such as a spare), "LightPivot" (pop-up
// lamps, folded at the pivot's rest rotation). Paintable materials are named "Paint0", "Paint1", ...

#include <memory>
#include <string>
#include <vector>

namespace vk::engine {
class Material;
class Template;
}  // namespace vk::engine

namespace vk::game {

class CarInfo;
class Paintwork;

class CarModelBuilder {
 public:
  static constexpr const char* paintPrefix = "Paint";
  static constexpr float ghostAlpha = 0.38f;

  // Wires CarModel on the template's root. `temporary` are the translucent variants read with the
  // model; materials without one get a variant made here. `degree`: the pop-up lamps' opening angle.
  static void Finish(engine::Template& model, int degree,
                     std::vector<std::shared_ptr<engine::Material>> temporary = {});
  // The model's "PaintN" materials in N order.
  static Paintwork CollectPaintwork(const engine::Template& model);
  // A translucent copy of a material for the ghost, with the same name.
  static std::shared_ptr<engine::Material> Translucent(const engine::Material& material);

  // A plain stand-in model sized from the car's record (a box body, a cabin, four wheels), used when
  // the car's model file is missing so that a race can still be driven.
  static std::shared_ptr<engine::Template> Placeholder(const CarInfo& info);
};

}  // namespace vk::game

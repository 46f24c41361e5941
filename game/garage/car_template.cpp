/*
 * Assembles a car object that is ready to receive a model: a CarSkeleton supplies the root object
 * and its parts, and Create records them in a CarTemplate added to that same root, next to a light
 * component, two holder children and three effect templates. The Make functions share no state;
 * each returns a new Template whose root carries one configured light, trail or particle
 * component, so each call of Create gets its own set.
 */
#include "game/garage/car_template.h"

#include "engine/physics/rigid_body.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/car/car_skeleton.h"
#include "game/car/wheel.h"
#include "game/garage/car_light.h"
#include "game/garage/wheel_effect.h"

namespace vk::game {

using engine::Color;
using engine::GameObject;

CarTemplate& CarTemplate::Create(const CarInfo& info, engine::Vector3 position, engine::Quaternion rotation) {
  CarSkeleton skeleton = CarSkeleton::Build(info, position, rotation);
  GameObject& root = *skeleton.object;
  CarTemplate& t = root.AddComponent<CarTemplate>();
  // The cast selects the assignment of the CarParts base, so only the parts are copied and the
  // other fields of `t` stay as they are. The wheel loop below reads `t.wheels`, so this copy has
  // to come first.
  static_cast<CarParts&>(t) = skeleton.parts;
  t.car = skeleton.car;
  t.object = &root;
  t.carLight = &root.AddComponent<CarLight>();
  t.models = &GameObject::Create("Models", &root.transform()).transform();
  t.wheelModels = &GameObject::Create("WheelModels", &root.transform()).transform();
  // Entry i belongs to the same wheel as `wheels[i]`. The pointers are used without a test, so the
  // skeleton must have filled all four.
  for (size_t i = 0; i < 4; ++i) t.wheelsColliders[i] = &t.wheels[i]->transform();
  t.spotLight = MakeSpotLight();
  t.tireTrail = MakeTireTrail();
  t.smoke = MakeSmoke();
  return t;
}

std::shared_ptr<engine::Template> CarTemplate::MakeSpotLight() {
  auto t = std::make_shared<engine::Template>("Headlight");
  GameObject& o = t->Root();
  o.transform().SetLocalEulerAngles({9.0f, 0.0f, 0.0f});  // a little down, to light the road ahead
  engine::Light& light = o.AddComponent<engine::Light>();
  light.SetType(engine::Light::Type::Spot);
  light.SetColor(Color(1.0f, 0.95f, 0.82f));
  light.SetIntensity(2.6f);
  light.SetRange(42.0f);
  light.SetSpotAngle(72.0f);
  return t;
}

std::shared_ptr<engine::Template> CarTemplate::MakeTireTrail() {
  auto t = std::make_shared<engine::Template>("TireTrail");
  GameObject& o = t->Root();
  engine::TrailRenderer& trail = o.AddComponent<engine::TrailRenderer>();
  trail.SetAlignment(engine::TrailRenderer::Alignment::Local);
  trail.SetTime(8.0f);
  trail.SetMinVertexDistance(0.25f);
  // Equal widths keep the mark 0.24 wide over its whole length; it fades through alpha alone, from
  // 0.8 to 0.
  trail.SetStartWidth(0.24f);
  trail.SetEndWidth(0.24f);
  trail.SetStartColor(Color(0.06f, 0.06f, 0.06f, 0.8f));
  trail.SetEndColor(Color(0.06f, 0.06f, 0.06f, 0.0f));
  trail.SetEmitting(false);
  trail.SetShadowCasting(engine::ShadowCastingMode::Off);
  o.AddComponent<WheelEffect>();
  return t;
}

std::shared_ptr<engine::Template> CarTemplate::MakeSmoke() {
  auto t = std::make_shared<engine::Template>("Smoke");
  GameObject& o = t->Root();
  engine::ParticleSystem& smoke = o.AddComponent<engine::ParticleSystem>();
  smoke.SetPlayOnAwake(false);
  smoke.SetEmissionRate(16.0f);
  // At 16 particles a second living 1.6 seconds, about 26 are alive at once, well under this cap;
  // the rate would have to pass 75 to reach it.
  smoke.SetMaxParticles(120);
  smoke.SetStartLifetime(1.6f);
  smoke.SetStartSpeed(0.7f);
  smoke.SetStartSize(0.6f);
  smoke.SetEndSize(2.6f);
  smoke.SetGravity(-0.35f);
  smoke.SetDrag(1.2f);
  smoke.SetConeAngle(35.0f);
  smoke.SetStartColor(Color(0.9f, 0.9f, 0.9f, 0.5f));
  smoke.SetEndColor(Color(0.9f, 0.9f, 0.9f, 0.0f));
  smoke.SetShadowCasting(engine::ShadowCastingMode::Off);
  o.AddComponent<WheelEffect>();
  return t;
}

}  // namespace vk::game

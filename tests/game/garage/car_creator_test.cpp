// Assembly of the race car from a skin's model onto the race scene's skeleton: where every part goes,
// the wheel colliders and effects, extra wheels, the camera point, the night headlight, pop-up lamps,
// and a car that then drives.

#include "game/garage/car_creator.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/light.h"
#include "engine/render/particle_system.h"
#include "engine/render/trail_renderer.h"
#include "game/car/car.h"
#include "game/car/car_physics_property.h"
#include "game/car/wheel.h"
#include "game/config/layer.h"
#include "game/garage/car_light.h"
#include "game/garage/car_template.h"
#include "game/garage/pop_up_headlights.h"
#include "game/garage/wheel_effect.h"
#include "tests/game/garage/garage_world.h"

namespace vk::game::testing {
namespace {

using engine::Vector3;

// Builds race cars from made-up skin models inside the fixture's world and checks the scene tree
// that comes out, stepping frames only where time matters. Assemble makes the skin, puts a bare
// skeleton in the scene and constructs the creator over both; tests then read the returned
// skeleton and the creator's accessors. Skin and creator are fixture members, so a second Assemble
// replaces them, while nothing in it removes the earlier car from the scene.
constexpr float kNear = 1e-4f;

void ExpectNear(Vector3 a, Vector3 b, float tolerance = kNear) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Degrees of turn between two unit quaternions, as twice the arc cosine of their dot product. The
// absolute value is needed because q and -q are the same rotation, which would otherwise read as
// 360 degrees apart.
float AngleBetween(engine::Quaternion a, engine::Quaternion b) {
  float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  // Rounding can push the dot product just past 1, where acos returns NaN, so it is clamped first.
  return 2.0f * std::acos(std::min(1.0f, dot)) * engine::Mathf::Rad2Deg;
}

class CarCreatorTest : public GarageWorld {
 protected:
  // Anything the creator should see, such as changes to info or the saved colours, has to be in
  // place before this call, because assembly happens in the constructor. With the default position
  // the car stands at the origin, so tests can compare world positions with local ones.
  CarTemplate& Assemble(const ModelSpec& spec, bool night = false, Vector3 at = {}) {
    skin = MakeSkin(spec);
    CarTemplate& t = CarTemplate::Create(info, at);
    creator.emplace(info, t, skin, night);
    return t;
  }
  Skin skin;
  // Declared after the skin it is built from, so it is destroyed first. It is optional because it
  // can only be constructed once a test has chosen its model.
  std::optional<CarCreator> creator;
};

TEST_F(CarCreatorTest, BodyGoesFirstUnderModelsAndSetsThePivotAndBox) {
  CarTemplate& t = Assemble({.bodyZ = -1.2f});
  runtime->Frame(0.02f);  // the model's leftovers go at the end of the frame
  ASSERT_NE(creator->Body(), nullptr);
  EXPECT_EQ(creator->Body()->Name(), "Body");
  EXPECT_EQ(&creator->Body()->transform().Parent()->gameObject(), &t.models->gameObject());
  EXPECT_EQ(creator->Body()->transform().GetSiblingIndex(), 0);
  // The car's body visual, which cameras look at, is the body's renderer, not a wheel's.
  EXPECT_EQ(t.object->GetComponentInChildren<engine::MeshRenderer>(true),
            creator->Body()->GetComponent<engine::MeshRenderer>());
  // The body was modelled at z -1.2, and the pivot is that offset with its sign turned.
  EXPECT_FLOAT_EQ(t.pivot, 1.2f);
  ExpectNear(t.bodyCollider->Size(), {1.8f, 1.0f, 4.2f});
  ExpectNear(t.bodyCollider->Center(), {0.0f, 0.8f, 0.0f});
  EXPECT_FLOAT_EQ(t.rigidBody->Mass(), 500.0f);
  ExpectNear(t.rigidBody->CenterOfMass(), Vector3::Zero());
  // Nothing of the model copy is left at the scene's root.
  EXPECT_EQ(engine::GameObject::Find("TestCar"), nullptr);
}

TEST_F(CarCreatorTest, WheelsGoToTheirCollidersWithSizedSpheres) {
  CarTemplate& t = Assemble({});
  // Left before right and front before rear: slots 0 and 1 have positive z, 2 and 3 negative. The
  // rear test below relies on the same order.
  const Vector3 places[4] = {{-wheelX, wheelY, wheelZ}, {wheelX, wheelY, wheelZ}, {-wheelX, wheelY, -wheelZ},
                             {wheelX, wheelY, -wheelZ}};
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Wheel& wheel = *t.wheels[i];
    ExpectNear(t.wheelsColliders[i]->LocalPosition(), places[i]);
    ASSERT_NE(wheel.model, nullptr);
    EXPECT_EQ(wheel.model->gameObject().Name(), "Wheel" + std::to_string(i));
    EXPECT_EQ(wheel.model->Parent(), wheel.modelContainer);
    ExpectNear(wheel.modelContainer->Position(), places[i]);
    ExpectNear(wheel.model->Position(), places[i]);
    auto* sphere = t.wheelsColliders[i]->gameObject().GetComponent<engine::SphereCollider>();
    ASSERT_NE(sphere, nullptr);
    // The sphere is shifted a quarter of the wheel's x towards the car's middle. A wheel at x 0.8
    // would get a centre at -0.2, and its twin at -0.8 one at +0.2.
    ExpectNear(sphere->Center(), {-0.25f * places[i].x, 0.0f, 0.0f});
    EXPECT_FLOAT_EQ(sphere->Radius(), info.wheel.size);
    EXPECT_FLOAT_EQ(wheel.radius, info.wheel.size);
  }
  EXPECT_FLOAT_EQ(t.wheelTrack, wheelX);  // wheel 3's x
}

TEST_F(CarCreatorTest, OnlyRearWheelsGetATyreTrailAndSmokeAtTheGround) {
  CarTemplate& t = Assemble({});
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    Wheel& wheel = *t.wheels[i];
    bool rear = i >= 2;
    EXPECT_EQ(wheel.trail != nullptr, rear);
    EXPECT_EQ(wheel.particleSystem != nullptr, rear);
    if (!rear) continue;
    auto* trail = dynamic_cast<WheelEffect*>(wheel.trail);
    auto* smoke = dynamic_cast<WheelEffect*>(wheel.particleSystem);
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(smoke, nullptr);
    EXPECT_EQ(trail->transform().Parent(), wheel.effectsContainer);
    // Just above the tyre's lowest point: a wheel of size 0.35 would put the effect at -0.34,
    // clear of the road surface by 0.01.
    ExpectNear(trail->transform().LocalPosition(), {0.0f, 0.01f - info.wheel.size, 0.0f});
    ExpectNear(smoke->transform().LocalPosition(), {0.0f, 0.01f - info.wheel.size, 0.0f});
    auto* ribbon = trail->gameObject().GetComponent<engine::TrailRenderer>();
    auto* particles = smoke->gameObject().GetComponent<engine::ParticleSystem>();
    ASSERT_NE(ribbon, nullptr);
    ASSERT_NE(particles, nullptr);
    // Assembly must leave both effects idle; only StartEffect may turn them on.
    EXPECT_FALSE(ribbon->Emitting());
    EXPECT_FALSE(particles->IsPlaying());
    // No frame runs between this call and the checks, so the first particles have to come from
    // StartEffect itself rather than from later emission over time.
    wheel.StartEffect();
    EXPECT_TRUE(ribbon->Emitting());
    EXPECT_TRUE(particles->IsPlaying());
    EXPECT_GT(particles->ParticleCount(), 0u);  // the puff as the tail steps out
    wheel.StopEffect();
    EXPECT_FALSE(ribbon->Emitting());
    EXPECT_FALSE(particles->IsPlaying());
  }
}

TEST_F(CarCreatorTest, SpareWheelStaysUnderWheelModelsWithoutACollider) {
  CarTemplate& t = Assemble({.spare = true});
  // The four driving wheels have been moved to their own containers, so the spare is the only
  // child left here.
  ASSERT_EQ(t.wheelModels->ChildCount(), 1);
  engine::GameObject& spare = t.wheelModels->GetChild(0).gameObject();
  EXPECT_EQ(spare.Name(), "Wheel4");
  // Asking for the base Collider type catches a collider of whatever shape, not just a sphere.
  EXPECT_EQ(spare.GetComponentInChildren<engine::Collider>(), nullptr);
  ExpectNear(spare.transform().Position(), {0.0f, 0.9f, -1.8f});
  // It is no wheel of the driving model.
  for (Wheel* w : t.wheels) EXPECT_NE(w->model, &spare.transform());
}

TEST_F(CarCreatorTest, ModelWithFewerWheelsLeavesTheRestWithoutModels) {
  CarTemplate& t = Assemble({.wheels = 2});
  EXPECT_NE(t.wheels[0]->model, nullptr);
  EXPECT_NE(t.wheels[1]->model, nullptr);
  EXPECT_EQ(t.wheels[2]->model, nullptr);
  EXPECT_EQ(t.wheels[3]->model, nullptr);
  // Slot 2 is a rear one, yet without a model it gets no trail either.
  EXPECT_EQ(t.wheels[2]->trail, nullptr);
}

TEST_F(CarCreatorTest, CameraPointScalesByTwiceTheMultiplierLessOne) {
  Vector3 skeletonPoint;
  {
    // A skeleton that no creator has touched gives the unscaled point. The position is copied out,
    // so the later cars cannot alter it.
    CarTemplate& probe = CarTemplate::Create(info);
    skeletonPoint = probe.cameraPoint->LocalPosition();
  }
  struct Case {
    float multiplier;
    float factor;
  };
  // The factor is 2m - 1: 1.5 gives 2 and 2 gives 3, while 1 leaves the skeleton's point where it
  // was.
  for (Case c : {Case{1.0f, 1.0f}, Case{1.5f, 2.0f}, Case{2.0f, 3.0f}}) {
    SCOPED_TRACE(c.multiplier);
    info.cameraDistanceMultiplier = c.multiplier;
    CarTemplate& t = Assemble({});
    ExpectNear(t.cameraPoint->LocalPosition(), skeletonPoint * c.factor);
  }
}

TEST_F(CarCreatorTest, NightAddsTheHeadlightAboveTheFrontHalf) {
  CarTemplate& day = Assemble({}, false);
  EXPECT_EQ(creator->Headlight(), nullptr);
  EXPECT_EQ(day.object->GetComponentInChildren<engine::Light>(), nullptr);
  // The day car is still in the scene, so the night car is set 30 units aside. From here on the
  // creator is the night car's.
  CarTemplate& night = Assemble({}, true, {30.0f, 0.0f, 0.0f});
  ASSERT_NE(creator->Headlight(), nullptr);
  EXPECT_EQ(creator->Headlight()->GetType(), engine::Light::Type::Spot);
  EXPECT_EQ(creator->Headlight()->transform().Parent(), night.frame);
  // Half the body box's length less its centre's z less 1.375.
  ExpectNear(creator->Headlight()->transform().LocalPosition(), {0.0f, 1.5f, 2.1f - 0.0f - 1.375f});
}

TEST_F(CarCreatorTest, EveryPartRidesOnTheCarLayer) {
  // The spare and the pop-up lamps are asked for so that the optional parts are checked along with
  // the usual ones.
  CarTemplate& t = Assemble({.spare = true, .popUp = true});
  for (engine::Renderer* r : t.object->GetComponentsInChildren<engine::Renderer>(true)) {
    EXPECT_EQ(r->gameObject().Layer(), Layer::Index::car) << r->gameObject().Name();
  }
}

TEST_F(CarCreatorTest, AssemblyPaintsTheSkinWithTheSavedColours) {
  Progress::Car saved = Progress::GetCarSave(info.id);
  // One colour for a model with two paints: byte 255 must arrive as 1.0 in the first, and the
  // second has no entry in the list.
  saved.colors = {{255, 0, 0, 255}};
  Progress::SetCarSave(info.id, saved);
  Assemble({});
  engine::Color c = paint0->GetColor();
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_FLOAT_EQ(c.g, 0.0f);
  EXPECT_FLOAT_EQ(paint1->GetColor().g, 1.0f);  // no saved colour: unchanged
}

// Pop-up lamps: 0.5 s wait, 1 s up, then by day 0.5 s wait and 1 s down.
TEST_F(CarCreatorTest, PopUpLampsOpenAndByDayFoldAwayAfterThreeSeconds) {
  struct Case {
    bool night;
    float at;
    bool up;  // fully up, else fully down
  };
  // By day the lamps are up at 1.5 s, start down at 2.0 s and are folded at 3.0 s, so 1.6 and 1.9
  // lie within the hold and 3.05 just after the end. The night row at 5.0 s shows that they stay
  // up.
  const Case cases[] = {
      {false, 0.3f, false}, {false, 1.6f, true}, {false, 1.9f, true}, {false, 3.05f, false},
      {true, 0.3f, false},  {true, 1.6f, true},  {true, 5.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.night ? "night " : "day ") + std::to_string(c.at));
    CarTemplate& t = Assemble({.popUp = true}, c.night);
    ASSERT_NE(creator->PopUp(), nullptr);
    engine::Transform& pivot = creator->PopUp()->transform();
    EXPECT_EQ(pivot.Parent(), t.models);
    Run(c.at);
    engine::Quaternion expected = c.up ? PopUpHeadlights::Up(62) : PopUpHeadlights::Down();
    EXPECT_LT(AngleBetween(pivot.LocalRotation(), expected), 0.5f);
    // Each row starts over with a new car, so the old one goes before its lamps can run on into
    // the next row.
    Destroy(*t.object);
  }
}

TEST_F(CarCreatorTest, PopUpLampsAreHalfWayUpHalfWayThroughTheTurn) {
  Assemble({.popUp = true});
  engine::Transform& pivot = creator->PopUp()->transform();
  Run(1.0f);  // 0.5 s waiting, then about half of the turn
  float fromDown = AngleBetween(pivot.LocalRotation(), PopUpHeadlights::Down());
  // Half of the 62 degree turn. The tolerance of 3 degrees allows for about 0.05 s of an even
  // turn, since frames need not land exactly on the end of the wait.
  EXPECT_NEAR(fromDown, 31.0f, 3.0f);
}

TEST_F(CarCreatorTest, CarWithoutPivotGetsNoPopUpRoutine) {
  CarTemplate& t = Assemble({});
  EXPECT_EQ(creator->PopUp(), nullptr);
  EXPECT_EQ(t.object->GetComponentInChildren<PopUpHeadlights>(), nullptr);
}

TEST_F(CarCreatorTest, BrakeAndReverseLampsAreTheModelsMaterials) {
  CarTemplate& t = Assemble({});
  // Pointers are compared, so the lamps must be the skin's own materials and not copies. The
  // driving test depends on this when it reads brake and reverse directly.
  EXPECT_EQ(t.carLight->brakeLights, brake);
  EXPECT_EQ(t.carLight->reverseLights, reverse);
}

TEST_F(CarCreatorTest, AssembledCarRestsOnItsWheelsAndDrivesForward) {
  CarTemplate& t = Assemble({});
  Car& car = *t.car;
  car.Begin(info, 0, t, t.carLight, nullptr, MapType::Downhill, DriftType::None,
            CarPhysics::Property::FromResourceText(CarDataFolder::ReadResource("CarPhysics")));
  car.StartCar();
  car.AddAssistance();
  // A second without gas lets the car settle, so that the wheels touch the ground before the
  // starting position is taken.
  Run(1.0f);
  for (Wheel* w : t.wheels) EXPECT_TRUE(w->active);
  Vector3 start = car.transform().Position();
  car.PressGas(true);
  Run(2.0f);
  EXPECT_GT(car.Speed(), 20.0f);
  EXPECT_GT(car.transform().Position().z - start.z, 5.0f);
  // Forward is +z, and with no steering the car must not wander sideways.
  EXPECT_NEAR(car.transform().Position().x, start.x, 0.2f);
  // Braking lights the brake lamps.
  car.PressGas(false);
  car.PressBrake(true, false);
  // The lamps are read after a few frames of braking, not straight after the press.
  Run(0.1f);
  EXPECT_TRUE(brake->IsKeywordEnabled(engine::Material::kEmission));
  EXPECT_FALSE(reverse->IsKeywordEnabled(engine::Material::kEmission));
}

}  // namespace
}  // namespace vk::game::testing

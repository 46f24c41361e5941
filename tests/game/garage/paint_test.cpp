// Paint, lamps and the model's own changes: paintwork colours in and out, the lit lamp group, translucent
// materials for the ghost and a wiped copy.

#include <gtest/gtest.h>

#include "engine/physics/box_collider.h"
#include "game/garage/car_light.h"
#include "game/garage/car_model.h"
#include "game/garage/paintwork.h"
#include "tests/game/garage/garage_world.h"

namespace vk::game::testing {
namespace {

using Color = Paintwork::Color;

class PaintTest : public GarageWorld {};

TEST_F(PaintTest, PaintworkCollectsPaintMaterialsInNumberOrder) {
  Skin skin = MakeSkin({});
  ASSERT_EQ(skin.paintwork.materials.size(), 2u);
  // Pointers are compared, not colours: the paintwork must hold the very materials the renderers
  // use, or painting it would not show on the car.
  EXPECT_EQ(skin.paintwork.materials[0], paint0);
  EXPECT_EQ(skin.paintwork.materials[1], paint1);
  EXPECT_EQ(skin.paintwork.PrimaryName(), "Paint0");
  EXPECT_EQ(Paintwork{}.PrimaryName(), "");
}

// Set pairs colours and materials by index and stops at the end of the shorter list, so neither a
// short nor a long list is an error.
TEST_F(PaintTest, SetTakesEightBitColoursForAsManyMaterialsAsThereAreColours) {
  Skin skin = MakeSkin({});
  skin.paintwork.Set({{255, 128, 0, 255}});
  engine::Color c = paint0->GetColor();
  EXPECT_FLOAT_EQ(c.r, 1.0f);
  EXPECT_NEAR(c.g, 128.0f / 255.0f, 1e-6f);
  EXPECT_FLOAT_EQ(c.b, 0.0f);
  EXPECT_FLOAT_EQ(paint1->GetColor().r, 1.0f);  // untouched
  // More colours than materials: the extra ones are ignored.
  skin.paintwork.Set({{1, 2, 3, 255}, {4, 5, 6, 255}, {7, 8, 9, 255}});
  // Entry 1 belongs to paint1, hence the blue of 6; the 9 is in entry 2, which has no material.
  EXPECT_NEAR(paint1->GetColor().b, 6.0f / 255.0f, 1e-6f);
}

// GetColorsSave keeps what was saved and fills the rest from the materials' current colours,
// converted to bytes. Its second argument reports whether anything had to be added, so a caller
// knows if the list needs storing.
TEST_F(PaintTest, ColorsSaveFillsMissingEntriesFromTheMaterials) {
  Skin skin = MakeSkin({});
  paint1->SetColor(engine::Color::FromBytes(10, 20, 30, 255));
  struct Case {
    const char* name;
    std::vector<Color> saved;
    std::vector<Color> expected;
    bool changed;
  };
  // With one colour saved, entry 0 keeps its bytes, alpha 4 included, and entry 1 is read from
  // paint1. With nothing saved, paint0's 0.2, 0.4, 0.6 become 51, 102, 153.
  const Case cases[] = {
      {"nothing saved", {}, {{51, 102, 153, 255}, {10, 20, 30, 255}}, true},
      {"one saved", {{1, 2, 3, 4}}, {{1, 2, 3, 4}, {10, 20, 30, 255}}, true},
      {"all saved", {{1, 2, 3, 4}, {5, 6, 7, 8}}, {{1, 2, 3, 4}, {5, 6, 7, 8}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Starts as the opposite of the expected value, so a row passes only if the call writes the
    // flag, also when the answer is false.
    bool changed = !c.changed;
    EXPECT_EQ(skin.paintwork.GetColorsSave(c.saved, changed), c.expected);
    EXPECT_EQ(changed, c.changed);
  }
}

TEST_F(PaintTest, SkinPaintReadsTheCarsSavedColoursAndItsNameIsLowerCase) {
  Skin skin = MakeSkin({});
  Progress::Car car = Progress::GetCarSave("Pipit");
  car.colors = {{0, 255, 0, 255}, {0, 0, 255, 255}};
  Progress::SetCarSave("Pipit", car);
  // The colours are looked up by the car id passed here, not by the skin's own name, which is
  // TestCar.
  skin.Paint("Pipit");
  EXPECT_FLOAT_EQ(paint0->GetColor().g, 1.0f);
  EXPECT_FLOAT_EQ(paint1->GetColor().b, 1.0f);
  // paint1 starts white, so its blue was 1 already; red falling to 0 is what shows that it was
  // painted.
  EXPECT_FLOAT_EQ(paint1->GetColor().r, 0.0f);
  EXPECT_EQ(skin.Name(), "testcar");
}

TEST_F(PaintTest, LampGroupsSwitchInOneCall) {
  CarLight light;
  // No skin is built in this test, so the lamp materials are made here and shared between the
  // light and the fixture's fields.
  light.brakeLights = brake = Lit(CarModel::brakeLampMaterial, engine::Color::Red());
  light.reverseLights = reverse = Lit(CarModel::reverseLampMaterial, engine::Color::White());
  // A lamp counts as lit by its material's emission keyword; its colour plays no part.
  auto lit = [&](const std::shared_ptr<engine::Material>& m) { return m->IsKeywordEnabled(engine::Material::kEmission); };
  using T = ICarLight::Type;
  struct Case {
    T to;
    bool brakeLit, reverseLit;
  };
  // The steps run in order on one light, each starting from the state the last one left. Repeating
  // Brake and None shows that a second call changes nothing, and Brake to Reverse shows that the
  // old group goes out as the new one lights.
  const Case steps[] = {{T::Brake, true, false}, {T::Brake, true, false}, {T::Reverse, false, true},
                        {T::Brake, true, false}, {T::None, false, false}, {T::None, false, false}};
  for (const Case& c : steps) {
    SCOPED_TRACE(static_cast<int>(c.to));
    light.UpdateLights(c.to);
    EXPECT_EQ(light.GetType(), c.to);
    EXPECT_EQ(lit(brake), c.brakeLit);
    EXPECT_EQ(lit(reverse), c.reverseLit);
  }
}

// The ghost look is made by exchanging materials on one copy. Changing the shared materials
// instead would turn each car with this skin translucent.
TEST_F(PaintTest, SwitchToTemporaryMaterialsSwapsByNameAndLeavesTheShared) {
  Skin skin = MakeSkin({});
  engine::GameObject& copy = engine::Instantiate(skin.model->Root());
  CarModel& model = *copy.GetComponent<CarModel>();
  // Every material has a translucent variant of the same name.
  for (const auto& m : {paint0, paint1, brake, reverse}) {
    auto it = std::find_if(model.temporaryMaterials.begin(), model.temporaryMaterials.end(),
                           [&](const auto& t) { return t->Name() == m->Name(); });
    ASSERT_NE(it, model.temporaryMaterials.end()) << m->Name();
    EXPECT_EQ((*it)->Mode(), engine::Material::RenderMode::Transparent);
    EXPECT_LT((*it)->GetColor().a, 0.5f);
  }
  model.SwitchToTemporaryMaterials();
  // This also covers the tyre material, which the name check above leaves out.
  for (engine::Renderer* r : model.renderers) {
    for (const auto& m : r->Materials()) EXPECT_EQ(m->Mode(), engine::Material::RenderMode::Transparent) << m->Name();
  }
  // The template and its shared paint are untouched.
  CarModel& original = *skin.model->Root().GetComponent<CarModel>();
  EXPECT_EQ(original.body->GetComponent<engine::MeshRenderer>()->Materials()[0], paint0);
  EXPECT_EQ(paint0->Mode(), engine::Material::RenderMode::Opaque);
}

TEST_F(PaintTest, WipeRemovesTheColliderAndTheComponent) {
  Skin skin = MakeSkin({});
  engine::GameObject& copy = engine::Instantiate(skin.model->Root());
  ASSERT_NE(copy.GetComponent<engine::BoxCollider>(), nullptr);
  copy.GetComponent<CarModel>()->Wipe();
  // The lookups wait for one frame, which allows for components that are removed only as a frame
  // runs.
  runtime->Frame(0.02f);
  EXPECT_EQ(copy.GetComponent<engine::BoxCollider>(), nullptr);
  EXPECT_EQ(copy.GetComponent<CarModel>(), nullptr);
  // The visible parts must survive: wiping takes away the car's behaviour and collision, not its
  // looks.
  EXPECT_NE(copy.transform().Find("Body"), nullptr);
}

TEST_F(PaintTest, InstantiatedModelPointsAtItsOwnParts) {
  Skin skin = MakeSkin({.spare = true, .popUp = true});
  engine::GameObject& copy = engine::Instantiate(skin.model->Root());
  CarModel& model = *copy.GetComponent<CarModel>();
  // The CarModel holds pointers to parts, and a copy must have them redirected. If they still led
  // to the template, turning a copy's wheel or lamp would move the template's part instead.
  EXPECT_EQ(model.body, &copy.transform().Find("Body")->gameObject());
  // Four road wheels and the spare, in the order MakeSkin created them.
  ASSERT_EQ(model.wheels.size(), 5u);
  for (size_t i = 0; i < model.wheels.size(); ++i) EXPECT_EQ(model.wheels[i], copy.transform().Find("Wheel" + std::to_string(i)));
  EXPECT_EQ(model.light.pivot, copy.transform().Find("LightPivot"));
  EXPECT_EQ(model.light.degree, 62);
  EXPECT_EQ(model.collider, copy.GetComponent<engine::BoxCollider>());
}

TEST_F(PaintTest, MissingModelFileGivesAStandInThatAssembles) {
  SkinLibrary::SetFolder(root / "no-models");
  Skin& skin = SkinLibrary::CurrentSkin(info);
  EXPECT_EQ(&skin, &SkinLibrary::CurrentSkin(info));  // loaded once, shared
  ASSERT_NE(skin.model, nullptr);
  CarModel& model = *skin.model->Root().GetComponent<CarModel>();
  EXPECT_EQ(model.wheels.size(), 4u);
  EXPECT_NE(model.body, nullptr);
  EXPECT_FALSE(skin.paintwork.materials.empty());
  // A missing model file is made good, but a skin index out of range is an error and throws.
  EXPECT_THROW(SkinLibrary::Get(info, 9), std::out_of_range);
}

}  // namespace
}  // namespace vk::game::testing

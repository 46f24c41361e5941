/*
 * Pins the constants of the configuration types, the speed text that Region builds, and the
 * mapping from screen points to canvas points. The Region tests need the wiring because the chosen
 * unit and its source are kept in a holder. The constants and the canvas arithmetic run without
 * it, though the canvas test changes the process-wide screen size and puts it back.
 */
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "game/config/car_physics_constants.h"
#include "game/config/engine.h"
#include "game/config/layer.h"
#include "game/config/main.h"
#include "game/config/region.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

TEST(Constants, MedalFactorsAndLayersHoldTheirValues) {
  EXPECT_FLOAT_EQ(Engine::medalsMultiplier[1][1], 1.1f);
  EXPECT_FLOAT_EQ(Engine::medalsMultiplier[0][2], 1.07f);
  EXPECT_FLOAT_EQ(1.0f / CarPhysicsConstants::fps, CarPhysicsConstants::fixedDeltaTime);
  EXPECT_FLOAT_EQ(1.0f / static_cast<float>(Engine::fps), Engine::fixedDeltaTime);
  EXPECT_EQ(Layer::car, 1024);
  // 1024 is bit 10 alone; flipping all bits of a two's complement int gives -1024 - 1 = -1025, the
  // mask of the other layers.
  EXPECT_EQ(Layer::exceptCar, -1025);
  EXPECT_EQ(Layer::exceptCar, ~Layer::car);
  EXPECT_EQ(Engine::Map::amountInMap, Engine::Map::sectionAmount * Engine::Map::typeAmount);
}

// Region is a holder: the wiring gives each test a fresh one.
using RegionTest = testing::WiredApp;

// Ties go to the even neighbour: 62.5 gives 62 but 63.5 gives 64. The -0.4 case must print as 0,
// without a minus sign.
TEST_F(RegionTest, SpeedTextRoundsHalfToEvenInTheChosenUnit) {
  struct Case {
    Region::MeasureUnit unit;
    float kmh;
    const char* text;
  } cases[] = {
      {Region::MeasureUnit::KM, 0.0f, "0 KM/h"},     {Region::MeasureUnit::KM, 62.5f, "62 KM/h"},
      {Region::MeasureUnit::KM, 63.5f, "64 KM/h"},   {Region::MeasureUnit::KM, 87.4f, "87 KM/h"},
      {Region::MeasureUnit::Mile, 100.0f, "62 MPH"}, {Region::MeasureUnit::Mile, 0.0f, "0 MPH"},
      {Region::MeasureUnit::KM, -0.4f, "0 KM/h"},    {Region::MeasureUnit::KM, 250.0f, "250 KM/h"},
  };
  for (const Case& c : cases) {
    Region::SetMeasure(c.unit);
    EXPECT_EQ(Region::GetMeasure(c.kmh), c.text) << c.kmh;
  }
  Region::SetMeasure(Region::MeasureUnit::Mile);
  // DivideValue goes back from the shown unit to km/h: 62.13712 / 0.6213712 is 100.
  EXPECT_NEAR(Region::DivideValue(62.13712f), 100.0f, 1e-3f);
}

TEST_F(RegionTest, SetMeasureReadsTheOptionSource) {
  Region::MeasureUnit option = Region::MeasureUnit::Mile;
  // Captures the variable by reference, so the next SetMeasure without an argument reads the
  // changed option.
  Region::SetMeasureSource([&] { return option; });
  Region::SetMeasure();
  EXPECT_EQ(Region::GetMeasure(100.0f), "62 MPH");
  option = Region::MeasureUnit::KM;
  Region::SetMeasure();
  EXPECT_EQ(Region::GetMeasure(100.0f), "100 KM/h");
}

// Canvas points count from the centre of a 1920 x 1080 reference. At 1024 x 768 the width stays
// 1920, the scale is 1.875 and the height becomes 1440, so the top lies at 720. At 2160 x 1080 the
// height stays 1080 and the right edge lies at 1080.
TEST(Main, ScreenToCanvasPositionKeepsHeightOnWideAndWidthOnNarrowScreens) {
  struct Case {
    float width, height;
    engine::Vector2 point;
    float x, y;
  } cases[] = {
      {1920, 1080, {1920, 1080}, 960, 540},  // 16:9 top right
      {1920, 1080, {960, 540}, 0, 0},        // centre
      {1920, 1080, {0, 0}, -960, -540},
      {1024, 768, {1024, 768}, 960, 720},    // 4:3: width kept, taller canvas
      {2160, 1080, {2160, 1080}, 1080, 540}, // 2:1: height kept, wider canvas
      {2160, 1080, {540, 270}, -540, -270},
  };
  for (const Case& c : cases) {
    engine::Vector3 p = Main::ScreenToCanvasPosition(c.point, c.width, c.height);
    EXPECT_NEAR(p.x, c.x, 0.1f) << c.width << "x" << c.height;
    EXPECT_NEAR(p.y, c.y, 0.1f) << c.width << "x" << c.height;
    EXPECT_EQ(p.z, 0.0f);
  }
  engine::Screen::SetSize(1024, 768);
  // Without a size the function uses the current screen's, so this must agree with the 4:3 row
  // above.
  EXPECT_NEAR(Main::ScreenToCanvasPosition({1024, 768}).y, 720.0f, 0.1f);
  EXPECT_TRUE(Main::CanvasMatchesWidth(1024.0f / 768.0f));
  EXPECT_FALSE(Main::CanvasMatchesWidth(2.0f));
  engine::Screen::SetSize(1920, 1080);
}

}  // namespace
}  // namespace vk::game

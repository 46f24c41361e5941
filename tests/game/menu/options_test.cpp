// Every option screen stores the chosen value at once, traces it, applies it where it takes effect, and
// goes back (all but the controls); the quality and resolution rules for unset and odd stored values.

#include <gtest/gtest.h>

#include <functional>

#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/game_object.h"
#include "game/config/region.h"
#include "game/config/trace_writer.h"
#include "game/menu/options.h"
#include "game/ui/tile.h"
#include "game/ui/ui_effect.h"
#include "menu_fixture.h"

namespace vk::game::testing {
namespace {

// One booted menu serves every row, so values stored by earlier rows are still in place when later
// ones run. Each row therefore checks a setting of its own.
TEST_F(MenuTest, EveryOptionScreenStoresItsValueAndGoesBackToTheHub) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  std::ostringstream text;
  TraceWriter trace(text);
  TraceWriter::SetCurrent(&trace);
  // A row names one screen out of two enums: isGameplay tells which of the two fields is meant,
  // and the other is value-initialised and ignored.
  struct Case {
    Gameplay::Screen gameplay;
    bool isGameplay;
    GraphicSettings::Screen graphics;
    int value;
    const char* name;
    // Runs straight after Change, with no frame in between, so the value must already be stored
    // and applied by then.
    std::function<bool()> stored;
  };
  const Case cases[] = {
      {Gameplay::Screen::Blur, true, {}, 2, "blur", [] { return Preference::blur == Preference::Blur::Strong && Storage::Get(ByteCell::Blur) == 2; }},
      {Gameplay::Screen::Camera, true, {}, 1, "camera", [] { return Storage::Get(ByteCell::Camera) == 1; }},
      {Gameplay::Screen::CarGhost, true, {}, 0, "carGhost",
       [] { return Storage::IsSet(ByteCell::CarGhost) && Storage::Get(ByteCell::CarGhost) == 0; }},
      {Gameplay::Screen::Music, true, {}, 0, "music", [] { return Preference::music == Preference::Music::Disabled; }},
      {Gameplay::Screen::MeasureUnit, true, {}, 1, "measureUnit", [] { return Region::measureName == " MPH"; }},
      {Gameplay::Screen::Physics, true, {}, 1, "physics", [] { return Storage::Get(ByteCell::Physics) == 1; }},
      {{}, false, GraphicSettings::Screen::FPSLimit, 1, "fpsLimit", [] { return Storage::Get(BoolCell::FPSLimit); }},
      {{}, false, GraphicSettings::Screen::Quality, 2, "quality",
       [] { return Storage::Get(ByteCell::QualitySettings) == 2 && engine::QualitySettings::GetLevel() == 3; }},
      {{}, false, GraphicSettings::Screen::ScreenResolution, 2, "screenResolution",
       [] { return engine::QualitySettings::ResolutionFactor() == 0.45f; }},
  };
  for (const Case& c : cases) {
    if (c.isGameplay) {
      menu.ShowGameplayWindow();
    } else {
      menu.ShowGraphicWindow();
    }
    // Taken before the screen is created, because the new window then becomes the last one. The
    // later check compares addresses: the very same hub must be in front again, not a rebuilt one.
    game::Window& hub = *menu.Windows().LastWindow();
    game::Window& screen = c.isGameplay ? Gameplay::CreateWindow(menu, c.gameplay) : GraphicSettings::CreateWindow(menu, c.graphics);
    auto& option = dynamic_cast<Option&>(screen);
    // Change also leaves the screen, yet option is still read below, so the window object has to
    // outlive its place at the front.
    option.Change(c.value);
    EXPECT_TRUE(c.stored()) << c.name;
    EXPECT_EQ(option.CurrentId(), c.value) << c.name;
    // The trace text grows over all rows, so the search needs both name and value; for the first
    // row it looks for "name":"blur","value":2.
    EXPECT_NE(text.str().find(std::string(R"("event":"preference","name":")") + c.name + R"(","value":)" +
                              std::to_string(c.value)),
              std::string::npos)
        << c.name;
    EXPECT_EQ(menu.Windows().LastWindow(), &hub) << c.name;
    // Closes the hub as well, so the next row does not stack its hub on this one.
    menu.Return();
  }
  // The writer and its stream are locals; the static pointer must be cleared before they go out of
  // scope.
  TraceWriter::SetCurrent(nullptr);
}

TEST_F(MenuTest, AScreenBuiltUnderAnotherShowsItsChoiceInTheSelectionLookWhenItComesToTheFront) {
  // As at the first start: the quality question is built and at once covered by the next question, so
  // its tiles have not woken when the stored choice is painted.
  ReturningPlayer();
  MainMenu& menu = Boot();
  auto& quality = dynamic_cast<Option&>(GraphicSettings::CreateWindow(menu, GraphicSettings::Screen::Quality));
  // Covers the quality screen before a single frame has run.
  Gameplay::CreateWindow(menu, Gameplay::Screen::Physics);
  Frames(2);
  menu.Return();
  Frames(2);
  // The looks below mean something just for the window in front, so the test stops here if another
  // one is.
  ASSERT_EQ(menu.Windows().LastWindow(), &quality);
  const Tile::Color wanted = UIEffect::Effect()->selectionColor;
  for (size_t i = 0; i < quality.tiles.size(); ++i) {
    Tile::Color look = quality.tiles[i]->Capture();
    // A tile's index is the option's value, so the tile at CurrentId is the one that must carry
    // the selection colours.
    bool chosen = static_cast<int>(i) == quality.CurrentId();
    // The chosen tile's face and label change together; the others keep the light label on the dark face.
    EXPECT_EQ(look.image == wanted.image, chosen) << i;
    // Comparing the match with chosen fails both ways: when the chosen tile lacks the look and
    // when another tile has it.
    EXPECT_EQ(look.text == wanted.text, chosen) << i;
  }
}

TEST_F(MenuTest, TheBrakingAssistanceScreenAlwaysShowsItsFirstTileAndOnlyGoesBack) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  menu.ShowGameplayWindow();
  game::Window& hub = *menu.Windows().LastWindow();
  auto& screen = dynamic_cast<Option&>(Gameplay::CreateWindow(menu, Gameplay::Screen::BrakingAssistance));
  EXPECT_EQ(screen.CurrentId(), 0);
  ASSERT_EQ(screen.tiles.size(), 2u);
  // The id stays 0 although tile 1 is asked for, and the hub is in front afterwards: the choice is
  // dropped, but going back still happens.
  screen.Change(1);
  EXPECT_EQ(screen.CurrentId(), 0);
  EXPECT_EQ(menu.Windows().LastWindow(), &hub);
}

TEST_F(MenuTest, UnsetQualityIsIndexOneAtPlatformLevelTwoAndOddResolutionsDrawFull) {
  ReturningPlayer();
  Boot();
  EXPECT_EQ(Quality::Value(), 1);
  // Applies the index to the platform, whose level is one higher here: index 1 gives level 2, as
  // stored index 2 gives level 3 in the screen test above.
  Quality::Set();
  EXPECT_EQ(engine::QualitySettings::GetLevel(), 2);
  struct Case {
    uint8_t stored;
    float factor;
  };
  // Stored 1, 2 and 3 pick the reduced factors. Zero and values past the known choices, such as 4
  // and 200, fall back to 1.0 instead of failing.
  for (Case c : {Case{0, 1.0f}, Case{1, 0.3f}, Case{2, 0.45f}, Case{3, 0.6f}, Case{4, 1.0f}, Case{200, 1.0f}}) {
    Storage::Set(ByteCell::ScreenResolution, c.stored);
    EXPECT_FLOAT_EQ(ScreenResolution::Factor(), c.factor) << static_cast<int>(c.stored);
  }
  engine::GameObject& eye = engine::GameObject::Create("Eye");
  engine::Camera& camera = eye.AddComponent<engine::Camera>();
  for (auto [index, far] : {std::pair{0, 80.0f}, std::pair{1, 100.0f}, std::pair{2, 500.0f}}) {
    // Put back each round, or index 2 would start from the 100 left by index 1 instead of the full
    // 500.
    camera.SetFarClipPlane(500.0f);
    Storage::Set(ByteCell::QualitySettings, static_cast<uint8_t>(index));
    Quality::SetCameraFarClipPlane(camera);
    EXPECT_EQ(camera.FarClipPlane(), far) << index;
  }
}

}  // namespace
}  // namespace vk::game::testing

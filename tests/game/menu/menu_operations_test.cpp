// The menu operations that decide where the player goes, on a booted menu scene: the goals' windows and
// decorations, the section order of a hillclimb, the pickers, locked maps, the tutorial question once,
// the ghost window only for the medal ghosts, and the way back with Escape while the keys are locked.

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/text.h"
#include "game/menu/highscore.h"
#include "game/menu/main_window.h"
#include "game/menu/map_selection.h"
#include "game/menu/menu_style.h"
#include "game/menu/options.h"
#include "game/ui/confirm_dialog.h"
#include "game/ui/event_controller.h"
#include "game/ui/pointers_controller.h"
#include "game/ui/tile.h"
#include "engine/input/input_system.h"
#include "tests/engine/input/sdl_events.h"
#include "game/garage/cars_viewer.h"
#include "game/garage/garage_screens.h"
#include "game/garage/workshop.h"
#include "game/ui/styled_button.h"
#include "menu_fixture.h"

namespace vk::game::testing {
namespace {

// The top window as a T, or null when it is another window.
template <class T>
T* Top(MainMenu& menu) {
  return dynamic_cast<T*>(menu.Windows().LastWindow());
}

int Alive(const std::vector<engine::WeakHandle<engine::GameObject>>* fields) {
  int n = 0;
  if (fields != nullptr) {
    for (const auto& f : *fields) n += f.Get() != nullptr && !f.Get()->IsDestroyPending() ? 1 : 0;
  }
  return n;
}

TEST_F(MenuTest, TheCampaignListsTwentyOneRoadsWithMedalCountersAndHighscoresWithout) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  // Two sections of road 4 won: gold (and below) downhill A, bronze hillclimb F.
  Progress::GetMap(3).GetType(0).GetSection(0).medal.content = 0b0111;
  Progress::GetMap(3).GetType(1).GetSection(3).medal.content = 0b0001;
  menu.ShowCampaignMaps();
  ASSERT_NE(Top<MainMenu::Map>(menu), nullptr);
  EXPECT_EQ(menu.MapTiles().size(), 21u);
  EXPECT_EQ(MapsHolder::unlockedMaps, 21);
  EXPECT_EQ(Alive(menu.Fields("MainMenu.Map")), 21);
  EXPECT_EQ(MainMenu::MedalCounts(3), (std::array<int, 4>{2, 1, 1, 0}));
  // The counter's texts in hierarchy order show platinum first.
  engine::GameObject* counter = (*menu.Fields("MainMenu.Map"))[3].Get();
  std::vector<engine::Text*> texts = counter->GetComponentsInChildren<engine::Text>(true);
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0]->GetText(), "0");
  EXPECT_EQ(texts[3]->GetText(), "2");
  menu.Return();
  Frames(1);
  EXPECT_EQ(menu.Fields("MainMenu.Map"), nullptr);  // gone with the window
  menu.ShowHighscoreMaps();
  EXPECT_EQ(menu.Fields("MainMenu.Map"), nullptr);
}

TEST_F(MenuTest, LockedRoadsAreFadedAndTheMapPickerCyclesOverTheUnlockedOnes) {
  ReturningPlayer();
  MainMenu::isMapUnlocked = [](int32_t id) { return id < 5 || id == 12; };
  MainMenu& menu = Boot();
  menu.ShowCampaignMaps();
  EXPECT_EQ(MapsHolder::unlockedMaps, 6);
  EXPECT_TRUE(MenuStyle::TileEnabled(*menu.MapTiles()[4]));
  EXPECT_FALSE(MenuStyle::TileEnabled(*menu.MapTiles()[5]));
  EXPECT_FALSE(MenuStyle::TileEnabled(*menu.MapTiles()[20]));  // on the last page
  EXPECT_TRUE(MenuStyle::TileEnabled(*menu.MapTiles()[12]));
  // A locked road gets no medal counter.
  EXPECT_EQ(Alive(menu.Fields("MainMenu.Map")), 6);
  menu.ShowMapSections(4);
  auto* sections = Top<MainMenu::Section>(menu);
  ASSERT_NE(sections, nullptr);
  EXPECT_EQ(sections->mapPicker.text->GetText(), "5/6");
  sections->mapPicker.GetNext();
  sections->mapPicker.GetNext();
  EXPECT_EQ(Info::map, 0);
  EXPECT_EQ(sections->mapPicker.text->GetText(), "1/6");
  sections->mapPicker.GetPrevious();
  EXPECT_EQ(Info::map, 5);
}

TEST_F(MenuTest, AHillclimbListsTheSectionsCBAFullRouteWithTurnedPreviews) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  menu.ShowCampaignMaps();
  menu.ShowMapSections(0);
  auto* sections = Top<MainMenu::Section>(menu);
  ASSERT_NE(sections, nullptr);
  auto order = [&] {
    std::string ids;
    for (const SectionTile& t : sections->sectionTiles) ids += MapInfo::SectionLetter(t.id);
    return ids;
  };
  EXPECT_EQ(order(), "ABCF");
  EXPECT_EQ(sections->mapTypePicker.text->GetText(), "DOWNHILL");
  sections->mapTypePicker.GetNext();
  EXPECT_EQ(Info::mapType, MapType::Hillclimb);
  EXPECT_EQ(sections->mapTypePicker.text->GetText(), "HILLCLIMB");
  EXPECT_EQ(order(), "CBAF");
  EXPECT_TRUE(sections->PreviewsTurned());
  EXPECT_EQ(sections->sectionTiles[0].tile->transform().GetSiblingIndex(), 0);
  EXPECT_EQ(sections->copySectionTiles[2].preview->UvRect(), engine::Rect(1, 0, -1, 1));
  // The tiles' decorations are rebuilt for the new order: one medal row per section.
  EXPECT_EQ(Alive(menu.Fields("MainMenu.Section")), 4);
  sections->mapTypePicker.GetNext();
  EXPECT_EQ(order(), "ABCF");
  EXPECT_FALSE(sections->PreviewsTurned());
}

TEST_F(MenuTest, TheHighscoreGoalShowsRecordTimesAndOpensTheTableInsteadOfTheGarage) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  Preference::physics = Preference::Physics::Simple;
  Progress::GetMap(0).GetType(0).GetSection(1).SetRecord(83456);
  menu.ShowHighscoreMaps();
  menu.ShowMapSections(0);
  // Only the driven section has a time label.
  const auto* fields = menu.Fields("MainMenu.Section");
  ASSERT_NE(fields, nullptr);
  Frames(1);
  EXPECT_EQ(Alive(fields), 1);
  engine::GameObject* label = (*fields)[1].Get();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->GetComponentInChildren<engine::Text>(true)->GetText(), "01:23.46");
  menu.SelectMapSection(1);
  EXPECT_NE(Top<MainMenu::Highscore>(menu), nullptr);
  EXPECT_EQ(Info::mapSection, 1);
}

TEST_F(MenuTest, TheTutorialQuestionComesOnceAndTheGhostWindowOnlyForMedalGhosts) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  std::vector<std::string> links;
  MainMenu::openLink = [&links](const std::string& url) {
    links.push_back(url);
    return true;
  };
  menu.ShowCampaignMaps();
  menu.ShowMapSections(0);
  menu.TryLoadMap();
  auto* dialog = Top<ConfirmDialog>(menu);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->TitleText()->GetText(), "Tutorial");
  EXPECT_TRUE(Storage::Get(BoolCell::VideoTutorialShown));
  // Yes opens our page and stays in the menu.
  dialog->OnConfirm();
  ASSERT_EQ(links.size(), 1u);
  EXPECT_NE(links[0].find("howtoplay/index.html"), std::string::npos);
  EXPECT_NE(Top<MainMenu::Section>(menu), nullptr);

  struct Case {
    Preference::CarGhost ghost;
    bool window;
  };
  const Case cases[] = {{Preference::CarGhost::Disabled, false}, {Preference::CarGhost::Your, false},
                        {Preference::CarGhost::Fastest, false},  {Preference::CarGhost::Silver, true},
                        {Preference::CarGhost::Gold, true},      {Preference::CarGhost::Platinum, true}};
  // The race scene loads at the end of the frame; no frame runs here, so the menu stays to be asked again.
  for (const Case& c : cases) {
    Preference::carGhost = c.ghost;
    menu.TryLoadMap();
    EXPECT_EQ(Top<CarGhost>(menu) != nullptr, c.window) << static_cast<int>(c.ghost);
    if (c.window) {
      // Choosing a ghost there starts the race instead of going back.
      Top<CarGhost>(menu)->Change(static_cast<int>(c.ghost));
    }
    EXPECT_NE(Top<MainMenu::Communique>(menu), nullptr) << static_cast<int>(c.ghost);
    menu.CommuniqueWindow().Quit();
  }
  // The highscore and free-ride goals never ask for a ghost.
  Preference::carGhost = Preference::CarGhost::Gold;
  menu.mapSelectionGoal = MainMenu::MapSelectionGoal::Highscore;
  menu.TryShowCarGhostWindow();
  EXPECT_EQ(Top<CarGhost>(menu), nullptr);
}

TEST_F(MenuTest, EscapeGoesBackWhileTheKeysAreLockedByATouchScheme) {
  ReturningPlayer();
  MainMenu::touchScreen = true;
  MainMenu& menu = Boot();
  menu.ShowGameplayWindow();
  game::Window& controls = Gameplay::CreateWindow(menu, Gameplay::Screen::Controls);
  auto& control = dynamic_cast<MainMenu::Control&>(controls);
  control.Change(0);  // Recommend: a touch scheme
  EXPECT_TRUE(EventController::Locked());
  EXPECT_EQ(Top<MainMenu::Control>(menu), &control);  // the controls screen stays
  control.Change(6);  // Keyboard
  EXPECT_FALSE(EventController::Locked());
  control.Change(1);
  ASSERT_TRUE(EventController::Locked());
  // Escape arrives at the start of the next frame, as the platform's events do.
  app->Input().QueueEvent(engine::testing::Platform(engine::testing::KeyEvent(SDL_SCANCODE_ESCAPE, true)));
  Frames(1);
  app->Input().QueueEvent(engine::testing::Platform(engine::testing::KeyEvent(SDL_SCANCODE_ESCAPE, false)));
  Frames(1);
  EXPECT_NE(Top<Gameplay>(menu), nullptr);
  // The steering wheel is not offered.
  EXPECT_EQ(control.tiles[7], nullptr);
}

class PressRecorder : public IMouseController {
 public:
  void OnLeftButtonDown(Pointer&) override { ++downs; }
  int downs = 0;
};

TEST_F(MenuTest, AnInstalledPointerControllerHearsPressesOutsideTheWidgetsUntilRemoved) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  PressRecorder screen;
  menu.SetPointerController(screen);
  // A press on the open background right of the main window's panels, at the next frame's start.
  auto press = [&] {
    app->Input().QueueEvent(engine::testing::Platform(engine::testing::MouseMotion(1100, 500)));
    app->Input().QueueEvent(engine::testing::Platform(engine::testing::MouseButton(SDL_BUTTON_LEFT, true, 1100, 500)));
    Frames(1);
    app->Input().QueueEvent(engine::testing::Platform(engine::testing::MouseButton(SDL_BUTTON_LEFT, false, 1100, 500)));
    Frames(1);
  };
  press();
  EXPECT_EQ(screen.downs, 1);
  menu.RemovePointerController();
  EXPECT_EQ(menu.GetPointerController(), nullptr);
  press();
  EXPECT_EQ(screen.downs, 1);
}

TEST_F(MenuTest, TheGaragesPaintButtonGoesThroughTheMenusShowWorkshopWithTheShownCar) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  menu.ShowCampaignMaps();
  menu.ShowMapSections(0);
  menu.SelectMapSection(0);
  Frames(2);
  auto* garage = dynamic_cast<CarsViewer*>(menu.Windows().LastWindow());
  ASSERT_NE(garage, nullptr);
  ASSERT_NE(garage->Car(), nullptr);
  std::string shown = garage->Car()->id;
  std::vector<std::string> asked;
  // The hook the garage calls is the menu's while the menu is up; watch it pass through.
  auto menuHook = GarageScreens::showWorkshop;
  ASSERT_TRUE(menuHook);
  GarageScreens::showWorkshop = [&](const CarInfo& car) {
    asked.push_back(car.id);
    menuHook(car);
  };
  garage->PaintButton()->OnClick().Invoke();
  GarageScreens::showWorkshop = menuHook;
  EXPECT_EQ(asked, std::vector<std::string>{shown});
  ASSERT_NE(dynamic_cast<Workshop*>(menu.Windows().LastWindow()), nullptr);
  app.reset();
  EXPECT_FALSE(GarageScreens::showWorkshop) << "the menu takes its hook down with it";
}

}  // namespace
}  // namespace vk::game::testing

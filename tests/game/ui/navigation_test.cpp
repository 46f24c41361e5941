#include <gtest/gtest.h>

#include "engine/input/input.h"
#include "game/ui/axis_input.h"
#include "game/ui/cursor_controller.h"
#include "game/ui/event_controller.h"
#include "game/ui/styled_button.h"
#include "game/ui/tile.h"
#include "ui_test_fixture.h"

namespace vk::game {
namespace {

using engine::KeyCode;

// A page with rows of buttons: `rows[i]` buttons in row i, named "r<row>c<column>", 200 x 80 apart.
class NavigationTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    engine::GameObject& host = engine::GameObject::Create("Navigation");
    EventController::Create(host);
    EventController::OnCancel([this] { ++cancels; });
  }
  void TearDown() override {
    UiFixture::TearDown();
  }
  engine::GameObject& Page(const std::string& name, std::vector<int> rows) {
    engine::GameObject& page = UiStyle::Stretched(container->transform(), name);
    for (size_t r = 0; r < rows.size(); ++r) {
      for (int c = 0; c < rows[r]; ++c) {
        std::string id = "r" + std::to_string(r) + "c" + std::to_string(c);
        buttons[name + id] = &UiStyle::Button(page.transform(), id, id, {180, 60},
                                              {-400.0f + 200.0f * static_cast<float>(c), 200.0f - 100.0f * static_cast<float>(r)});
      }
    }
    return page;
  }
  std::string Selected() const {
    engine::GameObject* s = EventController::Axis()->SelectedImage();
    return s != nullptr ? s->Name() : "none";
  }
  // Taps a key: down for one frame, then up.
  void Tap(KeyCode key) {
    keys.KeyDown(key);
    Frame();
    keys.KeyUp(key);
    Frame();
  }
  std::map<std::string, StyledButton*> buttons;
  int cancels = 0;
};

TEST_F(NavigationTest, ArrowsMoveAcrossTheGridAndStopAtItsEdges) {
  engine::GameObject& page = Page("P", {5, 5, 2});
  EventController::SwitchPage(&page);
  Frame();  // the scan runs at the end of the frame
  EXPECT_EQ(Selected(), "r0c0");
  EXPECT_TRUE(buttons["Pr0c0"]->FocusRingShown());
  struct Step {
    KeyCode key;
    const char* expected;
  };
  const Step steps[] = {
      {KeyCode::LeftArrow, "r0c0"},   // no wrap at the start of a row
      {KeyCode::UpArrow, "r0c0"},     // no row above
      {KeyCode::RightArrow, "r0c1"}, {KeyCode::RightArrow, "r0c2"}, {KeyCode::RightArrow, "r0c3"},
      {KeyCode::RightArrow, "r0c4"},
      {KeyCode::RightArrow, "r0c4"},  // no wrap at the end
      {KeyCode::DownArrow, "r1c4"},
      {KeyCode::DownArrow, "r2c1"},   // the last image of a shorter row
      {KeyCode::DownArrow, "r2c1"},
      {KeyCode::UpArrow, "r1c1"},
  };
  for (const Step& s : steps) {
    Tap(s.key);
    EXPECT_EQ(Selected(), s.expected) << engine::KeyCodeName(s.key);
  }
  // One focus ring at a time.
  int rings = 0;
  for (auto& [name, b] : buttons) rings += b->FocusRingShown() ? 1 : 0;
  EXPECT_EQ(rings, 1);
  EXPECT_TRUE(buttons["Pr1c1"]->FocusRingShown());
}

TEST_F(NavigationTest, SubmitClicksTheSelectionAndReturnRunsTheCancelAction) {
  engine::GameObject& page = Page("P", {2});
  int clicks = 0;
  buttons["Pr0c1"]->OnClick().AddListener([&] { ++clicks; });
  EventController::SwitchPage(&page);
  Frame();
  Tap(KeyCode::RightArrow);
  Tap(KeyCode::Return);
  EXPECT_EQ(clicks, 1);
  Tap(KeyCode::Escape);
  EXPECT_EQ(cancels, 1);
}

TEST_F(NavigationTest, AHeldDirectionRepeatsAfterADelayAndThenSteadily) {
  AxisInput::AxisController stick("Horizontal", false);
  constexpr float dt = 0.01f;
  std::vector<int> actedAt;  // in hundredths of a second
  for (int t = 0; t < 100; ++t) {
    if (stick.HasInput(1.0f, dt) != 0) actedAt.push_back(t);
  }
  // At once, after 0.4 s, then every 0.125 s.
  ASSERT_GE(actedAt.size(), 5u);
  EXPECT_EQ(actedAt[0], 0);
  EXPECT_NEAR(actedAt[1], 40, 1);
  EXPECT_NEAR(actedAt[2] - actedAt[1], 12.5, 1);
  EXPECT_NEAR(actedAt[3] - actedAt[2], 12.5, 1);
  // Releasing and pressing again acts at once; so does the opposite direction.
  EXPECT_EQ(stick.HasInput(0.0f, dt), 0);
  EXPECT_EQ(stick.HasInput(1.0f, dt), 1);
  EXPECT_EQ(stick.HasInput(-1.0f, dt), -1);
  // A stick pushed a quarter of the way does nothing; a button axis reacts to any value.
  AxisInput::AxisController soft("Horizontal", false);
  EXPECT_EQ(soft.HasInput(0.25f, dt), 0);
  AxisInput::AxisController button("Submit", true);
  EXPECT_EQ(button.HasInput(0.05f, dt), 1);
}

TEST_F(NavigationTest, HoldingAnArrowKeyMovesAgainThroughTheFrameLoop) {
  engine::GameObject& page = Page("P", {5});
  EventController::SwitchPage(&page);
  Frame();
  keys.KeyDown(KeyCode::RightArrow);
  for (int i = 0; i < 30; ++i) Frame(0.02f);  // 0.6 s held
  keys.KeyUp(KeyCode::RightArrow);
  Frame();
  // Once at once, once after 0.4 s, once more after 0.525 s.
  EXPECT_EQ(Selected(), "r0c3");
}

TEST_F(NavigationTest, ReturningToAPageRestoresItsSelection) {
  engine::GameObject& a = Page("A", {3, 3});
  engine::GameObject& b = Page("B", {2});
  EventController::SwitchPage(&a);
  Frame();
  Tap(KeyCode::DownArrow);
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Selected(), "r1c1");
  a.SetActive(false);
  EventController::SwitchPage(&b);
  Frame();
  EXPECT_EQ(Selected(), "r0c0");
  b.SetActive(false);
  a.SetActive(true);
  EventController::SwitchPage(&a);
  Frame();
  EXPECT_EQ(Selected(), "r1c1");
  EXPECT_EQ(&EventController::Axis()->SelectedImage()->transform().Parent()->gameObject(), &a);
}

TEST_F(NavigationTest, TwoRescansInOneFrameMakeOneScan) {
  engine::GameObject& page = Page("P", {2});
  EventController::SwitchPage(&page);
  EventController::UpdatePage();
  EventController::UpdatePage();
  EXPECT_TRUE(EventController::Axis()->ScanPending());
  Tap(KeyCode::RightArrow);  // ignored while the scan is pending (it was pressed in the scan's frame)
  EXPECT_EQ(EventController::Axis()->FinishedScans(), 1);
  EXPECT_FALSE(EventController::Axis()->ScanPending());
}

TEST_F(NavigationTest, LockedNavigationIgnoresPagesUntilUnlocked) {
  engine::GameObject& a = Page("A", {2});
  engine::GameObject& b = Page("B", {3});
  EventController::SwitchPage(&a);
  Frame();
  Tap(KeyCode::RightArrow);
  EventController::Lock();
  EventController::SwitchPage(&b);
  Frame();
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(Selected(), "r0c1");
  EXPECT_EQ(EventController::CurrentPage(), nullptr);
  EventController::Unlock(&b);
  Frame();
  EXPECT_EQ(EventController::CurrentPage(), &b);
  EXPECT_EQ(&EventController::Axis()->SelectedImage()->transform().Parent()->gameObject(), &b);
}

TEST_F(NavigationTest, DisabledTilesDropOutAndAnEmptyPageSwitchesNavigationOff) {
  engine::GameObject& page = UiStyle::Stretched(container->transform(), "Tiles");
  std::vector<Tile*> tiles;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& o = UiStyle::Card(page.transform(), "t" + std::to_string(i), {150, 150},
                                          {-200.0f + 200.0f * static_cast<float>(i), 0.0f});
    tiles.push_back(&o.AddComponent<Tile>());
  }
  tiles[1]->Disable();
  EventController::SwitchPage(&page);
  Frame();
  Tap(KeyCode::RightArrow);
  EXPECT_EQ(Selected(), "t2");
  tiles[0]->Disable();
  tiles[2]->Disable();
  EventController::UpdatePage();
  Frame();
  EXPECT_FALSE(EventController::Active());
  // Switching to a page with something on it brings navigation back.
  EventController::SwitchPage(&Page("P", {1}));
  Frame();
  EXPECT_TRUE(EventController::Active());
}

TEST_F(NavigationTest, TheMouseTakesTheFocusFromTheKeysAndArrowsContinueFromIt) {
  engine::GameObject& page = Page("P", {3});
  EventController::SwitchPage(&page);
  Frame();
  EXPECT_TRUE(buttons["Pr0c0"]->FocusRingShown());
  // The mouse arrives over the third button (canvas x = 0, y = 200).
  pointers.MoveMouse(Screen({0, 200}));
  Frame();
  EXPECT_FALSE(buttons["Pr0c0"]->FocusRingShown());
  EXPECT_TRUE(buttons["Pr0c2"]->FocusRingShown());
  EXPECT_EQ(Selected(), "r0c2");
  Tap(KeyCode::LeftArrow);
  EXPECT_EQ(Selected(), "r0c1");
  EXPECT_FALSE(buttons["Pr0c2"]->FocusRingShown());
  EXPECT_TRUE(buttons["Pr0c1"]->FocusRingShown());
  // The arrows hid the cursor; the mouse moving shows it again within 0.1 s.
  EXPECT_FALSE(CursorController::Visible());
  pointers.MoveMouse(Screen({0, 0}));
  keys.MoveMouse(Screen({0, 0}));
  for (int i = 0; i < 7; ++i) Frame(0.02f);
  EXPECT_TRUE(CursorController::Visible());
}

}  // namespace
}  // namespace vk::game

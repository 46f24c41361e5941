// The focus ring of the menus' text fields: one field shows it at a time, whether the keys or the mouse
// chose it, and a mouse resting under the cursor the keys have hidden lights nothing.

#include <gtest/gtest.h>

#include "engine/ui/input_field.h"
#include "game/menu/menu_style.h"
#include "game/ui/axis_input.h"
#include "game/ui/cursor_controller.h"
#include "game/ui/event_controller.h"
#include "tests/game/ui/ui_test_fixture.h"

namespace vk::game {
namespace {

class FieldFocusTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    engine::GameObject& host = engine::GameObject::Create("Navigation");
    EventController::Create(host);
    engine::GameObject& page = UiStyle::Stretched(container->transform(), "SignIn");
    email = &MenuStyle::Input(page.transform(), "Email", {600, 80}, {0, 100}, false);
    password = &MenuStyle::Input(page.transform(), "Password", {600, 80}, {0, -100}, true);
    EventController::SwitchPage(&page);
    Frame();  // the scan selects the first field at the end of the frame
    Frame();  // and its ring follows in the next
  }
  static bool Ring(const engine::InputField* field) {
    const FieldFocus* focus = field->gameObject().GetComponent<FieldFocus>();
    return focus != nullptr && focus->ring != nullptr && focus->ring->ActiveSelf();
  }
  std::string Selected() const {
    engine::GameObject* s = EventController::Axis()->SelectedImage();
    return s != nullptr ? s->Name() : "none";
  }
  engine::InputField* email = nullptr;
  engine::InputField* password = nullptr;
};

TEST_F(FieldFocusTest, TheKeysFieldKeepsTheOnlyRingWhileTheMouseRestsUnderAHiddenCursor) {
  ASSERT_EQ(Selected(), "Email");
  EXPECT_TRUE(Ring(email));
  EXPECT_FALSE(Ring(password));
  CursorController::Hide();
  pointers.MoveMouse(Screen({0, -100}));
  Frame();
  EXPECT_TRUE(Ring(email));
  EXPECT_FALSE(Ring(password));
  EXPECT_EQ(Selected(), "Email");
}

TEST_F(FieldFocusTest, TheMouseOverAFieldTakesTheRingFromTheKeysField) {
  CursorController::Show();
  pointers.MoveMouse(Screen({0, -100}));
  Frame();
  EXPECT_FALSE(Ring(email));
  EXPECT_TRUE(Ring(password));
  EXPECT_EQ(Selected(), "Password");
}

}  // namespace
}  // namespace vk::game

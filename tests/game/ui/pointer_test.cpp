#include <gtest/gtest.h>

#include "game/ui/pointers_controller.h"
#include "ui_test_fixture.h"

namespace vk::game {
namespace {

TEST(PointerAaaTest, ConversionsOnTheReferenceScreenAndElsewhere) {
  engine::Screen::SetSize(1920, 1080);
  Pointer::AAA centre({960, 540});
  EXPECT_EQ(centre.RawCanvas(), centre.Raw());
  EXPECT_EQ(centre.Canvas(), engine::Vector2(0, 0));
  EXPECT_EQ(centre.ViewportPoint(), engine::Vector2(0.5f, 0.5f));
  engine::Screen::SetSize(1280, 720);
  Pointer::AAA p({320, 720});
  EXPECT_EQ(p.RawCanvas(), engine::Vector2(480, 1080));
  EXPECT_EQ(p.Canvas(), engine::Vector2(-480, 540));
  EXPECT_TRUE(p.LeftHalf());
  EXPECT_TRUE(Pointer::AAA({640, 0}).RightHalf());
  engine::Screen::SetSize(1920, 1080);
}

TEST(PointerAaaTest, AScreenWithoutAPlausibleDensityCountsAs300Dpi) {
  engine::Screen::SetSize(1920, 1080);
  const float kDiagonal = std::sqrt(1920.0f * 1920.0f + 1080.0f * 1080.0f);
  struct Case {
    float dpi, inches;
  };
  for (Case c : {Case{0, kDiagonal / 300}, Case{40, kDiagonal / 300}, Case{2000, kDiagonal / 300}, Case{150, kDiagonal / 150}}) {
    PointersController::SetScreenDpi(c.dpi);
    MouseController controller(nullptr);
    EXPECT_FLOAT_EQ(PointersController::screenSize, c.inches) << c.dpi;
    EXPECT_FLOAT_EQ(PointersController::aspectRatio, 16.0f / 9.0f);
  }
  PointersController::SetScreenDpi(0);
  // Scaled: a drag across the whole height is screenSize long on any screen.
  EXPECT_FLOAT_EQ(Pointer::AAA({0, 1080}).Scaled().y, PointersController::screenSize);
}

// Records what the screen is told.
class DragScreen : public IMouseController {
 public:
  std::vector<std::string> calls;
  engine::Vector2 lastDelta;
  void OnLeftButtonDown(Pointer&) override { calls.push_back("down"); }
  void OnLeftButton(Pointer& p) override {
    calls.push_back("held");
    lastDelta = p.Delta().Raw();
  }
  void OnLeftButtonUp(Pointer& p) override { calls.push_back(p.IsStatic() ? "up static" : "up moved"); }
  void OnRightButtonDown(Pointer&) override { calls.push_back("right down"); }
  void OnRightButtonUp(Pointer&) override { calls.push_back("right up"); }
};

class DragTest : public testing::UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    UiStyle::Button(canvas->transform(), "Rotate", "Rotate", {200, 100}, {0, 0});
    controller = std::make_unique<MouseController>(&screen);
  }
  // A frame in which the mouse is at a canvas point (and a button went down or up), then the tick.
  void At(engine::Vector2 canvasPoint, int button = -1, bool down = false) {
    Frame();
    keys.MoveMouse(Screen(canvasPoint));
    if (button >= 0) keys.MouseButton(button, down);
    controller->Update();
  }
  DragScreen screen;
  std::unique_ptr<MouseController> controller;
};

TEST_F(DragTest, ADragThatStartsOnTheViewIsTheScreensEvenOverAButton) {
  At({-600, 0});
  At({-600, 0}, 0, true);
  At({-300, 0});
  At({0, 0});  // over the button now
  EXPECT_EQ(screen.lastDelta, engine::Vector2(300, 0));
  At({0, 0}, 0, false);
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"down", "held", "held", "up moved"}));
}

TEST_F(DragTest, APressThatStartsOnAButtonIsNeverReported) {
  At({0, 0});
  At({0, 0}, 0, true);
  At({-500, 0});
  At({-500, 0}, 0, false);
  EXPECT_TRUE(screen.calls.empty());
  // The next press on the view is reported again, and a click that does not move is static.
  At({-500, 0}, 0, true);
  At({-500, 0}, 0, false);
  At({-500, 0}, 1, true);
  At({-500, 0}, 1, false);
  EXPECT_EQ(screen.calls, (std::vector<std::string>{"down", "up static", "right down", "right up"}));
}

}  // namespace
}  // namespace vk::game

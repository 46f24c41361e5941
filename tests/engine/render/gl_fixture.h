#pragma once
// Real OpenGL for render tests: one private X server per test binary and a small hidden window per test.
// Pixel reads happen inside the frame, after drawing and before the swap.

#include <gtest/gtest.h>

#include <memory>

#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "engine/scene/runtime.h"
#include "tests/engine/render/virtual_display.h"

namespace vk::engine::testing {

class GlTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 320;
  static constexpr int kHeight = 180;

  static void SetUpTestSuite() { display_ = new VirtualDisplay(640, 480); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void SetUp() override {
    ASSERT_TRUE(display_->Ok()) << display_->Error();
    // Full resolution, per-pixel light and soft shadows: what a test sets up is drawn as it is.
    QualitySettings::SetLevel(QualitySettings::Count() - 1);
    Window::Settings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    settings.resizable = false;
    settings.vsync = false;
    settings.hidden = true;
    window = std::make_unique<Window>(settings);
    runtime.AddSystem(*window);
    window->AddDrawCallback([this] {
      if (capture) picture = ScreenCapture::ReadScreen(window->Width(), window->Height());
    });
  }

  void TearDown() override {
    if (window) runtime.RemoveSystem(*window);
    QualitySettings::SetLevel(QualitySettings::kDefaultLevel);
  }

  // Runs one frame and keeps what it drew.
  void Draw(float seconds = 0.02f) {
    capture = true;
    runtime.Frame(seconds);
    capture = false;
  }

  Color Pixel(int x, int y) const { return picture ? picture->GetPixel(x, y) : Color(-1, -1, -1, -1); }
  Color Pixel(Vector3 screen) const {
    return Pixel(static_cast<int>(screen.x), static_cast<int>(screen.y));
  }

  static inline VirtualDisplay* display_ = nullptr;
  RenderSettings::Scope look;  // each test draws from the default look and leaves it
  Runtime runtime;
  std::unique_ptr<Window> window;
  std::shared_ptr<Texture> picture;
  bool capture = false;
};

// Channels within `tolerance` (0..1) of each other; alpha is ignored.
inline ::testing::AssertionResult Near(Color actual, Color expected, float tolerance = 3.0f / 255.0f) {
  float d = std::max({std::fabs(actual.r - expected.r), std::fabs(actual.g - expected.g),
                      std::fabs(actual.b - expected.b)});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "colour (" << actual.r << ", " << actual.g << ", " << actual.b
                                       << ") is not near (" << expected.r << ", " << expected.g << ", "
                                       << expected.b << ")";
}

}  // namespace vk::engine::testing

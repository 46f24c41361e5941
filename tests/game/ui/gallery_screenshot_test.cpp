// `vellimorsk ui-gallery --pose` in a window under a virtual display with Mesa's software renderer: the
// picture must show the game's look where the same screen, built without a window, places its pieces:
// the menu panel with a focused and a disabled button, dimmed behind the blocker, the toast above it and
// the loading window at 42 %.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_gallery.h"
#include "tests/engine/platform/run_program.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

using engine::Color;
using engine::Vector2;

using engine::testing::RunProgram;

float Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class GalleryScreenshotTest : public testing::WiredApp {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  static void SetUpTestSuite() {
    const char* binary = std::getenv("VK_BINARY_DIR");
    if (binary == nullptr) return;
    folder_ = new engine::testing::TempFolder();
    std::string file = (folder_->Path() / "gallery.png").string();
    std::string script = (folder_->Path() / "quit.jsonl").string();
    std::ofstream(script) << "{\"frame\": 22, \"quit\": true}\n";
    int status = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", std::string(binary) + "/vellimorsk",
                             "ui-gallery", "--pose", "--screenshot-at", "20:" + file, "--script", script});
    if (status == 0 && std::filesystem::exists(file)) picture_ = engine::Texture::LoadFromFile(file);
  }
  static void TearDownTestSuite() {
    picture_.reset();
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override {
    WiredApp::SetUp();
    ASSERT_NE(std::getenv("VK_BINARY_DIR"), nullptr) << "run through ctest";
    ASSERT_NE(picture_, nullptr) << "the gallery wrote no picture";
    ASSERT_EQ(picture_->Width(), kWidth);
    ASSERT_EQ(picture_->Height(), kHeight);
    // The same screen without a window tells where everything is on a 1280 x 720 screen.
    engine::Screen::SetSize(kWidth, kHeight);
    UiGallery::Build(true);
    for (int i = 0; i < 5; ++i) runtime.Frame(1.0f / 60.0f);
    engine::Canvas::ForceUpdateCanvases();
  }
  void TearDown() override {
    engine::Screen::SetSize(1920, 1080);
    WiredApp::TearDown();
  }

  // The screen rectangle (pixels) of an element, grown by `grow` canvas units on each side.
  engine::Rect ScreenRect(const std::string& path, float grow = 0.0f) {
    engine::GameObject* o = engine::GameObject::Find(path);
    EXPECT_NE(o, nullptr) << path;
    if (o == nullptr) return {};
    engine::Vector3 c[4];
    o->GetComponent<engine::RectTransform>()->GetCanvasCorners(c);
    engine::Canvas* canvas = o->GetComponentInParent<engine::Canvas>();
    Vector2 a = canvas->CanvasToScreen({c[0].x - grow, c[0].y - grow});
    Vector2 b = canvas->CanvasToScreen({c[2].x + grow, c[2].y + grow});
    return engine::Rect::MinMax(a.x, a.y, b.x, b.y);
  }
  Color Pixel(Vector2 p) const { return picture_->GetPixel(static_cast<int>(p.x), static_cast<int>(p.y)); }
  float MaxLuminance(const engine::Rect& r) const {
    float best = 0.0f;
    for (int y = static_cast<int>(r.yMin()); y < static_cast<int>(r.yMax()); ++y) {
      for (int x = static_cast<int>(r.xMin()); x < static_cast<int>(r.xMax()); ++x) {
        best = std::max(best, Luminance(picture_->GetPixel(x, y)));
      }
    }
    return best;
  }

  engine::Runtime runtime;
  static inline engine::testing::TempFolder* folder_ = nullptr;
  static inline std::shared_ptr<engine::Texture> picture_;
};

constexpr const char* kMenu = "UiGalleryUI/Windows/Main/Menu";

TEST_F(GalleryScreenshotTest, TheFocusedButtonWearsItsRing) {
  engine::Rect body = ScreenRect(std::string(kMenu) + "/Campaign");
  float midY = body.Center().y;
  // 5 units out from the left edge lies on the ring, 30 units out on the panel.
  float unit = static_cast<float>(kHeight) / 1080.0f;
  Color ring = Pixel({body.xMin() - 5.0f * unit, midY});
  Color panel = Pixel({body.xMin() - 30.0f * unit, midY});
  EXPECT_GT(Luminance(ring), Luminance(panel) + 0.15f);
  // An unfocused button has none.
  engine::Rect other = ScreenRect(std::string(kMenu) + "/Options");
  EXPECT_LT(std::abs(Luminance(Pixel({other.xMin() - 5.0f * unit, other.Center().y})) - Luminance(panel)), 0.05f);
}

TEST_F(GalleryScreenshotTest, TheDisabledButtonIsGreyedOut) {
  float disabled = MaxLuminance(ScreenRect(std::string(kMenu) + "/Garage/Label"));
  float enabled = MaxLuminance(ScreenRect(std::string(kMenu) + "/Options/Label"));
  EXPECT_LT(disabled, enabled - 0.1f);
  EXPECT_GT(disabled, 0.05f);  // still readable
}

TEST_F(GalleryScreenshotTest, TheBlockerDimsTheScreenButNotTheToastOrThePopup) {
  // The title is white text behind the cover.
  EXPECT_LT(MaxLuminance(ScreenRect("UiGalleryUI/Windows/Main/GameTitle")), 0.6f);
  // The toast's text is drawn above the cover at full brightness.
  EXPECT_GT(MaxLuminance(ScreenRect("UiGalleryUIToasts/Toast/Pill/Text")), 0.8f);
  // The loading window's text too.
  EXPECT_GT(MaxLuminance(ScreenRect("UiGalleryUI/Blocker/LoadingWindow/Panel/Text")), 0.8f);
}

TEST_F(GalleryScreenshotTest, TheLoadingBarIsFilledToItsProgress) {
  engine::Rect bar = ScreenRect("UiGalleryUI/Blocker/LoadingWindow/Panel/Progress");
  Color filled = Pixel({bar.xMin() + bar.width * 0.2f, bar.Center().y});
  Color empty = Pixel({bar.xMin() + bar.width * 0.8f, bar.Center().y});
  EXPECT_GT(filled.r, 0.75f);
  EXPECT_GT(filled.r, filled.b + 0.4f);  // the accent orange
  EXPECT_LT(empty.r, 0.4f);
  // The panel around it is the window colour: dark blue-slate.
  engine::Rect panel = ScreenRect("UiGalleryUI/Blocker/LoadingWindow/Panel");
  Color body = Pixel({panel.xMin() + 20.0f, panel.Center().y});
  EXPECT_LT(Luminance(body), 0.2f);
  EXPECT_GT(body.b, body.r);
}

}  // namespace
}  // namespace vk::game

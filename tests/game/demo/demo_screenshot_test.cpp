// `vellimorsk demo --screenshot` under a virtual display with Mesa's software renderer: the picture must
// show what the scene draws where the scene's own camera and canvas say it is.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/demo/demo_scene.h"
#include "tests/engine/platform/temp_folder.h"

namespace vk::game {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

// Runs a program and returns its exit status (-1 when it could not run or was killed).
int RunProgram(const std::vector<std::string>& args) {
  pid_t pid = ::fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  if (pid < 0) return -1;
  int status = 0;
  if (::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

::testing::AssertionResult Near(Color actual, Color expected, float tolerance) {
  float d = std::max({std::fabs(actual.r - expected.r), std::fabs(actual.g - expected.g), std::fabs(actual.b - expected.b)});
  if (d <= tolerance) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.r << ", " << actual.g << ", " << actual.b << ") is not near ("
                                       << expected.r << ", " << expected.g << ", " << expected.b << ")";
}

// The first point where a ray meets the land, marching in 0.25 m steps; false when it leaves the land.
bool HitLand(const engine::Ray& ray, float& distance) {
  for (float t = 0.5f; t < 600.0f; t += 0.25f) {
    Vector3 p = ray.GetPoint(t);
    if (p.z > 355.0f || std::fabs(p.x) > 195.0f) return false;  // past the land's edge
    if (p.y <= DemoScene::TerrainHeight(p.x, p.z)) {
      distance = t;
      return true;
    }
  }
  return false;
}

class DemoScreenshotTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  static void SetUpTestSuite() {
    const char* binary = std::getenv("VK_BINARY_DIR");
    ASSERT_NE(binary, nullptr) << "run through ctest";
    folder_ = new engine::testing::TempFolder();
    std::string file = (folder_->Path() / "demo.png").string();
    int status = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", std::string(binary) + "/vellimorsk", "demo",
                      "--screenshot", file, "--frames", "60"});
    ASSERT_EQ(status, 0) << "the demo failed to write its picture";
    picture_ = new std::shared_ptr<engine::Texture>(engine::Texture::LoadFromFile(file));
  }
  static void TearDownTestSuite() {
    delete picture_;
    picture_ = nullptr;
    delete folder_;
    folder_ = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(picture_, nullptr);
    ASSERT_EQ((*picture_)->Width(), kWidth);
    ASSERT_EQ((*picture_)->Height(), kHeight);
    // The same scene without a window tells where things are on a 1280 x 720 screen.
    engine::Screen::SetSize(kWidth, kHeight);
    scene = DemoScene::Build();
  }
  void TearDown() override { engine::Screen::SetSize(1920, 1080); }

  Color Pixel(int x, int y) const { return (*picture_)->GetPixel(x, y); }

  static inline engine::testing::TempFolder* folder_ = nullptr;
  static inline std::shared_ptr<engine::Texture>* picture_ = nullptr;
  engine::Runtime runtime;
  DemoScene::Objects scene;
};

TEST_F(DemoScreenshotTest, TheTopOfThePictureIsSky) {
  for (int x : {500, 640, 780}) {
    engine::Ray ray = scene.camera->ScreenPointToRay({x + 0.5f, kHeight - 5 + 0.5f});
    float unused = 0;
    ASSERT_FALSE(HitLand(ray, unused)) << "the view above must be open sky at x " << x;
    EXPECT_TRUE(Near(Pixel(x, kHeight - 5), engine::SkyShading::Evaluate(DemoScene::Sky(), ray.direction), 4.0f / 255.0f))
        << "x " << x;
  }
}

TEST_F(DemoScreenshotTest, DistantLandIsHiddenInFog) {
  // Up the middle of the picture, the pass far ahead is beyond the fog's end. Take rows whose rays climb
  // enough that the sky there would look different from the fog, so only fogged land explains the colour.
  int checked = 0;
  for (int y = kHeight / 2; y < kHeight; y += 4) {
    engine::Ray ray = scene.camera->ScreenPointToRay({640.5f, y + 0.5f});
    float distance = 0;
    if (!HitLand(ray, distance)) continue;
    float depth = scene.camera->WorldToViewportPoint(ray.GetPoint(distance)).z;
    Color sky = engine::SkyShading::Evaluate(DemoScene::Sky(), ray.direction);
    if (depth < DemoScene::kFogEnd + 20.0f || std::fabs(sky.r - DemoScene::kFogColor.r) < 12.0f / 255.0f) continue;
    // Stay clear of the land's outline, where the drawn mesh and the height formula part by a pixel.
    engine::Ray above = scene.camera->ScreenPointToRay({640.5f, y + 4.5f});
    float d2 = 0;
    if (!HitLand(above, d2)) continue;
    EXPECT_TRUE(Near(Pixel(640, y), DemoScene::kFogColor, 3.0f / 255.0f)) << "row " << y << ", land at " << depth << " m";
    ++checked;
  }
  EXPECT_GE(checked, 3) << "the scene must show fogged land against the sky";
}

TEST_F(DemoScreenshotTest, TheLampPostGlowsRedWhereItIsProjected) {
  Vector3 at = scene.camera->WorldToScreenPoint(DemoScene::kLampPosition);
  ASSERT_GT(at.z, 0.0f);
  ASSERT_LT(at.z, DemoScene::kFogStart) << "near enough to be free of fog";
  Color c = Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_GT(c.r, 0.85f);
  EXPECT_LT(c.g, 0.4f);
  EXPECT_LT(c.b, 0.35f);
  // Its width on screen: a post 0.8 m wide at this distance, left and right of it the land.
  Vector3 side = scene.camera->WorldToScreenPoint(DemoScene::kLampPosition + Vector3(1.2f, 0, 0));
  EXPECT_LT(Pixel(static_cast<int>(side.x), static_cast<int>(side.y)).r, 0.6f);
}

TEST_F(DemoScreenshotTest, TheButtonIsDrawnAtItsCanvasPlace) {
  engine::Canvas::ForceUpdateCanvases();
  Vector3 corners[4];
  scene.button->gameObject().GetComponent<engine::RectTransform>()->GetCanvasCorners(corners);
  // Inside the button, left of its label.
  Vector2 inside(corners[0].x + 15.0f, (corners[0].y + corners[1].y) * 0.5f);
  Vector2 p = scene.canvas->CanvasToScreen(inside);
  EXPECT_TRUE(Near(Pixel(static_cast<int>(p.x), static_cast<int>(p.y)), DemoScene::kButtonColor, 3.0f / 255.0f));
  Vector2 outside = scene.canvas->CanvasToScreen({corners[0].x - 15.0f, inside.y});
  EXPECT_FALSE(Near(Pixel(static_cast<int>(outside.x), static_cast<int>(outside.y)), DemoScene::kButtonColor, 0.1f));
}

}  // namespace
}  // namespace vk::game

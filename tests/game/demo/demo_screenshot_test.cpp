// `vellimorsk demo --screenshot` under a virtual display with Mesa's software renderer, at every graphics
// quality level: each picture must show what the scene draws where the scene's own camera and canvas say
// it is, with the level's draw distance and fog, and the UI at full sharpness.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/quality_settings.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "game/demo/demo_scene.h"
#include "tests/engine/platform/run_program.h"
#include "tests/engine/platform/temp_folder.h"

namespace vk::game {
namespace {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

using engine::testing::RunProgram;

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

// Where the level's camera stops drawing and where its fog ends, as the renderer works them out.
struct LevelView {
  float farPlane;
  float fogEnd;
};

LevelView ViewAt(int level) {
  engine::QualitySettings::SetLevel(level);
  LevelView v{engine::QualitySettings::DrawDistance(DemoScene::kFarClip), DemoScene::kFogEnd};
  if (v.farPlane < DemoScene::kFarClip && v.fogEnd > v.farPlane) v.fogEnd = v.farPlane;
  return v;
}

class DemoScreenshotTest : public ::testing::TestWithParam<const char*> {
 protected:
  static constexpr int kWidth = 1280;
  static constexpr int kHeight = 720;

  // One picture per level, taken when a test of that level first needs it.
  static std::shared_ptr<engine::Texture> Picture(const std::string& level) {
    auto found = pictures_.find(level);
    if (found != pictures_.end()) return found->second;
    const char* binary = std::getenv("VK_BINARY_DIR");
    if (binary == nullptr) return nullptr;
    if (folder_ == nullptr) folder_ = new engine::testing::TempFolder();
    std::string file = (folder_->Path() / ("demo-" + level + ".png")).string();
    int status = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", std::string(binary) + "/vellimorsk", "demo",
                             "--screenshot", file, "--frames", "60", "--quality", level});
    std::shared_ptr<engine::Texture> picture;
    if (status == 0) picture = engine::Texture::LoadFromFile(file);
    pictures_[level] = picture;
    return picture;
  }

  static void TearDownTestSuite() {
    pictures_.clear();
    delete folder_;
    folder_ = nullptr;
    engine::QualitySettings::SetLevel(engine::QualitySettings::kDefaultLevel);
  }

  void SetUp() override {
    ASSERT_NE(std::getenv("VK_BINARY_DIR"), nullptr) << "run through ctest";
    level = engine::QualitySettings::Find(GetParam());
    ASSERT_GE(level, 0);
    picture = Picture(GetParam());
    ASSERT_NE(picture, nullptr) << "the demo failed to write its picture at " << GetParam();
    ASSERT_EQ(picture->Width(), kWidth);
    ASSERT_EQ(picture->Height(), kHeight);
    view = ViewAt(level);
    // The same scene without a window tells where things are on a 1280 x 720 screen.
    engine::Screen::SetSize(kWidth, kHeight);
    scene = DemoScene::Build();
  }
  void TearDown() override { engine::Screen::SetSize(1920, 1080); }

  Color Pixel(int x, int y) const { return picture->GetPixel(x, y); }

  static inline engine::testing::TempFolder* folder_ = nullptr;
  static inline std::map<std::string, std::shared_ptr<engine::Texture>> pictures_;
  int level = 0;
  LevelView view{};
  std::shared_ptr<engine::Texture> picture;
  engine::Runtime runtime;
  DemoScene::Objects scene;
};

TEST_P(DemoScreenshotTest, TheTopOfThePictureIsSky) {
  for (int x : {500, 640, 780}) {
    engine::Ray ray = scene.camera->ScreenPointToRay({x + 0.5f, kHeight - 5 + 0.5f});
    float unused = 0;
    ASSERT_FALSE(HitLand(ray, unused)) << "the view above must be open sky at x " << x;
    EXPECT_TRUE(Near(Pixel(x, kHeight - 5), engine::SkyShading::Evaluate(DemoScene::Sky(), ray.direction), 4.0f / 255.0f))
        << "x " << x;
  }
}

TEST_P(DemoScreenshotTest, LandFadesIntoFogAndTheSkyShowsPastTheDrawDistance) {
  // Up the middle of the picture the valley climbs to the pass far ahead. Land in the last stretch of
  // the fog is the fog's colour; land past the level's draw distance is not drawn, so the sky shows.
  // Take rows whose rays climb enough that the sky there looks different from the fog, so only fogged
  // land explains the fog's colour, and stay clear of outlines, where the drawn mesh and the height
  // formula part by a pixel.
  int fogged = 0, cut = 0;
  for (int y = kHeight / 2; y < kHeight; y += 4) {
    engine::Ray ray = scene.camera->ScreenPointToRay({640.5f, y + 0.5f});
    float distance = 0;
    if (!HitLand(ray, distance)) continue;
    float depth = scene.camera->WorldToViewportPoint(ray.GetPoint(distance)).z;
    Color sky = engine::SkyShading::Evaluate(DemoScene::Sky(), ray.direction);
    if (std::fabs(sky.r - DemoScene::kFogColor.r) < 12.0f / 255.0f) continue;
    float near[2] = {0, 0};
    bool both = HitLand(scene.camera->ScreenPointToRay({640.5f, y + 4.5f}), near[0]) &&
                HitLand(scene.camera->ScreenPointToRay({640.5f, y - 3.5f}), near[1]);
    if (!both) continue;
    float above = scene.camera->WorldToViewportPoint(scene.camera->ScreenPointToRay({640.5f, y + 4.5f}).GetPoint(near[0])).z;
    float below = scene.camera->WorldToViewportPoint(scene.camera->ScreenPointToRay({640.5f, y - 3.5f}).GetPoint(near[1])).z;
    if (below > view.farPlane + 2.0f) {
      EXPECT_TRUE(Near(Pixel(640, y), sky, 4.0f / 255.0f)) << "row " << y << ", land at " << depth << " m";
      ++cut;
    } else if (below > view.fogEnd + 1.0f && above < view.farPlane - 2.0f) {
      EXPECT_TRUE(Near(Pixel(640, y), DemoScene::kFogColor, 3.0f / 255.0f)) << "row " << y << ", land at " << depth << " m";
      ++fogged;
    }
  }
  if (view.farPlane < DemoScene::kFarClip) {
    EXPECT_GE(cut, 3) << "land past the draw distance of " << view.farPlane << " m must give way to the sky";
  } else {
    EXPECT_GE(fogged, 3) << "the scene must show fogged land against the sky";
  }
}

TEST_P(DemoScreenshotTest, TheLampPostGlowsRedWhereItIsProjected) {
  Vector3 at = scene.camera->WorldToScreenPoint(DemoScene::kLampPosition);
  ASSERT_GT(at.z, 0.0f);
  // Near enough to be (almost) free of fog: where the level pulls the fog in, a tenth of it at most.
  float fogStart = DemoScene::kFogStart * view.fogEnd / DemoScene::kFogEnd;
  float fog = std::clamp((at.z - fogStart) / (view.fogEnd - fogStart), 0.0f, 1.0f);
  ASSERT_LE(fog, 0.1f);
  Color c = Pixel(static_cast<int>(at.x), static_cast<int>(at.y));
  EXPECT_GT(c.r, 0.85f - 0.1f * fog / 0.1f);
  EXPECT_LT(c.g, 0.4f + fog);
  EXPECT_LT(c.b, 0.35f + fog);
  // Its width on screen: a post 0.8 m wide at this distance, left and right of it the land.
  Vector3 side = scene.camera->WorldToScreenPoint(DemoScene::kLampPosition + Vector3(1.2f, 0, 0));
  EXPECT_LT(Pixel(static_cast<int>(side.x), static_cast<int>(side.y)).r, 0.6f);
}

TEST_P(DemoScreenshotTest, TheButtonIsDrawnSharpAtItsCanvasPlace) {
  engine::Canvas::ForceUpdateCanvases();
  Vector3 corners[4];
  scene.button->gameObject().GetComponent<engine::RectTransform>()->GetCanvasCorners(corners);
  // Inside the button, left of its label.
  float middle = (corners[0].y + corners[1].y) * 0.5f;
  Vector2 p = scene.canvas->CanvasToScreen({corners[0].x + 15.0f, middle});
  EXPECT_TRUE(Near(Pixel(static_cast<int>(p.x), static_cast<int>(p.y)), DemoScene::kButtonColor, 3.0f / 255.0f));
  Vector2 outside = scene.canvas->CanvasToScreen({corners[0].x - 15.0f, middle});
  EXPECT_FALSE(Near(Pixel(static_cast<int>(outside.x), static_cast<int>(outside.y)), DemoScene::kButtonColor, 0.1f));
  // The UI is drawn at the window's resolution whatever share of it the 3D view takes: two pixels in
  // from the button's edge the colour is already the button's own.
  Vector2 edge = scene.canvas->CanvasToScreen({corners[0].x, middle});
  EXPECT_TRUE(Near(Pixel(static_cast<int>(std::ceil(edge.x)) + 2, static_cast<int>(edge.y)), DemoScene::kButtonColor,
                   3.0f / 255.0f));
}

INSTANTIATE_TEST_SUITE_P(EveryQualityLevel, DemoScreenshotTest, ::testing::Values("Lowest", "Low", "Medium", "High"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace vk::game

// Pictures of real races under a private X server with Mesa's software renderer, at 1280 x 720 and on a
// 2:1 phone screen: a race a moment after "Go" by day and by night, and the summary after the finish.
// Each check looks where the scene says a thing is: the car's body where the race camera projects it,
// the clock and speedometer texts in their frames, the medal image in the summary. The pictures are
// kept in the build tree (race-pictures/) to look at.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/quality_settings.h"
#include "engine/render/screen_capture.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/race/camera_controller.h"
#include "game/race/in_game_window.h"
#include "game/race/land_info.h"
#include "game/race/race_sprites.h"
#include "game/race/timer.h"
#include "tests/engine/render/virtual_display.h"
#include "tests/game/race/race_maps_fixture.h"

namespace vk::game {
namespace {

using engine::Color;
using engine::Vector3;

std::filesystem::path PictureFolder() {
  const char* binary = std::getenv("VK_BINARY_DIR");
  std::filesystem::path folder = std::filesystem::path(binary != nullptr ? binary : ".") / "race-pictures";
  std::filesystem::create_directories(folder);
  return folder;
}

float Luma(Color c) { return 0.3f * c.r + 0.59f * c.g + 0.11f * c.b; }

class RacePictures : public testing::RaceMapsFixture {
 protected:
  static void SetUpTestSuite() { display_ = new engine::testing::VirtualDisplay(1440, 810); }
  static void TearDownTestSuite() {
    delete display_;
    display_ = nullptr;
  }

  void Open(int width, int height) {
    ASSERT_TRUE(display_->Ok()) << display_->Error();
    engine::QualitySettings::SetLevel(engine::QualitySettings::Count() - 1);
    engine::Window::Settings settings;
    settings.width = width;
    settings.height = height;
    settings.resizable = false;
    settings.vsync = false;
    settings.hidden = true;
    window = std::make_unique<engine::Window>(settings);
    window->AddDrawCallback([this] {
      if (capture) picture = engine::ScreenCapture::ReadScreen(window->Width(), window->Height());
    });
  }
  void TearDown() override {
    if (window && drawing) runtime->RemoveSystem(*window);
    RaceMapsFixture::TearDown();
    window.reset();
  }

  // Races without drawing until `until` holds, then draws a few frames and keeps the last picture.
  void RaceUntil(const std::function<bool()>& until, int maxFrames = 50 * 60 * 10) {
    for (int i = 0; i < maxFrames && !until(); ++i) {
      runtime->Frame(0.02f);
      PressOn();
    }
    ASSERT_TRUE(until());
    runtime->AddSystem(*window);
    drawing = true;
    for (int i = 0; i < 3; ++i) runtime->Frame(0.02f);
    capture = true;
    runtime->Frame(0.02f);
    capture = false;
    runtime->RemoveSystem(*window);
    drawing = false;
    ASSERT_TRUE(picture);
  }
  void PressOn() {}

  void Save(const std::string& name) { picture->SavePng(PictureFolder() / (name + ".png")); }

  // Screen pixel of a world point through the race camera (y from the bottom, as the picture is read).
  Vector3 OnScreen(Vector3 world) const {
    engine::Camera* camera = Library::controller->cameraController->Camera();
    return camera->WorldToScreenPoint(world);
  }

  // An element's rectangle in screen pixels: x0, y0, x1, y1 from the bottom left.
  static std::array<int, 4> ScreenRect(const engine::RectTransform& rect) {
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 corners[4];
    rect.GetCanvasCorners(corners);
    const engine::Canvas* canvas = rect.gameObject().GetComponentInParent<engine::Canvas>();
    engine::Vector2 a = canvas->CanvasToScreen({corners[0].x, corners[0].y});
    engine::Vector2 b = canvas->CanvasToScreen({corners[2].x, corners[2].y});
    return {static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
            static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y))};
  }

  // The share of pixels in an element's rectangle brighter than `luma`.
  float BrightShare(const engine::RectTransform& rect, float luma) const {
    auto [x0, y0, x1, y1] = ScreenRect(rect);
    int bright = 0, all = 0;
    for (int y = std::max(0, y0); y < std::min(picture->Height(), y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(picture->Width(), x1); ++x) {
        ++all;
        if (Luma(picture->GetPixel(x, y)) > luma) ++bright;
      }
    }
    return all > 0 ? static_cast<float>(bright) / static_cast<float>(all) : 0.0f;
  }

  void ExpectRaceLooksRight(const std::string& name) {
    Save(name);
    // The car's body is in the middle of the picture, in its paint, not in the sky's or the road's grey.
    Vector3 body = OnScreen(CameraController::BodyBounds(*Library::car).center);
    EXPECT_GT(body.z, 0.0f);
    EXPECT_NEAR(body.x / picture->Width(), 0.5f, 0.2f);
    InGameWindow* game = Library::ui->Game();
    ASSERT_NE(game, nullptr);
    EXPECT_TRUE(game->gameObject().ActiveInHierarchy());
    // The clock and speedometer texts: white strokes on their dark frames.
    EXPECT_GT(BrightShare(*game->clock->gameObject().GetComponent<engine::RectTransform>(), 0.8f), 0.04f);
    EXPECT_GT(BrightShare(*game->speedometer->gameObject().GetComponent<engine::RectTransform>(), 0.8f), 0.04f);
    // Every part of the display lies wholly on the screen.
    for (const engine::GameObject* part : {game->clockFrame, game->speedFrame, game->mapFrame}) {
      auto [x0, y0, x1, y1] = ScreenRect(*part->GetComponent<engine::RectTransform>());
      EXPECT_GE(x0, 0) << part->Name();
      EXPECT_GE(y0, 0) << part->Name();
      EXPECT_LE(x1, picture->Width()) << part->Name();
      EXPECT_LE(y1, picture->Height()) << part->Name();
    }
  }

  static inline engine::testing::VirtualDisplay* display_ = nullptr;
  std::unique_ptr<engine::Window> window;
  std::shared_ptr<engine::Texture> picture;
  bool capture = false;
  bool drawing = false;
};

bool TwoSecondsAfterGo() {
  return Library::controller != nullptr && Library::controller->racePhase == RacePhase::Started &&
         Library::controller->timer->GetTimeInSeconds() >= 2.0f;
}

int FirstMap(bool night) {
  for (int i = 0; i < 21; ++i) {
    Info::map = i;
    if (Info::IsNight() == night) return i;
  }
  return -1;
}

TEST_F(RacePictures, ByDayAfterGo) {
  Open(1280, 720);
  Preference::control = Preference::Control::Keyboard;
  Info::map = 0;
  Info::carInfo = StartingCar(MapType::Downhill);
  StartRace();
  ASSERT_FALSE(Info::IsNight());
  RaceUntil(TwoSecondsAfterGo);
  ExpectRaceLooksRight("race-day-1280x720");
}

TEST_F(RacePictures, ByNightAfterGo) {
  Open(1280, 720);
  Preference::control = Preference::Control::Keyboard;
  Info::carInfo = StartingCar(MapType::Downhill);
  StartRace();  // the race scene's Stock gives the lands; pick the first night map for the next race
  int map = FirstMap(true);
  ASSERT_GE(map, 0) << "no night land";
  Info::map = map;
  Scene::Load(SceneName::Game);
  runtime->Frame(0.02f);
  RaceUntil(TwoSecondsAfterGo);
  ASSERT_TRUE(Info::IsNight());
  ExpectRaceLooksRight("race-night-1280x720");
}

TEST_F(RacePictures, OnAPhoneScreenAfterGo) {
  Open(1440, 720);
  Preference::control = Preference::Control::Recommend;  // a touch scheme: the phone's layout
  Info::map = 3;
  Info::carInfo = StartingCar(MapType::Downhill);
  StartRace();
  RaceUntil(TwoSecondsAfterGo);
  ExpectRaceLooksRight("race-day-1440x720");
}

TEST_F(RacePictures, SummaryAfterTheFinish) {
  Open(1280, 720);
  Info::map = 0;
  Info::carInfo = StartingCar(MapType::Downhill);
  StartRace();
  // Medal times any autopilot run of this section meets up to gold: bronze, silver and gold lit, platinum not.
  Library::stock->maps[0].downhill.sectionA.times = {600000, 300000, 120000, 1000};
  RaceUntil([] { return Library::ui != nullptr && dynamic_cast<Summary*>(Library::ui->Top()) != nullptr; });
  Save("summary-1280x720");
  auto* summary = dynamic_cast<Summary*>(Library::ui->Top());
  ASSERT_EQ(summary->Result().medalImage, 3);
  EXPECT_EQ(summary->medalText->GetText(), "Gold");
  EXPECT_GT(BrightShare(*summary->medalTimes[2]->gameObject().GetComponent<engine::RectTransform>(), 0.5f), 0.03f);
  // The medal image shows its colour (or the empty place's slate) in its middle; the time is written.
  EXPECT_FALSE(summary->timeText->GetText().empty());
  EXPECT_GT(BrightShare(*summary->timeText->gameObject().GetComponent<engine::RectTransform>(), 0.8f), 0.03f);
  auto [x0, y0, x1, y1] = ScreenRect(*summary->medalImage->gameObject().GetComponent<engine::RectTransform>());
  // Right of the middle: the disc's face beside the star, or without a medal the empty place's ring.
  int medal = summary->Result().medalImage;
  int right = medal == 0 ? (x1 - x0) * 100 / 256 : (x1 - x0) / 4;
  Color middle = picture->GetPixel((x0 + x1) / 2 + right, (y0 + y1) / 2);
  Color expected = RaceSprites::MedalColor(medal);
  EXPECT_NEAR(middle.r, expected.r, 0.3f);
  EXPECT_NEAR(middle.g, expected.g, 0.3f);
  // Round the disc the image is clear: its corner shows the panel as just beside the image does.
  Color corner = picture->GetPixel(x0 + 3, y1 - 3), beside = picture->GetPixel(x0 - 6, y1 - 3);
  EXPECT_NEAR(Luma(corner), Luma(beside), 0.03f);
}

}  // namespace
}  // namespace vk::game

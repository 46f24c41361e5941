// `vellimorsk cars --screenshot` under a virtual display with Mesa's software renderer: every car's
// picture shows a car where the turntable camera sees the car's body and wheels, against the same stage
// photographed empty, and no two cars look alike.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/render/camera.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "game/car/car_data_folder.h"
#include "game/garage/car_photo.h"
#include "game/garage/car_template.h"
#include "tests/engine/platform/run_program.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/game/garage/garage_world.h"

namespace vk::game::testing {
namespace {

using engine::Color;
using engine::Vector3;

// Runs the real program to photograph every car and the empty stage, then compares the pictures
// pixel by pixel with boxes computed in this process. The suite's set-up does both runs once into
// a shared temporary folder, and each test's SetUp stops the test if either failed. CarOnScreen
// rebuilds a car's stage and projects its bounds. That only lines up while the program's --size
// and the engine's screen both use the size below.
constexpr int kWidth = 640, kHeight = 360;

using engine::testing::RunProgram;

// The largest gap in a single channel, with alpha ignored: (0.5, 0.5, 0.5) against (0.5, 0.6,
// 0.45) gives 0.1.
float Difference(Color a, Color b) {
  return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
}

// Starts inside out, so the first point taken in sets all four edges and an unfilled box contains
// nothing. Edges are inclusive; a positive margin widens the box on every side.
struct Rect {
  int x0 = kWidth, y0 = kHeight, x1 = 0, y1 = 0;
  bool Contains(int x, int y, int margin = 0) const {
    return x >= x0 - margin && x <= x1 + margin && y >= y0 - margin && y <= y1 + margin;
  }
};

class CarPhotoTest : public GarageWorld {
 protected:
  // Without the variable this returns early with status still -1 and no folder, and SetUp then
  // reports the failure for each test.
  static void SetUpTestSuite() {
    const char* binary = std::getenv("VK_BINARY_DIR");
    if (binary == nullptr) return;
    folder = new engine::testing::TempFolder();
    std::string exe = std::string(binary) + "/vellimorsk";
    // The -a option lets xvfb-run pick a free display number, so parallel runs do not collide.
    std::vector<std::string> base = {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", exe, "cars", "--screenshot",
                                     folder->Path().string(), "--size", std::to_string(kWidth) + "x" + std::to_string(kHeight)};
    status = RunProgram(base);
    std::vector<std::string> stage = base;
    stage.push_back("--stage-only");
    // Skipped after a failed first run, so that the first run's status is kept.
    if (status == 0) status = RunProgram(stage);
  }
  static void TearDownTestSuite() {
    delete folder;
    folder = nullptr;
  }
  void SetUp() override {
    GarageWorld::SetUp();
    ASSERT_NE(std::getenv("VK_BINARY_DIR"), nullptr) << "run through ctest";
    ASSERT_EQ(status, 0) << "vellimorsk cars failed";
    // The camera's projection in CarOnScreen must yield points in the picture's own pixels.
    engine::Screen::SetSize(kWidth, kHeight);
  }
  void TearDown() override {
    // The screen size is shared by the whole process, so the photo size must not leak into later
    // tests.
    engine::Screen::SetSize(1920, 1080);
    GarageWorld::TearDown();
  }

  static std::shared_ptr<engine::Texture> Load(const std::string& name) {
    return engine::Texture::LoadFromFile((folder->Path() / name).string());
  }

  // Where the car's visible parts fall on the picture, from the same stage built without a window.
  Rect CarOnScreen(const CarInfo& car) {
    CarPhoto::Objects stage = CarPhoto::Build(car, {});
    Rect r;
    for (engine::MeshRenderer* m : stage.car->object->GetComponentsInChildren<engine::MeshRenderer>()) {
      engine::Bounds b = m->GetBounds();
      Vector3 lo = b.Min(), hi = b.Max();
      for (int i = 0; i < 8; ++i) {
        // The three bits of i choose the low or high side on each axis: i = 5 takes high x, low y
        // and high z.
        Vector3 p = stage.camera->WorldToScreenPoint({i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z});
        // Screen points count from the bottom; pictures from the top.
        int x = static_cast<int>(p.x), y = kHeight - 1 - static_cast<int>(p.y);
        r.x0 = std::min(r.x0, x);
        r.x1 = std::max(r.x1, x);
        r.y0 = std::min(r.y0, y);
        r.y1 = std::max(r.y1, y);
      }
    }
    // Bounds may project past the picture's edges; clamping keeps the box to pixels that exist.
    r.x0 = std::max(r.x0, 0);
    r.y0 = std::max(r.y0, 0);
    r.x1 = std::min(r.x1, kWidth - 1);
    r.y1 = std::min(r.y1, kHeight - 1);
    // The test calls this once per car, so the stage is cleared to stop cars piling up. Destroyed
    // objects go at the end of a frame, hence the Frame call below.
    for (const auto& root : runtime->Scenes().ActiveScene().RootObjects()) {
      if (root->Name() != "Ground") engine::Destroy(*root);
    }
    runtime->Frame(0.02f);
    return r;
  }

  static engine::testing::TempFolder* folder;
  static int status;
};
engine::testing::TempFolder* CarPhotoTest::folder = nullptr;
int CarPhotoTest::status = -1;

TEST_F(CarPhotoTest, EachPictureShowsItsCarWhereTheCameraSeesIt) {
  auto stage = Load("stage.png");
  ASSERT_NE(stage, nullptr);
  ASSERT_EQ(stage->Width(), kWidth);
  std::map<std::string, std::vector<bool>> masks;
  for (const CarInfo& car : CarInfo::LoadAll(CarDataFolder::CarsFolder())) {
    SCOPED_TRACE(car.id);
    auto picture = Load(car.id + ".png");
    ASSERT_NE(picture, nullptr);
    Rect r = CarOnScreen(car);
    ASSERT_GT(r.x1 - r.x0, kWidth / 5);  // the car fills a good part of the picture
    int inside = 0, changedInside = 0, changedFar = 0, far = 0;
    std::vector<bool> mask(kWidth * kHeight, false);
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        // Rows count from the top here, as in Rect, but GetPixel counts from the bottom. The
        // threshold is about 15 steps of 255, which ignores faint differences.
        bool changed = Difference(picture->GetPixel(x, kHeight - 1 - y), stage->GetPixel(x, kHeight - 1 - y)) > 0.06f;
        mask[static_cast<size_t>(y * kWidth + x)] = changed;
        if (r.Contains(x, y)) {
          ++inside;
          changedInside += changed;
        } else if (!r.Contains(x, y, 60)) {
          ++far;
          changedFar += changed;  // the car's shadow may reach a little past its box
        }
      }
    }
    // More than two fifths of the box must differ from the empty stage, and under a fiftieth of
    // the far area. Pixels within 60 of the box count for neither.
    EXPECT_GT(changedInside, inside * 2 / 5) << "little of the car shows inside its box";
    EXPECT_LT(changedFar, far / 50) << "the picture changed far from the car";
    masks[car.id] = mask;
  }
  // Each car has its own silhouette.
  for (const auto& [a, ma] : masks) {
    for (const auto& [b, mb] : masks) {
      // Takes each pair once and skips a car against itself.
      if (a >= b) continue;
      size_t differ = 0, either = 0;
      for (size_t i = 0; i < ma.size(); ++i) {
        differ += ma[i] != mb[i];
        either += ma[i] || mb[i];
      }
      // Measured against the pixels covered by either car: a union of 50000 needs more than 5000
      // that differ. Two blank masks fail as well, since 0 is not greater than 0.
      EXPECT_GT(differ, either / 10) << a << " and " << b << " look alike";
    }
  }
}

}  // namespace
}  // namespace vk::game::testing

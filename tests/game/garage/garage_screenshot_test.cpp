// The garage windows in a window under a virtual display with Mesa's software renderer, played from a
// script on a fresh profile: the showroom paints a car it does not own (free) and shows it green on the
// turntable, the workshop shows the new swatch, the palette opens over it; the garage shows the owned
// car beside its panel. Pixels are read on the 1280 x 720 picture (origin bottom left); positions are
// the windows' canvas positions scaled by 2/3.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "tests/engine/platform/run_program.h"
#include "tests/engine/platform/temp_folder.h"

namespace vk::game {
namespace {

using engine::Color;

int RunProgram(const std::vector<std::string>& args, const std::filesystem::path& dataHome) {
  return engine::testing::RunProgram(args, {{"XDG_DATA_HOME", dataHome.string()}, {"XDG_CONFIG_HOME", dataHome.string()}});
}

class GarageScreenshotTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const char* binary = std::getenv("VK_BINARY_DIR");
    if (binary == nullptr) return;
    folder_ = new engine::testing::TempFolder();
    const std::filesystem::path& dir = folder_->Path();
    auto shot = [&](int frame, const char* name) {
      return std::to_string(frame) + ":" + (dir / name).string();
    };
    // Showroom: next car (not owned), paint, swatch 0, a green hue, its base shade, save (free); then
    // paint again and open the palette.
    std::ofstream(dir / "showroom.jsonl") << R"({"frame": 5, "click": [770, 92]}
{"frame": 9, "click": [1560, 120]}
{"frame": 13, "click": [1698, 816]}
{"frame": 17, "click": [470, 784]}
{"frame": 21, "click": [628, 176]}
{"frame": 25, "click": [1560, 180]}
{"frame": 36, "click": [1560, 120]}
{"frame": 44, "click": [1698, 816]}
{"frame": 52, "quit": true}
)";
    std::string program = std::string(binary) + "/vellimorsk";
    std::vector<std::string> xvfb = {"xvfb-run", "-a", "-s", "-screen 0 1280x720x24"};
    std::vector<std::string> first = xvfb;
    for (const std::string& a : {program, std::string("garage"), std::string("--showroom"), std::string("--script"),
                                 (dir / "showroom.jsonl").string(), std::string("--screenshot-at"), shot(33, "showroom.png"),
                                 std::string("--screenshot-at"), shot(41, "workshop.png"), std::string("--screenshot-at"),
                                 shot(50, "palette.png")}) {
      first.push_back(a);
    }
    ok_ = RunProgram(first, dir / "home") == 0;
    std::ofstream(dir / "garage.jsonl") << "{\"frame\": 22, \"quit\": true}\n";
    std::vector<std::string> second = xvfb;
    for (const std::string& a : {program, std::string("garage"), std::string("--script"), (dir / "garage.jsonl").string(),
                                 std::string("--screenshot-at"), shot(20, "garage.png")}) {
      second.push_back(a);
    }
    ok_ = RunProgram(second, dir / "home") == 0 && ok_;
  }
  static void TearDownTestSuite() {
    delete folder_;
    folder_ = nullptr;
  }

  std::shared_ptr<engine::Texture> Picture(const char* name) {
    EXPECT_NE(std::getenv("VK_BINARY_DIR"), nullptr) << "run through ctest";
    EXPECT_TRUE(ok_) << "the garage runs failed";
    if (folder_ == nullptr || !std::filesystem::exists(folder_->Path() / name)) return nullptr;
    auto picture = engine::Texture::LoadFromFile((folder_->Path() / name).string());
    EXPECT_EQ(picture->Width(), 1280);
    EXPECT_EQ(picture->Height(), 720);
    return picture;
  }
  // Pixels in the picture rectangle [x0, x1) x [y0, y1) for which `test` holds.
  template <class Test>
  static int Count(const engine::Texture& p, int x0, int y0, int x1, int y1, Test test) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += test(p.GetPixel(x, y)) ? 1 : 0;
    }
    return n;
  }
  static bool Green(Color c) { return c.g > 0.6f && c.r < 0.35f && c.b < 0.35f; }
  static bool Bright(Color c) { return c.r > 0.8f && c.g > 0.8f && c.b > 0.8f; }

  static inline engine::testing::TempFolder* folder_ = nullptr;
  static inline bool ok_ = false;
};

// The stage area left of the panel, and the panel itself, in picture pixels.
constexpr int kStageX1 = 800, kPanelX0 = 840, kPanelX1 = 1240;

TEST_F(GarageScreenshotTest, TheShowroomShowsTheFreshlyPaintedCarOnTheTurntable) {
  auto p = Picture("showroom.png");
  ASSERT_NE(p, nullptr);
  // A car body's worth of the picked green stands left of the panel, and none of it behind the panel.
  EXPECT_GT(Count(*p, 0, 100, kStageX1, 620, Green), 8000);
  EXPECT_EQ(Count(*p, kPanelX0, 60, kPanelX1, 660, Green), 0);
}

TEST_F(GarageScreenshotTest, TheWorkshopShowsTheStoredColourOnItsFirstSwatch) {
  auto p = Picture("workshop.png");
  ASSERT_NE(p, nullptr);
  // Swatch 0 at canvas (1698, 816): 220 x 68 units.
  EXPECT_GT(Count(*p, 1132 - 60, 544 - 15, 1132 + 60, 544 + 15, Green), 3000);
  EXPECT_GT(Count(*p, 0, 100, kStageX1, 620, Green), 8000);
}

TEST_F(GarageScreenshotTest, ThePaletteOpensOverTheWorkshopWithItsStripAndBoard) {
  auto p = Picture("palette.png");
  ASSERT_NE(p, nullptr);
  // The strip's first cell is red, cell 16 green (canvas y 784); the board keeps the hue picked last
  // time, so its bottom right (canvas 628, 176) is that green, and its first column is black.
  Color red = p->GetPixel(static_cast<int>(128 * 2 / 3), static_cast<int>(784 * 2 / 3));
  EXPECT_GT(red.r, 0.8f);
  EXPECT_LT(red.g, 0.2f);
  EXPECT_TRUE(Green(p->GetPixel(470 * 2 / 3, 784 * 2 / 3)));
  EXPECT_TRUE(Green(p->GetPixel(628 * 2 / 3, 176 * 2 / 3)));
  Color first = p->GetPixel(152 * 2 / 3, 176 * 2 / 3);
  EXPECT_LT(first.r + first.g + first.b, 0.1f);
  // The workshop behind is dimmed: its green swatch is darker than in the workshop's own picture.
  EXPECT_LT(p->GetPixel(1132, 544).g, 0.5f);
}

TEST_F(GarageScreenshotTest, TheGarageShowsTheOwnedCarBesideItsPanel) {
  auto p = Picture("garage.png");
  ASSERT_NE(p, nullptr);
  // The starting car is white: bright body panels on the turntable, clear of the panel.
  EXPECT_GT(Count(*p, 0, 100, kStageX1, 620, Bright), 5000);
  // The race button: sunset orange near its right end (canvas 1810, 120), clear of its label.
  Color button = p->GetPixel(1810 * 2 / 3, 120 * 2 / 3);
  EXPECT_GT(button.r, 0.9f);
  EXPECT_GT(button.g, 0.4f);
  EXPECT_LT(button.b, 0.35f);
}

}  // namespace
}  // namespace vk::game

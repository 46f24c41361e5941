// `vellimorsk play` in a window under a virtual display (Mesa's software renderer), at 16:9 and at 2:1:
// the main menu's first campaign button wears the sunset orange where the layout puts it on that screen
// shape, the background is a picture rather than a flat colour, and it moves.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/platform/run_program.h"

namespace vk::game {
namespace {

using engine::Color;

using engine::testing::RunProgram;

float Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

struct Shot {
  int width = 0, height = 0;
  std::shared_ptr<engine::Texture> early, late;
};

class MenuScreenshotTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  Shot Take() {
    Shot shot;
    shot.width = GetParam().first;
    shot.height = GetParam().second;
    const char* binary = std::getenv("VK_BINARY_DIR");
    if (binary == nullptr) return shot;
    std::string size = std::to_string(shot.width) + "x" + std::to_string(shot.height);
    std::string early = (folder.Path() / "early.png").string(), late = (folder.Path() / "late.png").string();
    std::string script = (folder.Path() / "quit.jsonl").string();
    std::ofstream(script) << "{\"frame\": 150, \"quit\": true}\n";
    // A returning player (the second run) meets the main window without questions.
    std::string data = (folder.Path() / "data").string(), config = (folder.Path() / "config").string();
    std::vector<std::string> env = {"env", "VK_WINDOW_SIZE=" + size, "XDG_DATA_HOME=" + data, "XDG_CONFIG_HOME=" + config,
                                    "LIBGL_ALWAYS_SOFTWARE=1"};
    std::vector<std::string> first = env;
    first.insert(first.end(), {std::string(binary) + "/vellimorsk", "play", "--headless", "--frames", "3"});
    RunProgram(first);
    RunProgram(first);
    std::vector<std::string> run = env;
    run.insert(run.end(), {"xvfb-run", "-a", "-s", "-screen 0 " + size + "x24", std::string(binary) + "/vellimorsk", "play",
                           "--script", script, "--screenshot-at", "20:" + early, "--screenshot-at", "140:" + late});
    if (RunProgram(run) == 0 && std::filesystem::exists(early) && std::filesystem::exists(late)) {
      shot.early = engine::Texture::LoadFromFile(early);
      shot.late = engine::Texture::LoadFromFile(late);
    }
    return shot;
  }
  engine::testing::TempFolder folder;
};

TEST_P(MenuScreenshotTest, TheMainMenuStandsOnAMovingPictureWithItsFirstGoalInOrange) {
  ASSERT_NE(std::getenv("VK_BINARY_DIR"), nullptr) << "run through ctest";
  Shot shot = Take();
  ASSERT_NE(shot.early, nullptr) << "the game wrote no picture";
  ASSERT_EQ(shot.early->Width(), shot.width);
  ASSERT_EQ(shot.early->Height(), shot.height);
  // The canvas is 1080 units high; the main panel's first button sits 620 units left of the centre and
  // 64 units above it.
  float unit = static_cast<float>(shot.height) / 1080.0f;
  int bx = static_cast<int>(static_cast<float>(shot.width) * 0.5f - 620.0f * unit + 180.0f * unit);
  int by = static_cast<int>(static_cast<float>(shot.height) * 0.5f + 64.0f * unit);
  Color button = shot.early->GetPixel(bx, by);
  EXPECT_GT(button.r, 0.8f);
  EXPECT_LT(button.b, 0.45f);
  // The band right of the panel and above the player's card is background: it varies (a picture) and it
  // changes over two seconds (it drifts and fades).
  int x0 = static_cast<int>(static_cast<float>(shot.width) * 0.5f), x1 = shot.width - 40;
  int y0 = static_cast<int>(static_cast<float>(shot.height) * 0.35f), y1 = static_cast<int>(static_cast<float>(shot.height) * 0.75f);
  double sum = 0, squares = 0, change = 0;
  int n = 0;
  for (int y = y0; y < y1; y += 3) {
    for (int x = x0; x < x1; x += 3) {
      float a = Luminance(shot.early->GetPixel(x, y));
      float b = Luminance(shot.late->GetPixel(x, y));
      sum += a;
      squares += a * a;
      change += std::fabs(a - b);
      ++n;
    }
  }
  double mean = sum / n;
  EXPECT_GT(std::sqrt(squares / n - mean * mean), 0.02) << "a flat background";
  EXPECT_GT(change / n, 0.001) << "the background did not move";  // a still one gives 0
}

INSTANTIATE_TEST_SUITE_P(Shapes, MenuScreenshotTest, ::testing::Values(std::pair{1280, 720}, std::pair{1440, 720}),
                         [](const auto& info) { return std::to_string(info.param.first) + "x" + std::to_string(info.param.second); });

}  // namespace
}  // namespace vk::game

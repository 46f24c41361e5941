// `vellimorsk shot` under a virtual display with Mesa's software renderer: the start of a day section and
// of a night section each show their sky (or night) at the top, the road below the centre, the land's fog
// in the distance, and a picture with something in it.

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/render/texture.h"
#include "game/race/stock.h"
#include "tests/engine/platform/run_program.h"

namespace vk::game {
namespace {

using engine::Color;

using engine::testing::RunProgram;

float Difference(Color a, Color b) { return std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)}); }
float Brightness(Color c) { return (c.r + c.g + c.b) / 3.0f; }
float Saturation(Color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// The mean colour of a box of pixels, y counted from the top of the picture.
Color Mean(const engine::Texture& t, int x0, int y0, int x1, int y1) {
  float r = 0, g = 0, b = 0;
  int n = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      Color c = t.GetPixel(x, t.Height() - 1 - y);
      r += c.r;
      g += c.g;
      b += c.b;
      ++n;
    }
  }
  return Color(r / static_cast<float>(n), g / static_cast<float>(n), b / static_cast<float>(n));
}

std::shared_ptr<engine::Texture> Shot(int map, const char* section, const std::string& name) {
  const std::string binary = std::getenv("VK_BINARY_DIR");
  const std::string file = (std::filesystem::temp_directory_path() / (name + "_" + std::to_string(::getpid()) + ".png")).string();
  int status = RunProgram({"xvfb-run", "-a", "-s", "-screen 0 1280x720x24", binary + "/vellimorsk", "shot", "--map",
                           std::to_string(map), "--direction", "downhill", "--section", section, "--size", "640x360",
                           "--out", file});
  EXPECT_EQ(status, 0) << "vellimorsk shot for map " << map;
  if (status != 0) return nullptr;
  auto picture = engine::Texture::LoadFromFile(file);
  std::filesystem::remove(file);
  return picture;
}

TEST(MapScreenshot, DaySectionShowsSkyRoadAndFog) {
  auto maps = Stock::LoadMaps(std::filesystem::path(std::getenv("VK_BINARY_DIR")) / "share" / "vellimorsk");
  const int map = 6;  // autumn beech, a day land
  ASSERT_FALSE(maps[map].landInfo.night);
  auto picture = Shot(map, "B", "day");
  ASSERT_NE(picture, nullptr);
  const auto& t = *picture;
  const int w = t.Width(), h = t.Height();
  const auto& land = maps[map].landInfo;
  // The top rows are sky: between its horizon and zenith colours.
  Color sky = Mean(t, w / 2 - 40, 4, w / 2 + 40, 16);
  EXPECT_LT(std::min(Difference(sky, land.sky.top), Difference(sky, land.sky.horizon)), 0.25f);
  EXPECT_GT(sky.b, sky.r) << "a day sky is bluer than it is red";
  // Below the centre, beside the centre line: asphalt, grey but for the tint of the sunlight.
  Color road = Mean(t, w / 2 - 40, h * 3 / 4 - 6, w / 2 - 16, h * 3 / 4 + 6);
  EXPECT_LT(Saturation(road), 0.2f);
  EXPECT_LT(Brightness(road), 0.55f);
  // Far away, at the horizon, things take the fog's colour.
  float nearest = 1e9f;
  for (int x = 0; x < w; x += 4) {
    for (int y = h * 3 / 10; y < h / 2; y += 4) nearest = std::min(nearest, Difference(Mean(t, x, y, x + 4, y + 4), land.fog.color));
  }
  EXPECT_LT(nearest, 0.08f) << "no fogged distance in the picture";
  // Not an empty frame: the picture has detail.
  float lo = 1, hi = 0;
  for (int y = 0; y < h; y += 8) {
    for (int x = 0; x < w; x += 8) {
      float b = Brightness(t.GetPixel(x, y));
      lo = std::min(lo, b);
      hi = std::max(hi, b);
    }
  }
  EXPECT_GT(hi - lo, 0.3f);
}

TEST(MapScreenshot, NightSectionIsDarkAboveAndLitOnTheRoad) {
  auto maps = Stock::LoadMaps(std::filesystem::path(std::getenv("VK_BINARY_DIR")) / "share" / "vellimorsk");
  const int map = 12;  // frost peaks, a night land
  ASSERT_TRUE(maps[map].landInfo.night);
  auto picture = Shot(map, "A", "night");
  ASSERT_NE(picture, nullptr);
  const auto& t = *picture;
  const int w = t.Width(), h = t.Height();
  // Above: the night, black beyond the fog's 40 m.
  EXPECT_LT(Brightness(Mean(t, 0, 0, w, h / 8)), 0.06f);
  // The road ahead in the headlights: lit, and its markings brighter still.
  Color road = Mean(t, w / 2 - 30, h * 3 / 4 - 10, w / 2 + 30, h * 3 / 4 + 10);
  EXPECT_GT(Brightness(road), 0.08f);
  float brightest = 0;
  for (int x = 0; x < w; ++x) brightest = std::max(brightest, Brightness(Mean(t, x, h * 3 / 4, x + 1, h * 3 / 4 + 1)));
  EXPECT_GT(brightest, 3.0f * Brightness(road)) << "the markings read under the headlights";
}

}  // namespace
}  // namespace vk::game

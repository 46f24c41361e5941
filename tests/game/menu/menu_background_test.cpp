// The backdrop's softening of the roads' small pictures: hard stair-stepped edges become gentle ramps,
// flat areas and the picture's size stay as they were.

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/render/texture.h"
#include "game/menu/menu_background.h"

namespace vk::game::testing {
namespace {

TEST(MenuBackgroundTest, SofteningTurnsAStairSteppedEdgeIntoARampAndKeepsFlatAreas) {
  // A white staircase over black on the left, flat grey on the right: what a small picture's
  // unsmoothed ridge looks like.
  constexpr int kSize = 24;
  engine::Texture picture(kSize, kSize, engine::Color::Black());
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      if (x >= kSize / 2) {
        picture.SetPixel(x, y, {0.5f, 0.5f, 0.5f, 1.0f});
      } else if (x < y / 2) {
        picture.SetPixel(x, y, engine::Color::White());
      }
    }
  }
  auto soft = MenuBackground::Soften(picture);
  ASSERT_EQ(soft->Width(), kSize);
  ASSERT_EQ(soft->Height(), kSize);
  const std::vector<uint8_t>& px = soft->Pixels();
  auto red = [&](int x, int y) { return static_cast<int>(px[(static_cast<size_t>(y) * kSize + static_cast<size_t>(x)) * 4]); };
  int largestStep = 0;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x + 1 < kSize / 2 - 3; ++x) largestStep = std::max(largestStep, std::abs(red(x + 1, y) - red(x, y)));
  }
  // The unsoftened edge jumps by 255; the five-tap kernel spreads a jump over four neighbours.
  EXPECT_GT(largestStep, 0);
  EXPECT_LE(largestStep, 96);
  // Far from any edge nothing changes, and the picture stays opaque.
  EXPECT_EQ(red(kSize - 2, kSize / 2), 128);
  EXPECT_EQ(px[3], 255);
  EXPECT_EQ(picture.GetPixel(0, kSize - 1), engine::Color::White());  // the source is left alone
}

}  // namespace
}  // namespace vk::game::testing

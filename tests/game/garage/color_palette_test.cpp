// The palette's cells from its colour rules: the hue strip's six phases and the shade board.

#include <gtest/gtest.h>

#include "game/garage/color_palette.h"

namespace vk::game {
namespace {

using Rgb = ColorPalette::Rgb;

TEST(ColorPaletteTest, HueStripRunsRoundTheColourWheelInSixPhases) {
  std::vector<Rgb> strip = ColorPalette::HueStrip(5);  // step 51
  ASSERT_EQ(strip.size(), 30u);
  const std::pair<size_t, Rgb> rows[] = {
      {0, {255, 0, 0}},     // red
      {1, {255, 51, 0}},    // phase 1: green rises
      {5, {255, 255, 0}},   // yellow: phase 2, red falls
      {10, {0, 255, 0}},    // green: phase 3, blue rises
      {15, {0, 255, 255}},  // cyan: phase 4, green falls
      {20, {0, 0, 255}},    // blue: phase 5, red rises
      {25, {255, 0, 255}},  // magenta: phase 6, blue falls
      {29, {255, 0, 51}},   // the last cell, one step short of red again
  };
  for (const auto& [i, rgb] : rows) EXPECT_EQ(strip[i], rgb) << "cell " << i;
  // A step that does not divide 255 stops short of the corner (8 cells of 31).
  EXPECT_EQ(ColorPalette::HueStrip(8)[8], (Rgb{255, 248, 0}));
  EXPECT_TRUE(ColorPalette::HueStrip(0).empty());
}

TEST(ColorPaletteTest, BoardRunsFromWhiteToTheBaseAndDarkens) {
  const engine::Color base(1.0f, 0.5f, 0.0f, 1.0f);
  auto board = ColorPalette::Board(base, 5);
  ASSERT_EQ(board.size(), 5u);
  for (const auto& row : board) {
    ASSERT_EQ(row.size(), 5u);
    EXPECT_FALSE(row[0].has_value()) << "the first column keeps the template's colour";
  }
  auto expect = [&](int i, int j, engine::Color c) {
    ASSERT_TRUE(board[i][j].has_value());
    EXPECT_NEAR(board[i][j]->r, c.r, 1e-5f) << i << "," << j;
    EXPECT_NEAR(board[i][j]->g, c.g, 1e-5f) << i << "," << j;
    EXPECT_NEAR(board[i][j]->b, c.b, 1e-5f) << i << "," << j;
    EXPECT_EQ(board[i][j]->a, 1.0f);
  };
  expect(0, 4, {1.0f, 1.0f, 1.0f, 1.0f});          // top right: white
  expect(0, 1, {0.25f, 0.25f, 0.25f, 1.0f});       // top row: greys
  expect(4, 4, base);                              // bottom right: the base colour
  expect(4, 2, {0.5f, 0.25f, 0.0f, 1.0f});         // bottom row: the base, darker to the left
  expect(2, 4, {1.0f, 0.75f, 0.5f, 1.0f});         // halfway up: half way to white
}

}  // namespace
}  // namespace vk::game

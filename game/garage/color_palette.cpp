/*
 * Lets the player choose a colour in two steps. OnCreate builds a row of hue cells and a square
 * grid of shade cells; a click on a hue repaints the grid through ChangeColor, and a click on a
 * shade closes the window with that colour through PickColor. HueStrip and Board are plain
 * calculations that need no window. `colors` holds the grid row by row, and ChangeColor indexes it
 * that way, so the whole grid must exist before its first call.
 */
#include "game/garage/color_palette.h"

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::Color;
using engine::Vector2;

namespace {

constexpr Color kTemplateColor = Color::Black();

}  // namespace

ColorCell& ColorCell::Build(engine::Transform& parent, const std::string& name, Vector2 size, Vector2 position,
                            Color color) {
  engine::GameObject& o = engine::UiElement::Create(name, &parent, {0.5f, 0.5f}, size, position);
  engine::Image& image = o.AddComponent<engine::Image>(color);
  image.SetSprite(UiSprites::Rounded());
  image.SetType(engine::Image::Type::Sliced);
  image.SetRaycastTarget(true);
  engine::GameObject& ringObject = UiStyle::Stretched(o.transform(), "Ring");
  auto* rt = ringObject.GetComponent<engine::RectTransform>();
  // Negative minimum and positive maximum offsets push the ring 5 units beyond the cell on each
  // side.
  rt->SetOffsetMin({-5.0f, -5.0f});
  rt->SetOffsetMax({5.0f, 5.0f});
  engine::Image& ring = ringObject.AddComponent<engine::Image>(UiColors::Focus);
  ring.SetSprite(UiSprites::Outline());
  ring.SetType(engine::Image::Type::Sliced);
  // The ring reaches over the narrow gaps to the neighbouring cells, so it must not catch the
  // pointer in their place.
  ring.SetRaycastTarget(false);
  ringObject.SetActive(false);
  ColorCell& cell = o.AddComponent<ColorCell>();
  cell.image = &image;
  cell.ring = &ring;
  return cell;
}

// The copy constructor passes on only the base, so a copied cell, like one made without Build, has
// null pointers and no callback. It then reads as clear, and the other methods do nothing.
Color ColorCell::GetColor() const { return image != nullptr ? image->GetColor() : Color::Clear(); }
void ColorCell::SetColor(Color color) {
  if (image != nullptr) image->SetColor(color);
}
void ColorCell::OnPointerEnter(engine::PointerEventData&) {
  if (ring != nullptr) ring->gameObject().SetActive(true);
}
void ColorCell::OnPointerExit(engine::PointerEventData&) {
  if (ring != nullptr) ring->gameObject().SetActive(false);
}
// Click and submit take the same path, so pointer and other input pick a cell alike.
void ColorCell::OnPointerClick(engine::PointerEventData&) { OnSubmit(); }
void ColorCell::OnSubmit() {
  // Calling an empty std::function throws, hence the test.
  if (onClick) onClick(*this);
}

std::vector<ColorPalette::Rgb> ColorPalette::HueStrip(uint8_t amount) {
  std::vector<Rgb> out;
  if (amount == 0) return out;
  // Whole division keeps amount x step at or below 255, so no channel leaves 0 to 255 and the
  // casts below lose nothing. For 8 cells the step is 31 and a phase moves 248: the second phase
  // starts at (255, 248, 0), not at full yellow. Zero has returned above, before it could divide.
  int step = 255 / amount;
  int c[3] = {255, 0, 0};
  // Phase k moves channel `channel[k]` by `sign[k]` x step after each cell.
  const int channel[6] = {1, 0, 2, 1, 0, 2};
  const int sign[6] = {1, -1, 1, -1, 1, -1};
  for (int phase = 0; phase < 6; ++phase) {
    for (int i = 0; i < amount; ++i) {
      // The colour is stored before it moves, so the end of one phase is the first cell of the
      // next and appears once. With 8 cells the last one is (255, 0, 31), and the starting red is
      // not repeated.
      out.push_back({static_cast<uint8_t>(c[0]), static_cast<uint8_t>(c[1]), static_cast<uint8_t>(c[2])});
      c[channel[phase]] += sign[phase] * step;
    }
  }
  return out;
}

std::vector<std::vector<std::optional<Color>>> ColorPalette::Board(Color c, int n) {
  std::vector<std::vector<std::optional<Color>>> board(static_cast<size_t>(std::max(n, 0)),
                                                       std::vector<std::optional<Color>>(static_cast<size_t>(std::max(n, 0))));
  // With n = 1 the divisor below would be 0. That case returns one empty cell, and n of 0 or less
  // returns an empty board.
  if (n < 2) return board;
  const float a = static_cast<float>(n - 1);
  const Color s((1.0f - c.r) / a, (1.0f - c.g) / a, (1.0f - c.b) / a, 0.0f);
  for (int i = 0; i < n; ++i) {
    // `lift` counts the steps towards white. For red and n = 8, row 0 has lift 7 and is white, row
    // 3 has lift 4 and is (1, 4/7, 4/7), and row 7 is red itself. The columns then darken each
    // row, with shade 1 in the last.
    float lift = a - static_cast<float>(i);
    Color row(c.r + s.r * lift, c.g + s.g * lift, c.b + s.b * lift, 1.0f);
    for (int j = 1; j < n; ++j) {
      float shade = static_cast<float>(j) / a;
      board[static_cast<size_t>(i)][static_cast<size_t>(j)] = Color(row.r * shade, row.g * shade, row.b * shade, 1.0f);
    }
  }
  return board;
}

engine::Template ColorPalette::BuildTemplate() {
  engine::Template t("ColorPalette");
  t.Root().AddComponent<engine::RectTransform>().Stretch();
  t.Root().AddComponent<ColorPalette>();
  return t;
}

void ColorPalette::OnCreate() {
  // The palette stands over the left of the workshop, so the car's panel stays readable behind it.
  const Vector2 size{1120.0f, 900.0f};
  engine::GameObject& panel = UiStyle::Panel(transform(), "Panel", size, {-330.0f, 0.0f});
  engine::Transform& p = panel.transform();
  const float inner = size.x - 2.0f * UiStyle::kPadding;
  float y = size.y * 0.5f - UiStyle::kPadding;
  UiStyle::Label(p, "Heading", "Pick a colour", UiTextSize::Heading, {inner - 120.0f, 60.0f}, {-60.0f, y - 30.0f},
                 engine::TextAnchor::MiddleLeft, UiColors::Text, true);
  StyledButton& close = UiStyle::IconButton(p, "Close", UiIcon::Close, 72.0f, {inner * 0.5f - 36.0f, y - 30.0f});
  close.OnClick().AddListener([this] { Quit(); });
  y -= 60.0f + UiStyle::kSpacing;
  UiStyle::Label(p, "HueCaption", "HUE", UiTextSize::Caption, {inner, 34.0f}, {0.0f, y - 17.0f},
                 engine::TextAnchor::MiddleLeft, UiColors::TextMuted);
  y -= 34.0f + 8.0f;

  // The hue strip: one row across the panel.
  std::vector<Rgb> strip = HueStrip(colorAmount);
  // The strip's 48 cells share the inner width. The strip must not be empty, as its size is the
  // divisor.
  const float cell = inner / static_cast<float>(strip.size());
  for (size_t i = 0; i < strip.size(); ++i) {
    Color color = Color::FromBytes(strip[i].r, strip[i].g, strip[i].b, 255);
    float x = -inner * 0.5f + cell * (static_cast<float>(i) + 0.5f);
    ColorCell& c = ColorCell::Build(p, "Hue" + std::to_string(i), {cell - 3.0f, 64.0f}, {x, y - 32.0f}, color);
    c.onClick = [this](ColorCell& picked) { ChangeColor(picked.GetColor()); };
    hue.push_back(&c);
  }
  y -= 64.0f + UiStyle::kSpacing;
  UiStyle::Label(p, "ShadeCaption", "SHADE", UiTextSize::Caption, {inner, 34.0f}, {0.0f, y - 17.0f},
                 engine::TextAnchor::MiddleLeft, UiColors::TextMuted);
  y -= 34.0f + 8.0f;

  // The shade board: square cells of side (board width / n - 4), row 0 at the top.
  const int n = colorAccuracy;
  const float side = boardWidth / static_cast<float>(n) - 4.0f;
  // The pitch is 544 / 8 = 68, of which a cell takes 64 and the gap 4. The cells are centred half
  // a pitch in, so the first row lies 34 below `y`.
  const float pitch = boardWidth / static_cast<float>(n);
  for (int row = 0; row < n; ++row) {
    for (int column = 0; column < n; ++column) {
      float x = -inner * 0.5f + pitch * (static_cast<float>(column) + 0.5f);
      float cy = y - pitch * (static_cast<float>(row) + 0.5f);
      ColorCell& c = ColorCell::Build(p, "Shade" + std::to_string(row) + "_" + std::to_string(column), {side, side},
                                      {x, cy}, kTemplateColor);
      // The colour is read at the click, not when the cell is built, so the pick is the shade last
      // painted by ChangeColor. The cells of column 0 are clickable as well and give the black
      // they were built with.
      c.onClick = [this](ColorCell& picked) { PickColor(picked.GetColor()); };
      colors.push_back(&c);
    }
  }
  // Beside the board, how it works.
  const float textWidth = inner - boardWidth - 2.0f * UiStyle::kSpacing;
  UiStyle::Label(p, "Hint",
                 "Choose a hue above to fill the board with its shades, then pick a shade: the car wears it at once. "
                 "Nothing is paid until you save in the workshop.",
                 UiTextSize::Body, {textWidth, 300.0f}, {inner * 0.5f - textWidth * 0.5f, y - 150.0f},
                 engine::TextAnchor::UpperLeft, UiColors::TextMuted);
  // Gives the board its first shades, from the same red that opens the strip. It has to follow the
  // loops above, which fill `colors`.
  ChangeColor(Color::Red());
}

void ColorPalette::ChangeColor(Color base) {
  const int n = colorAccuracy;
  auto board = Board(base, n);
  for (int row = 0; row < n; ++row) {
    for (int column = 1; column < n; ++column) {
      if (auto c = board[static_cast<size_t>(row)][static_cast<size_t>(column)]) {
        // Row 2, column 3 is entry 2 x 8 + 3 = 19. The side `n` must be the one OnCreate built the
        // grid with, or the index would miss its cell.
        colors[static_cast<size_t>(row * n + column)]->SetColor(*c);
      }
    }
  }
}

// The any holds exactly an engine::Color, so the opener has to cast to that type. The close button
// calls Quit without a value.
void ColorPalette::PickColor(Color color) { Quit(std::any(color)); }

}  // namespace vk::game

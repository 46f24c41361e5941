#pragma once
// The colour palette: a popup with a hue strip and a shade board. A hue cell fills the board with the
// shades of its colour; a board cell is the pick, handed to the opener's callback as an engine::Color.
//
// The strip: step = 255 / colorAmount (whole division); from (255, 0, 0), six phases of colorAmount
// cells each take the current colour and then move one channel by step: green up, red down, blue up,
// green down, red up, blue down, so it runs red, yellow, green, cyan, blue, magenta and back to red.
// The board of n x n cells for a base colour c: with a = n - 1 and s = (white - c) / a per channel,
// cell [i][j] for j >= 1 is (c + s (a - i)) x (j / a): row 0 runs from dark grey to white, row a from
// dark to the base colour. Column 0 keeps the cell template's colour (black).

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/render/color.h"
#include "engine/scene/template.h"
#include "engine/ui/event_handlers.h"
#include "game/ui/window.h"

namespace vk::engine {
class Image;
}

namespace vk::game {

// A clickable colour: an image in the colour with a ring while pointed at or selected.
class ColorCell : public engine::Behaviour<ColorCell>,
                  public engine::IPointerEnterHandler,
                  public engine::IPointerExitHandler,
                  public engine::IPointerClickHandler,
                  public engine::ISubmitHandler {
 public:
  ColorCell() = default;
  ColorCell(const ColorCell& other) : Behaviour(other) {}

  // A cell of `size` at `position` of `parent`.
  static ColorCell& Build(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                          engine::Vector2 position, engine::Color color);

  std::function<void(ColorCell&)> onClick;
  engine::Image* image = nullptr;
  engine::Image* ring = nullptr;

  engine::Color GetColor() const;
  void SetColor(engine::Color color);

  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;
  void OnSubmit() override;
};

class ColorPalette : public engine::Behaviour<ColorPalette, Window> {
 public:
  struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
  };

  static constexpr uint8_t colorAmount = 8;    // hue cells per phase
  static constexpr uint8_t colorAccuracy = 8;  // the board's side
  static constexpr float boardWidth = 544.0f;

  ColorPalette() = default;
  ColorPalette(const ColorPalette& other) : Behaviour(other) {}

  static engine::Template BuildTemplate();
  std::string_view TypeName() const override { return "Garage.ColorPalette"; }
  uint32_t Attributes() const override { return Popup; }

  // The strip's colours, 6 x amount of them.
  static std::vector<Rgb> HueStrip(uint8_t amount);
  // The board's colours for base `c`, [row][column]; column 0 is empty (it keeps the template's).
  static std::vector<std::vector<std::optional<engine::Color>>> Board(engine::Color c, int n);

  // Fills the board for the colour of a hue cell.
  void ChangeColor(engine::Color base);
  // Closes with the colour as the result.
  void PickColor(engine::Color color);

  const std::vector<ColorCell*>& HueCells() const { return hue; }
  // [row * n + column]
  const std::vector<ColorCell*>& BoardCells() const { return colors; }

 protected:
  void OnCreate() override;

 private:
  std::vector<ColorCell*> hue;
  std::vector<ColorCell*> colors;
};

}  // namespace vk::game

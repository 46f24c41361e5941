#pragma once
// A menu tile: an interactive image with a label (the first text under it). Enabled tiles show at half
// alpha and take pointer hits; disabled ones fade to 0.2 and drop out of navigation.

#include <vector>

#include "engine/render/color.h"
#include "game/ui/interactive_image.h"

namespace vk::engine {
class Text;
}

namespace vk::game {

class Tile : public engine::Behaviour<Tile, InteractiveImage> {
 public:
  struct Color {
    engine::Color image = engine::Color::White();
    engine::Color text = engine::Color::White();
  };

  static constexpr float kEnabledAlpha = 0.5f;
  static constexpr float kDisabledAlpha = 0.2f;

  Tile() = default;
  Tile(const Tile& other) = default;

  engine::Text* Label() const;
  void Enable();
  void Disable();
  void ChangeState(bool enabled);
  int GetIndex(const std::vector<Tile*>& tiles) const;
  void SetColor(const Color& color);
  // The tile's current colours.
  Color Capture() const;
};

}  // namespace vk::game

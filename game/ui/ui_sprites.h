#pragma once
// The pictures of the game's look, drawn once per process from distance functions (no image files):
// white shapes with soft edges that images tint, so one sprite serves every colour.
//   Rounded     a rounded rectangle for nine-slice panels, buttons, bars and pills
//   Outline     its outline, for the focus ring
//   Shadow      a blurred rounded rectangle, drawn under panels
//   icons       chevrons, close, check, info, play, pause, settings, the loading arc

#include <memory>

namespace vk::engine {
class Sprite;
}

namespace vk::game {

enum class UiIcon { None, ChevronLeft, ChevronRight, ChevronUp, ChevronDown, Close, Check, Info, Play, Pause, Settings, Spinner };

class UiSprites {
 public:
  // Corner radius of the rounded sprites in canvas units at their natural size.
  static constexpr float kCornerRadius = 18.0f;
  static constexpr float kShadowSpread = 28.0f;

  static std::shared_ptr<engine::Sprite> Rounded();
  static std::shared_ptr<engine::Sprite> Outline();
  static std::shared_ptr<engine::Sprite> Shadow();
  // nullptr for UiIcon::None.
  static std::shared_ptr<engine::Sprite> Icon(UiIcon icon);
  // Mountain ridges against a dusk sky, for menu backgrounds (16:9).
  static std::shared_ptr<engine::Sprite> Backdrop();
};

}  // namespace vk::game

/*
 * Swaps tile sprites on hover and paints the chosen tile. Awake moves the hover pairs into a map
 * keyed by the normal sprite's name; HoverEnter looks the image's name up there and remembers the
 * tile in lastTile.
 */
#include "game/ui/ui_effect.h"

#include <stdexcept>

#include "engine/scene/game_object.h"
#include "engine/ui/sprite.h"
#include "game/ui/cursor_controller.h"
#include "game/ui/event_controller.h"
#include "game/ui/interactive_image.h"

namespace vk::game {

UIEffect::~UIEffect() {
  if (effect_ == this) effect_ = nullptr;
}

void UIEffect::Awake() {
  effect_ = this;
  for (const TileImage& pair : tileImagesArray) {
    if (pair.exit) tileImages[pair.exit->Name()] = pair;
  }
  tileImagesArray.clear();
}

bool UIEffect::Ignored() const { return MouseInput && !CursorController::Visible(); }

void UIEffect::Select(Tile& tile) {
  // Captured once, from the first tile selected, and RestoreColor gives that colour to any tile.
  // Before the first Select it does nothing.
  if (!defaultColor) defaultColor = tile.Capture();
  tile.SetColor(selectionColor);
}

void UIEffect::RestoreColor(Tile& tile) {
  if (defaultColor) tile.SetColor(*defaultColor);
}

void UIEffect::HoverEnter(InteractiveImage& image) {
  if (Ignored()) return;
  auto it = tileImages.find(image.GetName());
  if (it == tileImages.end()) return;
  // The previous tile is restored here too, since its own exit may have been ignored while the
  // cursor was hidden.
  if (InteractiveImage* last = lastTile.Get(); last != nullptr && last != &image) {
    HoverExit(*last);
    lastTile.Reset();
  }
  lastTile = image.HandleAs<InteractiveImage>();
  image.SetImage(it->second.enter);
  // Arrows continue from where the mouse is.
  if (MouseInput) EventController::SwitchImage(image.gameObject());
}

void UIEffect::HoverExit(InteractiveImage& image) {
  if (Ignored()) return;
  auto it = tileImages.find(image.GetName());
  if (it != tileImages.end()) image.SetImage(it->second.exit);
}

std::shared_ptr<engine::Sprite> UIEffect::GetImage(const std::string& name) const {
  auto it = tileImages.find(name);
  if (it == tileImages.end()) throw std::out_of_range("no hover pair for the sprite '" + name + "'");
  return it->second.exit;
}

}  // namespace vk::game

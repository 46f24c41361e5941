#include "game/ui/tile.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace vk::game {

engine::Text* Tile::Label() const { return gameObject().GetComponentInChildren<engine::Text>(true); }

void Tile::Enable() {
  if (image == nullptr) return;
  image->SetRaycastTarget(true);
  image->SetColor(image->GetColor().WithAlpha(kEnabledAlpha));
}

void Tile::Disable() {
  if (image == nullptr) return;
  image->SetRaycastTarget(false);
  image->SetColor(image->GetColor().WithAlpha(kDisabledAlpha));
}

void Tile::ChangeState(bool enabled) {
  if (enabled) {
    Enable();
  } else {
    Disable();
  }
}

int Tile::GetIndex(const std::vector<Tile*>& tiles) const {
  auto it = std::find(tiles.begin(), tiles.end(), this);
  return it == tiles.end() ? -1 : static_cast<int>(it - tiles.begin());
}

void Tile::SetColor(const Color& color) {
  if (image != nullptr) image->SetColor(color.image);
  if (engine::Text* label = Label()) label->SetColor(color.text);
}

Tile::Color Tile::Capture() const {
  Color c;
  if (image != nullptr) c.image = image->GetColor();
  if (engine::Text* label = Label()) c.text = label->GetColor();
  return c;
}

}  // namespace vk::game

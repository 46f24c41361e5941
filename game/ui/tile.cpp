#include "game/ui/tile.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace vk::game {

namespace {

// A tile of a window built but not shown yet has not woken, so its image is not looked up yet; a
// selection set then must still reach the face, not only the label.
engine::Image* Face(const Tile& tile, engine::Image* known) {
  return known != nullptr ? known : tile.gameObject().GetComponent<engine::Image>();
}

}  // namespace

engine::Text* Tile::Label() const { return gameObject().GetComponentInChildren<engine::Text>(true); }

void Tile::Enable() {
  engine::Image* image = Face(*this, this->image);
  if (image == nullptr) return;
  image->SetRaycastTarget(true);
  image->SetColor(image->GetColor().WithAlpha(kEnabledAlpha));
}

void Tile::Disable() {
  engine::Image* image = Face(*this, this->image);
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
  engine::Image* image = Face(*this, this->image);
  if (image != nullptr) image->SetColor(color.image);
  if (engine::Text* label = Label()) label->SetColor(color.text);
}

Tile::Color Tile::Capture() const {
  Color c;
  engine::Image* image = Face(*this, this->image);
  if (image != nullptr) c.image = image->GetColor();
  if (engine::Text* label = Label()) c.text = label->GetColor();
  return c;
}

}  // namespace vk::game

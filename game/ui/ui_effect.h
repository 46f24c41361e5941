#pragma once
// The scene's hover and selection look for tiles: while the pointer or the keyboard selection is on a
// tile whose sprite has a hover pair, the tile shows the pair's highlighted sprite; the chosen option of
// an option screen is painted in the selection colour. One per scene (Effect()).
//
// MouseInput is false while navigation sends its synthetic pointer events; real pointer events are
// ignored while the cursor is hidden (keys are in use), so a resting mouse never steals the highlight.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/weak_handle.h"
#include "game/ui/tile.h"

namespace vk::engine {
class Sprite;
}

namespace vk::game {

class InteractiveImage;

class UIEffect : public engine::Behaviour<UIEffect> {
 public:
  struct TileImage {
    std::shared_ptr<engine::Sprite> enter;  // shown while hovered
    std::shared_ptr<engine::Sprite> exit;   // the normal sprite
  };

  static inline bool MouseInput = true;

  UIEffect() = default;
  UIEffect(const UIEffect& other)
      : Behaviour(other), selectionColor(other.selectionColor), tileImagesArray(other.tileImagesArray) {}
  ~UIEffect() override;

  static UIEffect* Effect() { return effect_; }

  Tile::Color selectionColor;
  // The hover pairs as the scene sets them; turned into the map when the effect starts.
  std::vector<TileImage> tileImagesArray;

  void Select(Tile& tile);
  void RestoreColor(Tile& tile);
  void HoverEnter(InteractiveImage& image);
  void HoverExit(InteractiveImage& image);
  // The normal sprite of the pair named `name`; throws std::out_of_range for a name without a pair.
  std::shared_ptr<engine::Sprite> GetImage(const std::string& name) const;
  InteractiveImage* LastTile() const { return lastTile.Get(); }

 protected:
  void Awake() override;

 private:
  bool Ignored() const;

  static inline UIEffect* effect_ = nullptr;
  std::optional<Tile::Color> defaultColor;
  std::unordered_map<std::string, TileImage> tileImages;
  engine::WeakHandle<InteractiveImage> lastTile;
};

}  // namespace vk::game

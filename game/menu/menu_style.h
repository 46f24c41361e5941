#pragma once
// The pieces the menu's windows are arranged from, on top of the game's look (UiStyle): a window frame
// with its heading, pressable picture tiles, the medal colours and the cache of the map pictures.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/vector2.h"
#include "engine/render/color.h"
#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"

namespace vk::engine {
class GameObject;
class InputField;
class RawImage;
class Text;
class Texture;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class Tile;

// The press action of a tile (a click, or Submit while the keys are on it); nothing while it is disabled.
class TilePress : public engine::Behaviour<TilePress>, public engine::IPointerClickHandler {
 public:
  TilePress() = default;
  TilePress(const TilePress& other) : Behaviour(other) {}
  std::function<void()> action;
  void OnPointerClick(engine::PointerEventData& data) override;
};

// The focus ring of a tile: shown while the pointer or the keyboard selection is on it (both arrive as
// pointer enter and exit); `action` runs on each enter (the controls screen's preview follows it).
class TileFocus : public engine::Behaviour<TileFocus>,
                  public engine::IPointerEnterHandler,
                  public engine::IPointerExitHandler {
 public:
  TileFocus() = default;
  TileFocus(const TileFocus& other) : Behaviour(other), ring(other.ring) {}
  engine::GameObject* ring = nullptr;
  std::function<void()> action;
  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnDisable() override;
};

// The focus ring of a text input: shown while the pointer or the keyboard selection is on it and while it
// takes typing, so a focused field looks like a focused button.
class FieldFocus : public engine::Behaviour<FieldFocus>,
                   public engine::IPointerDownHandler,
                   public engine::IPointerEnterHandler,
                   public engine::IPointerExitHandler {
 public:
  FieldFocus() = default;
  FieldFocus(const FieldFocus& other) : Behaviour(other), field(other.field), ring(other.ring) {}
  engine::InputField* field = nullptr;
  engine::GameObject* ring = nullptr;
  // Whether the field has the focus now.
  bool Focused() const;
  // A press takes the keys' selection along, so only the pressed field shows the ring.
  void OnPointerDown(engine::PointerEventData& data) override;
  // The mouse over a field takes the keys' selection along as it does over a button; resting under a
  // hidden cursor while the keys drive, it lights nothing.
  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void LateUpdate() override;
  void OnDisable() override;

 private:
  bool underMouse_ = false;  // the real pointer is over the field
  bool keysHere_ = false;    // the keys' selection is on the field
};

struct MenuColors {
  static constexpr engine::Color Medal[4] = {
      {0.804f, 0.498f, 0.196f, 1.0f},  // bronze
      {0.78f, 0.82f, 0.86f, 1.0f},     // silver
      {1.0f, 0.812f, 0.31f, 1.0f},     // gold
      {0.66f, 0.93f, 0.95f, 1.0f},     // platinum
  };
  static constexpr engine::Color Picture{0.07f, 0.09f, 0.14f, 1.0f};   // behind a picture that is missing
  static constexpr engine::Color Locked{0.35f, 0.38f, 0.45f, 1.0f};
  static constexpr engine::Color RowOdd{0.11f, 0.14f, 0.21f, 1.0f};
};

class MenuStyle {
 public:
  static constexpr float kTitleHeight = 110.0f;

  // A fullscreen window body: the heading (and a smaller line under it) at the top left of a panel of
  // `size`. Returns the panel; the heading texts are "Title" and "Subtitle" under it.
  static engine::GameObject& Frame(engine::Transform& root, const std::string& title, const std::string& subtitle,
                                   engine::Vector2 size = {1640.0f, 900.0f}, engine::Vector2 position = {0.0f, -40.0f});
  // A picture tile: a raised card with a picture filling it (RawImage "Picture"), a label strip at its
  // bottom ("Label", the tile's label) and the Tile and TilePress components.
  static Tile& PictureTile(engine::Transform& parent, const std::string& name, const std::string& label,
                           engine::Vector2 size, engine::Vector2 position, std::function<void()> press);
  // A text tile of an option screen: the value's name on a card.
  static Tile& ValueTile(engine::Transform& parent, const std::string& name, const std::string& label,
                         engine::Vector2 size, engine::Vector2 position, std::function<void()> press);
  // A text input on a raised card with its focus ring; `password` masks what is typed.
  static engine::InputField& Input(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                   engine::Vector2 position, bool password = false);
  // Whether a tile takes presses, and switching it, also for tiles of list pages not shown yet (their
  // components wake only when the page first shows).
  static bool TileEnabled(const Tile& tile);
  static void SetTileEnabled(Tile& tile, bool enabled);
  // A small filled circle in `color` (medals, status dots).
  static engine::GameObject& Dot(engine::Transform& parent, const std::string& name, float size,
                                 engine::Vector2 position, engine::Color color);

  // A picture of the packed folder (maps/<asset>/preview_A.png, ...), read once per process; null when
  // it is missing or damaged (the tile keeps its dark face).
  static std::shared_ptr<engine::Texture> Picture(const std::string& packedPath);
  // Where Picture reads from (the packed data folder unless set; tests point it elsewhere).
  static void SetPictureFolder(std::filesystem::path folder);
};

}  // namespace vk::game

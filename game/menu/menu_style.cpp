/*
 * Builds the widgets the menu windows are made of and runs their focus and presses. A tile is a
 * card with a press handler and a focus handler holding a hidden ring, and whether it is enabled
 * lives in the card's Image: SetTileEnabled switches its raycast target, and TileEnabled and the
 * press handler read it. Text inputs get a ring of their own, which is decided anew each frame
 * from the field's state and two pointer flags. Pictures come from a cache that lasts as long as
 * the process and is emptied when the folder changes.
 */
#include "game/menu/menu_style.h"

#include <map>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/race/stock.h"
#include "game/ui/cursor_controller.h"
#include "game/ui/event_controller.h"
#include "game/ui/tile.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Vector2;

namespace {

// A static inside a function is made on first use, so the order in which other files initialise
// does not matter. Empty means no folder was set, and Picture then falls back to the stock data
// folder.
std::filesystem::path& PictureFolder() {
  static std::filesystem::path folder;
  return folder;
}

// Keyed by the packed path as it was asked for. A null entry is a remembered failure, not a gap.
std::map<std::string, std::shared_ptr<engine::Texture>>& Pictures() {
  static std::map<std::string, std::shared_ptr<engine::Texture>> cache;
  return cache;
}

GameObject& Element(engine::Transform& parent, const std::string& name, Vector2 size, Vector2 position) {
  return engine::UiElement::Create(name, &parent, {0.5f, 0.5f}, size, position);
}

// The ring around a tile, hidden until the tile has the focus.
GameObject& Ring(engine::Transform& tile) {
  GameObject& ring = engine::UiElement::Create("Ring", &tile);
  RectTransform* rt = ring.GetComponent<RectTransform>();
  rt->Stretch();
  // The ring first takes the tile's own rectangle, then grows past it by the gap on every side, so
  // it follows the tile's size.
  rt->SetOffsetMin({-UiStyle::kFocusRingGap, -UiStyle::kFocusRingGap});
  rt->SetOffsetMax({UiStyle::kFocusRingGap, UiStyle::kFocusRingGap});
  Image& image = ring.AddComponent<Image>(UiColors::Focus);
  image.SetSprite(UiSprites::Outline());
  image.SetType(Image::Type::Sliced);
  // Without this the ring, being larger than the tile, would catch the pointer in the tile's
  // place.
  image.SetRaycastTarget(false);
  ring.SetActive(false);
  return ring;
}

// Needs a card that already carries its Image, since the press handler and TileEnabled look for it
// on the same object. The ring is built last, after the card's own content.
Tile& MakeTile(GameObject& card, std::function<void()> press) {
  Tile& tile = card.AddComponent<Tile>();
  card.AddComponent<TilePress>().action = std::move(press);
  card.AddComponent<TileFocus>().ring = &Ring(card.transform());
  return tile;
}

}  // namespace

void TilePress::OnPointerClick(engine::PointerEventData&) {
  Image* image = gameObject().GetComponent<Image>();
  // A disabled tile has its raycast target off. The check is needed for presses that reach the
  // handler without a raycast, such as Submit from the keys. A card without an Image has no such
  // switch and takes the press.
  if (image != nullptr && !image->RaycastTarget()) return;
  if (action) {
    std::function<void()> run = action;  // the action may close and rebuild the window holding this tile
    run();
  }
}

void TileFocus::OnPointerEnter(engine::PointerEventData&) {
  if (ring != nullptr) ring->SetActive(true);
  if (action) action();
}

// The exit hides the ring but calls no action, so whatever the last enter showed stays until the
// next one.
void TileFocus::OnPointerExit(engine::PointerEventData&) {
  if (ring != nullptr) ring->SetActive(false);
}

// A tile hidden while it has the focus may get no exit, and would come back with its ring still
// lit.
void TileFocus::OnDisable() {
  if (ring != nullptr) ring->SetActive(false);
}

// The copy constructor takes over the original's ring pointer; this swaps it for the ring of the
// copy. The action is not copied at all, so a cloned tile has to be given one again.
void TileFocus::RemapReferences(const engine::CloneMap& map) { ring = map.Remap(ring); }

bool FieldFocus::Focused() const {
  if (field == nullptr) return false;
  engine::Selectable::State state = field->CurrentState();
  // A highlight counts unless it comes from a resting mouse alone. With the cursor hidden,
  // underMouse_ true and keysHere_ false, all three terms fail and the ring stays off; once the
  // keys arrive, keysHere_ turns it on.
  bool highlighted = state == engine::Selectable::State::Highlighted && (keysHere_ || !underMouse_ || CursorController::Visible());
  return field->IsFocused() || field->IsSelected() || highlighted || state == engine::Selectable::State::Pressed;
}

void FieldFocus::OnPointerDown(engine::PointerEventData& data) {
  // Synthetic events come from the keys, whose selection is here already, so a real press alone
  // has to move it.
  if (!data.synthetic) EventController::SwitchImage(gameObject());
}

void FieldFocus::OnPointerEnter(engine::PointerEventData& data) {
  // The two sources are tracked apart because both can be on the field at once, and one leaving
  // must not clear the other.
  if (data.synthetic) {
    keysHere_ = true;
    return;
  }
  underMouse_ = true;
  if (CursorController::Visible()) EventController::SwitchImage(gameObject());
}

// The conditional picks which flag to clear: the keys' for a synthetic exit, the mouse's for a
// real one.
void FieldFocus::OnPointerExit(engine::PointerEventData& data) {
  (data.synthetic ? keysHere_ : underMouse_) = false;
}

// Typing focus and selection can change without a pointer event, so the state is polled. The
// comparison keeps SetActive to real changes.
void FieldFocus::LateUpdate() {
  bool shown = Focused();
  if (ring != nullptr && ring->ActiveSelf() != shown) ring->SetActive(shown);
}

void FieldFocus::OnDisable() {
  // Both flags go, as an exit may never arrive for a disabled field and a stale flag would light
  // it when it returns.
  underMouse_ = keysHere_ = false;
  if (ring != nullptr) ring->SetActive(false);
}

void FieldFocus::RemapReferences(const engine::CloneMap& map) {
  field = map.Remap(field);
  ring = map.Remap(ring);
}

engine::InputField& MenuStyle::Input(engine::Transform& parent, const std::string& name, Vector2 size,
                                     Vector2 position, bool password) {
  GameObject& box = UiStyle::Card(parent, name, size, position);
  engine::InputField& field = box.AddComponent<engine::InputField>();
  // The box lightens under the focus; the ring makes the focus plain from across the room.
  engine::ColorBlock colors;
  colors.normalColor = UiColors::PanelRaised;
  colors.highlightedColor = UiColors::SecondaryHover;
  colors.selectedColor = UiColors::SecondaryHover;
  colors.pressedColor = UiColors::SecondaryPressed;
  colors.disabledColor = UiColors::Disabled;
  field.SetColors(colors);
  // The text is 32 units narrower than the box, which leaves 16 free on each side of the centred
  // label.
  engine::Text& text = UiStyle::Label(box.transform(), "Text", "", UiTextSize::Body, {size.x - 32.0f, size.y},
                                      {0.0f, 0.0f}, engine::TextAnchor::MiddleLeft, UiColors::Text);
  field.SetTextComponent(&text);
  if (password) field.SetContentType(engine::InputField::ContentType::Password);
  FieldFocus& focus = box.AddComponent<FieldFocus>();
  focus.field = &field;
  focus.ring = &Ring(box.transform());
  return field;
}

GameObject& MenuStyle::Frame(engine::Transform& root, const std::string& title, const std::string& subtitle,
                             Vector2 size, Vector2 position) {
  GameObject& panel = UiStyle::Panel(root, "Panel", size, position);
  float inner = size.x - 2.0f * UiStyle::kPadding;
  // Measured from the panel's centre. The title, 80 high and centred 40 below this line, ends at
  // 80; the subtitle, 40 high and centred at 104, starts at 84, so 4 units lie between them.
  float top = size.y * 0.5f - UiStyle::kPadding;
  UiStyle::Label(panel.transform(), "Title", title, UiTextSize::Title, {inner, 80.0f}, {0.0f, top - 40.0f},
                 engine::TextAnchor::MiddleLeft, UiColors::Text, true);
  UiStyle::Label(panel.transform(), "Subtitle", subtitle, UiTextSize::Body, {inner, 40.0f}, {0.0f, top - 104.0f},
                 engine::TextAnchor::MiddleLeft, UiColors::TextMuted);
  return panel;
}

Tile& MenuStyle::PictureTile(engine::Transform& parent, const std::string& name, const std::string& label,
                             Vector2 size, Vector2 position, std::function<void()> press) {
  GameObject& card = UiStyle::Card(parent, name, size, position);
  GameObject& picture = engine::UiElement::Create("Picture", &card.transform());
  RectTransform* rt = picture.GetComponent<RectTransform>();
  rt->Stretch();
  // Six units of the card stay visible around the picture, so the card's change of colour can
  // still be seen. The strip's width, 12 less than the card's, keeps the same inset.
  rt->SetOffsetMin({6.0f, 6.0f});
  rt->SetOffsetMax({-6.0f, -6.0f});
  engine::RawImage& raw = picture.AddComponent<engine::RawImage>();
  raw.SetColor(MenuColors::Picture);
  // The picture and the strip let the pointer through, so it lands on the card, which carries the
  // handlers.
  raw.SetRaycastTarget(false);
  // The label strip along the bottom, dark enough to read over any picture.
  GameObject& strip = engine::UiElement::Create("Strip", &card.transform(), {0.5f, 0.0f}, {size.x - 12.0f, 58.0f},
                                                {0.0f, 35.0f});
  Image& shade = strip.AddComponent<Image>(engine::Color{0.02f, 0.03f, 0.06f, 0.72f});
  shade.SetRaycastTarget(false);
  UiStyle::Label(strip.transform(), "Label", label, UiTextSize::Body, {size.x - 24.0f, 58.0f}, {0.0f, 0.0f},
                 engine::TextAnchor::MiddleLeft, UiColors::Text, true);
  return MakeTile(card, std::move(press));
}

Tile& MenuStyle::ValueTile(engine::Transform& parent, const std::string& name, const std::string& label, Vector2 size,
                           Vector2 position, std::function<void()> press) {
  GameObject& card = UiStyle::Card(parent, name, size, position);
  // Narrow tiles get the smaller text: one 280 wide uses the button size, one 340 wide the heading
  // size.
  UiStyle::Label(card.transform(), "Label", label, size.x < 320.0f ? UiTextSize::Button : UiTextSize::Heading,
                 {size.x - 24.0f, size.y}, {0.0f, 0.0f},
                 engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  return MakeTile(card, std::move(press));
}

bool MenuStyle::TileEnabled(const Tile& tile) {
  const Image* image = tile.gameObject().GetComponent<Image>();
  return image != nullptr && image->RaycastTarget();
}

// Works on the Image directly, so it needs nothing from the Tile having been woken. Just the alpha
// is replaced, which keeps the colour a selection has given the card. A tile without an Image is
// left as it is.
void MenuStyle::SetTileEnabled(Tile& tile, bool enabled) {
  Image* image = tile.gameObject().GetComponent<Image>();
  if (image == nullptr) return;
  image->SetRaycastTarget(enabled);
  image->SetColor(image->GetColor().WithAlpha(enabled ? Tile::kEnabledAlpha : Tile::kDisabledAlpha));
}

GameObject& MenuStyle::Dot(engine::Transform& parent, const std::string& name, float size, Vector2 position,
                           engine::Color color) {
  GameObject& dot = Element(parent, name, {size, size}, position);
  Image& image = dot.AddComponent<Image>(color);
  image.SetSprite(UiSprites::Rounded());
  image.SetType(Image::Type::Sliced);
  // A dot lying on a tile must not take the pointer from it.
  image.SetRaycastTarget(false);
  return dot;
}

std::shared_ptr<engine::Texture> MenuStyle::Picture(const std::string& packedPath) {
  if (packedPath.empty()) return nullptr;
  auto& cache = Pictures();
  if (auto it = cache.find(packedPath); it != cache.end()) return it->second;
  std::filesystem::path folder = PictureFolder().empty() ? Stock::DataFolder() : PictureFolder();
  std::shared_ptr<engine::Texture> texture;
  std::error_code error;
  std::filesystem::path file = folder / packedPath;
  // The overload with an error code reports a failed lookup as false where the other would throw,
  // so an unreadable folder counts as a missing picture.
  if (std::filesystem::exists(file, error)) {
    try {
      texture = engine::Texture::LoadFromFile(file);
      texture->SetFilter(engine::Texture::FilterMode::Bilinear);
    } catch (const engine::TextureError& e) {
      engine::Log::Warning("menu picture not shown: ", e.what());
    }
  }
  // Failures are stored too: a missing or damaged file is tried and warned about once, and one
  // that turns up later stays unseen until SetPictureFolder empties the cache.
  cache[packedPath] = texture;
  return texture;
}

// The cache keys do not include the folder, so entries from the old one have to go. Textures
// already handed out live on through their shared pointers.
void MenuStyle::SetPictureFolder(std::filesystem::path folder) {
  PictureFolder() = std::move(folder);
  Pictures().clear();
}

}  // namespace vk::game

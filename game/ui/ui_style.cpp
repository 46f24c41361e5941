/*
 * Assembles the pieces screens are made of, as small trees of UI objects. Private helpers create
 * and place an element and give it a tinted nine-slice image; the public functions combine them
 * and return the object or component the caller goes on to use. Shadows, edges, rings, icons and
 * labels leave raycasts off, so a press lands on the one body image of a panel, card or button.
 */
#include "game/ui/ui_style.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/ui/blocker_window.h"
#include "game/ui/styled_button.h"

namespace vk::game {
namespace {

using engine::GameObject;
using engine::Image;
using engine::RectTransform;
using engine::Vector2;

// Both anchors sit on one point, so the size delta is the element's real size, and the middle
// pivot makes `position` the offset of its centre from that point.
GameObject& Element(engine::Transform& parent, const std::string& name, Vector2 size, Vector2 position,
                    Vector2 anchor = {0.5f, 0.5f}) {
  GameObject& o = engine::UiElement::Create(name, &parent);
  RectTransform* rt = o.GetComponent<RectTransform>();
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot({0.5f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(position);
  return o;
}

// The Sliced type is what makes the image use the sprite's borders, so corners keep their shape at
// any size. The sprite is white, so `color` is the colour seen.
Image& SlicedImage(GameObject& o, std::shared_ptr<engine::Sprite> sprite, engine::Color color, bool raycast) {
  Image& image = o.AddComponent<Image>(color);
  image.SetSprite(std::move(sprite));
  image.SetType(Image::Type::Sliced);
  image.SetRaycastTarget(raycast);
  return image;
}

// An element that covers its parent, grown by `outset` on every side.
GameObject& Around(engine::Transform& parent, const std::string& name, float outset, Vector2 offset = {}) {
  GameObject& o = engine::UiElement::Create(name, &parent);
  RectTransform* rt = o.GetComponent<RectTransform>();
  rt->Stretch();
  // Adding the offset to both corners moves the element without resizing it: the panel shadow,
  // outset 28 and offset (0, -10), gets (-28, -38) and (28, 18).
  rt->SetOffsetMin(Vector2(-outset, -outset) + offset);
  rt->SetOffsetMax(Vector2(outset, outset) + offset);
  return o;
}

}  // namespace

// Without a parent the object becomes a root of its own. The scaler is left on its default
// settings.
GameObject& UiStyle::Canvas(const std::string& name, int sortingOrder) {
  GameObject& o = engine::UiElement::Create(name, nullptr);
  o.AddComponent<engine::Canvas>().SetSortingOrder(sortingOrder);
  o.AddComponent<engine::CanvasScaler>();
  return o;
}

GameObject& UiStyle::Stretched(engine::Transform& parent, const std::string& name) {
  GameObject& o = engine::UiElement::Create(name, &parent);
  o.GetComponent<RectTransform>()->Stretch();
  return o;
}

GameObject& UiStyle::Panel(engine::Transform& parent, const std::string& name, Vector2 size, Vector2 position,
                           Vector2 anchor) {
  // The root carries no image; its three layers stretch with it, so resizing the root resizes them
  // all. The shadow's outset equals the margin drawn into its sprite, which lines its box up with
  // the body before the 10 unit drop.
  GameObject& root = Element(parent, name, size, position, anchor);
  SlicedImage(Around(root.transform(), "Shadow", UiSprites::kShadowSpread, {0.0f, -10.0f}), UiSprites::Shadow(),
              UiColors::Shadow, false);
  // The body takes pointer hits, so presses on a panel never fall through to what lies behind it.
  SlicedImage(Around(root.transform(), "Body", 0.0f), UiSprites::Rounded(), UiColors::Panel, true);
  SlicedImage(Around(root.transform(), "Edge", 0.0f), UiSprites::Outline(), UiColors::PanelEdge, false);
  return root;
}

GameObject& UiStyle::Card(engine::Transform& parent, const std::string& name, Vector2 size, Vector2 position) {
  GameObject& root = Element(parent, name, size, position);
  // Unlike a panel, the card has its image on the root itself, and it takes pointer hits there.
  SlicedImage(root, UiSprites::Rounded(), UiColors::PanelRaised, true);
  return root;
}

engine::Text& UiStyle::Label(engine::Transform& parent, const std::string& name, const std::string& text,
                             UiTextSize size, Vector2 box, Vector2 position, engine::TextAnchor alignment,
                             engine::Color color, bool bold) {
  GameObject& o = Element(parent, name, box, position);
  engine::Text& t = o.AddComponent<engine::Text>(text);
  // The enumerators' values are the font sizes, so Button gives 32.
  t.SetFontSize(static_cast<int>(size));
  t.SetAlignment(alignment);
  t.SetColor(color);
  t.SetRaycastTarget(false);
  if (bold) {
    try {
      t.SetFont(engine::Font::Bold());
    } catch (const engine::FontError&) {
      // Without the bold face the text keeps the regular one (the text logs nothing more).
    }
  }
  return t;
}

// Builds the parts first and adds the StyledButton last, once there is something to hand it. The
// body starts in the Secondary colour whatever the kind, which only SetParts receives.
StyledButton& UiStyle::Button(engine::Transform& parent, const std::string& name, const std::string& label,
                              Vector2 size, Vector2 position, UiButtonKind kind, UiIcon icon) {
  GameObject& root = Element(parent, name, size, position);
  Image& body = SlicedImage(root, UiSprites::Rounded(), UiColors::Secondary, true);
  Image& ring = SlicedImage(Around(root.transform(), "FocusRing", kFocusRingGap), UiSprites::Outline(),
                            UiColors::Focus, false);
  ring.gameObject().SetActive(false);
  Image* iconImage = nullptr;
  // Half the height, up to the icon's natural 48 units: a button 88 high gets 44.
  float iconSize = std::min(size.y * 0.5f, 48.0f);
  float textLeft = 0.0f;
  if (icon != UiIcon::None) {
    bool iconOnly = label.empty();
    // For a 400 x 88 button the icon's centre is at -200 + 24 + 22 = -154, so its right edge is at
    // -132.
    Vector2 at = iconOnly ? Vector2::Zero() : Vector2(-size.x * 0.5f + kSpacing + iconSize * 0.5f, 0.0f);
    iconImage = &Icon(root.transform(), "Icon", icon, iconSize, at);
    if (!iconOnly) textLeft = iconSize + kSpacing * 0.5f;
  }
  engine::Text* text = nullptr;
  if (!label.empty()) {
    // In that same button textLeft is 56, so the box is 296 wide and centred at 28. It spans -120
    // to 176, 12 units from the icon and 24 from the right edge.
    text = &Label(root.transform(), "Label", label, UiTextSize::Button, {size.x - kSpacing * 2 - textLeft, size.y},
                  {textLeft * 0.5f, 0.0f}, engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  }
  StyledButton& button = root.AddComponent<StyledButton>();
  button.SetTargetGraphic(&body);
  // `text` is null for an empty label and `iconImage` is null for UiIcon::None; the ring is handed
  // over inactive.
  button.SetParts(kind, text, iconImage, &ring);
  return button;
}

StyledButton& UiStyle::IconButton(engine::Transform& parent, const std::string& name, UiIcon icon, float size,
                                  Vector2 position, UiButtonKind kind) {
  // The empty label makes Button centre the icon and create no text.
  return Button(parent, name, "", {size, size}, position, kind, icon);
}

Image& UiStyle::Icon(engine::Transform& parent, const std::string& name, UiIcon icon, float size, Vector2 position,
                     engine::Color color) {
  GameObject& o = Element(parent, name, {size, size}, position);
  Image& image = o.AddComponent<Image>(color);
  // UiIcon::None passes a null sprite here; Button avoids that by not calling Icon for it.
  image.SetSprite(UiSprites::Icon(icon));
  image.SetRaycastTarget(false);
  return image;
}

Image& UiStyle::ProgressBar(engine::Transform& parent, const std::string& name, Vector2 size, Vector2 position) {
  GameObject& root = Element(parent, name, size, position);
  SlicedImage(root, UiSprites::Rounded(), UiColors::PanelRaised, false);
  GameObject& fill = engine::UiElement::Create("Fill", &root.transform());
  Image& image = SlicedImage(fill, UiSprites::Rounded(), UiColors::Accent, false);
  RectTransform* rt = fill.GetComponent<RectTransform>();
  // Full height but no width, so the bar is empty until SetProgress moves the right anchor. The
  // track is the parent of the returned fill.
  rt->SetAnchors({0.0f, 0.0f}, {0.0f, 1.0f});
  rt->SetOffsetMin({0.0f, 0.0f});
  rt->SetOffsetMax({0.0f, 0.0f});
  return image;
}

// Expects the fill from ProgressBar, whose left anchor stays at 0. Progress is the right anchor,
// so 0.25 of a 400 unit bar is 100 units and follows later resizing. At 0 the fill is deactivated,
// and any value above turns it on again.
void UiStyle::SetProgress(Image& fill, float progress) {
  progress = std::clamp(progress, 0.0f, 1.0f);
  RectTransform* rt = fill.gameObject().GetComponent<RectTransform>();
  rt->SetAnchorMax({progress, 1.0f});
  rt->SetOffsetMax({0.0f, 0.0f});
  fill.gameObject().SetActive(progress > 0.0f);
}

BlockerWindow& UiStyle::Blocker(engine::Transform& canvas) {
  GameObject& o = Stretched(canvas, "Blocker");
  Image& cover = o.AddComponent<Image>(UiColors::Blocker);
  // The cover has to take hits, so presses on it do not reach what it hides.
  cover.SetRaycastTarget(true);
  return o.AddComponent<BlockerWindow>();
}

}  // namespace vk::game

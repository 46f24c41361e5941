/*
 * Builds the message window as a template and connects its button. BuildTemplate lays a panel with
 * a label over a full-size cover and stores the label and button in the component; RemapReferences
 * redirects those pointers for a clone, and Awake makes the button close the window.
 */
#include "game/race/communique.h"

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

engine::Template Communique::BuildTemplate(bool withButton) {
  engine::Template t(withButton ? "Communique" : "Loading");
  engine::GameObject& root = t.Root();
  root.AddComponent<engine::RectTransform>().Stretch();
  engine::GameObject& cover = UiStyle::Stretched(root.transform(), "Cover");
  cover.AddComponent<engine::Image>(UiColors::Blocker);
  engine::Vector2 size{900.0f, withButton ? 400.0f : 240.0f};
  engine::GameObject& panel = UiStyle::Panel(root.transform(), "Panel", size);
  Communique& window = root.AddComponent<Communique>();
  window.text = &UiStyle::Label(panel.transform(), "Text", "", UiTextSize::Body, {size.x - UiStyle::kPadding * 2, 160.0f},
                                {0.0f, withButton ? 60.0f : 0.0f}, engine::TextAnchor::MiddleCenter, UiColors::Text);
  // Without the button okButton stays null, and that null is what marks the progress window for
  // TypeName, Attributes and Awake.
  if (withButton) {
    window.okButton = &UiStyle::Button(panel.transform(), "Ok", "OK", {320.0f, UiStyle::kButtonHeight},
                                       {0.0f, -size.y * 0.5f + UiStyle::kPadding + UiStyle::kButtonHeight * 0.5f},
                                       UiButtonKind::Primary, UiIcon::Check);
  }
  return t;
}

// The copy constructor copies the pointers as they are, so without this step a clone would change
// the template's label.
void Communique::RemapReferences(const engine::CloneMap& map) {
  text = map.Remap(text);
  okButton = map.Remap(okButton);
}

void Communique::Awake() {
  if (okButton != nullptr) okButton->OnClick().AddListener([this] { Quit(); });
}

void Communique::SetText(const std::string& m) {
  // The message is kept even when there is no label to show it.
  message = m;
  if (text != nullptr) text->SetText(m);
}

}  // namespace vk::game

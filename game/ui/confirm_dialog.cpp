/*
 * Builds the yes/no dialog in code and runs the caller's action after a button press.
 * BuildTemplate lays out the panel and stores pointers to its texts and buttons in the component.
 * Cloning remaps those pointers to the copy's own widgets, Awake connects the buttons, and
 * SetAction fills in the texts and callbacks for one question.
 */
#include "game/ui/confirm_dialog.h"

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

// The data is not copied, so a clone starts without actions. The copied pointers still name the
// source's widgets until RemapReferences replaces them.
ConfirmDialog::ConfirmDialog(const ConfirmDialog& other)
    : Behaviour(other),
      titleText(other.titleText),
      descriptionText(other.descriptionText),
      confirmButton(other.confirmButton),
      cancelButton(other.cancelButton) {}

engine::Template ConfirmDialog::BuildTemplate() {
  engine::Template t("ConfirmDialog");
  engine::GameObject& root = t.Root();
  root.AddComponent<engine::RectTransform>().Stretch();
  constexpr engine::Vector2 kSize{960.0f, 480.0f};
  engine::GameObject& panel = UiStyle::Panel(root.transform(), "Panel", kSize);
  float inner = kSize.x - UiStyle::kPadding * 2;
  engine::Text& title = UiStyle::Label(panel.transform(), "Title", "", UiTextSize::Heading, {inner, 64.0f},
                                       {0.0f, 150.0f}, engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  engine::Text& description = UiStyle::Label(panel.transform(), "Description", "", UiTextSize::Body, {inner, 150.0f},
                                             {0.0f, 20.0f}, engine::TextAnchor::MiddleCenter, UiColors::TextMuted);
  constexpr engine::Vector2 kButton{360.0f, UiStyle::kButtonHeight};
  // Measured from the panel's centre: the bottom edge is at -240, and padding plus half a button
  // leaves exactly kPadding below the buttons. At x = -200 and 200 with width 360 they span -380
  // to -20 and 20 to 380, a gap of 40.
  float y = -kSize.y * 0.5f + UiStyle::kPadding + kButton.y * 0.5f;
  StyledButton& no = UiStyle::Button(panel.transform(), "No", "No", kButton, {-200.0f, y}, UiButtonKind::Secondary,
                                     UiIcon::Close);
  StyledButton& yes = UiStyle::Button(panel.transform(), "Yes", "Yes", kButton, {200.0f, y}, UiButtonKind::Primary,
                                      UiIcon::Check);
  ConfirmDialog& dialog = root.AddComponent<ConfirmDialog>();
  dialog.titleText = &title;
  dialog.descriptionText = &description;
  dialog.confirmButton = &yes;
  dialog.cancelButton = &no;
  return t;
}

void ConfirmDialog::Awake() {
  if (confirmButton != nullptr) confirmButton->OnClick().AddListener([this] { OnConfirm(); });
  if (cancelButton != nullptr) cancelButton->OnClick().AddListener([this] { OnCancel(); });
}

void ConfirmDialog::SetAction(Data d) {
  if (titleText != nullptr) titleText->SetText(d.title);
  if (descriptionText != nullptr) descriptionText->SetText(d.description);
  // Moved last, because the lines above still read the title and description from d.
  data = std::move(d);
}

void ConfirmDialog::OnConfirm() {
  // The action is taken out first: it may reuse this dialog with new data.
  std::function<void()> action = data.onConfirm;
  Quit();
  if (action) action();
}

void ConfirmDialog::OnCancel() {
  // A copy is run, not data.onCancel itself: if the action calls SetAction, the stored function is
  // replaced while the copy is still running. An empty action just closes the dialog.
  std::function<void()> action = data.onCancel;
  Quit();
  if (action) action();
}

void ConfirmDialog::RemapReferences(const engine::CloneMap& map) {
  titleText = map.Remap(titleText);
  descriptionText = map.Remap(descriptionText);
  confirmButton = map.Remap(confirmButton);
  cancelButton = map.Remap(cancelButton);
}

}  // namespace vk::game

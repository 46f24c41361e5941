/*
 * Builds a panel with two texts and one button as a template, and gives each window made from it
 * its behaviour. Awake binds the button, SetMessage fills the texts and stores the callback, and a
 * click closes the window before running that callback. The widget pointers set on the template
 * lead to the template's own objects, so RemapReferences has to turn them into the copy's.
 */
#include "game/ui/message_window.h"

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/config/trace_writer.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

engine::Template MessageWindow::BuildTemplate() {
  engine::Template t("MessageWindow");
  engine::GameObject& root = t.Root();
  root.AddComponent<engine::RectTransform>().Stretch();
  constexpr engine::Vector2 kSize{900.0f, 440.0f};
  engine::GameObject& panel = UiStyle::Panel(root.transform(), "Panel", kSize);
  float inner = kSize.x - UiStyle::kPadding * 2;
  engine::Text& title = UiStyle::Label(panel.transform(), "Title", "", UiTextSize::Heading, {inner, 64.0f},
                                       {0.0f, 130.0f}, engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  engine::Text& message = UiStyle::Label(panel.transform(), "Message", "", UiTextSize::Body, {inner, 140.0f},
                                         {0.0f, 10.0f}, engine::TextAnchor::MiddleCenter, UiColors::TextMuted);
  // The y is the panel's lower edge, -220, plus the padding and half the button height, which
  // leaves one padding below the button.
  StyledButton& ok = UiStyle::Button(panel.transform(), "OK", "OK", {320.0f, UiStyle::kButtonHeight},
                                     {0.0f, -kSize.y * 0.5f + UiStyle::kPadding + UiStyle::kButtonHeight * 0.5f},
                                     UiButtonKind::Primary);
  MessageWindow& w = root.AddComponent<MessageWindow>();
  w.titleText = &title;
  w.messageText = &message;
  w.okButton = &ok;
  return t;
}

void MessageWindow::Awake() {
  if (okButton == nullptr) return;
  okButton->OnClick().AddListener([this] {
    // The callback moves to a local first, so nothing is read through `this` after Quit. Clearing
    // the member keeps a second click from running it again.
    std::function<void()> after = std::move(onClose_);
    onClose_ = nullptr;
    Quit();
    if (after) after();
  });
}

void MessageWindow::SetMessage(const std::string& title, const std::string& message, std::function<void()> onClose) {
  if (titleText != nullptr) titleText->SetText(title);
  if (messageText != nullptr) messageText->SetText(message);
  // A later call replaces a callback that has not run yet, and the empty default clears it.
  onClose_ = std::move(onClose);
  TraceWriter::Write("message", {{"text", message}});
}

void MessageWindow::RemapReferences(const engine::CloneMap& map) {
  titleText = map.Remap(titleText);
  messageText = map.Remap(messageText);
  okButton = map.Remap(okButton);
}

}  // namespace vk::game

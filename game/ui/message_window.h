#pragma once
// A message with a title and one "OK" button, for failures and notices players must acknowledge. Every
// message is traced: {"event":"message","text":...}. Screens with their own message window derive from
// it and name their type.

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/template.h"
#include "game/ui/window.h"

namespace vk::engine {
class Text;
}

namespace vk::game {

class StyledButton;

class MessageWindow : public engine::Behaviour<MessageWindow, Window> {
 public:
  MessageWindow() = default;
  MessageWindow(const MessageWindow& other)
      : Behaviour(other), titleText(other.titleText), messageText(other.messageText), okButton(other.okButton) {}

  static engine::Template BuildTemplate();

  std::string_view TypeName() const override { return "MessageWindow"; }

  // Shows the texts; `onClose` runs after the window closed by its button.
  void SetMessage(const std::string& title, const std::string& message, std::function<void()> onClose = {});
  engine::Text* TitleText() const { return titleText; }
  engine::Text* MessageText() const { return messageText; }
  StyledButton* OkButton() const { return okButton; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

 private:
  engine::Text* titleText = nullptr;
  engine::Text* messageText = nullptr;
  StyledButton* okButton = nullptr;
  std::function<void()> onClose_;
};

}  // namespace vk::game

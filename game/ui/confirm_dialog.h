#pragma once
// A two-button question: a title, a description, "Yes" (confirm) and "No" (cancel). Either button closes
// the dialog first and then runs its action, so an action may open the next window.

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

class ConfirmDialog : public engine::Behaviour<ConfirmDialog, Window> {
 public:
  struct Data {
    std::string title;
    std::string description;
    std::function<void()> onConfirm;
    std::function<void()> onCancel;
  };

  ConfirmDialog() = default;
  ConfirmDialog(const ConfirmDialog& other);

  // The dialog in the game's look, for WindowsController::Create.
  static engine::Template BuildTemplate();

  std::string_view TypeName() const override { return "ConfirmDialog"; }

  void SetAction(Data data);
  void OnConfirm();
  void OnCancel();

  engine::Text* TitleText() const { return titleText; }
  engine::Text* DescriptionText() const { return descriptionText; }
  StyledButton* ConfirmButton() const { return confirmButton; }
  StyledButton* CancelButton() const { return cancelButton; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

 private:
  engine::Text* titleText = nullptr;
  engine::Text* descriptionText = nullptr;
  StyledButton* confirmButton = nullptr;
  StyledButton* cancelButton = nullptr;
  Data data;
};

}  // namespace vk::game

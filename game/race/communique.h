#pragma once
// A short message over the race: a text and an OK button. The connection-progress window of requests
// made from the race is the same window without the button, its text showing the progress.

#include <string>
#include <string_view>

#include "engine/scene/template.h"
#include "game/ui/window.h"

namespace vk::engine {
class Text;
}

namespace vk::game {

class StyledButton;

class Communique : public engine::Behaviour<Communique, Window> {
 public:
  Communique() = default;
  Communique(const Communique& other) : Behaviour(other), text(other.text), okButton(other.okButton) {}

  // `withButton` false gives the progress window, which only its request closes.
  static engine::Template BuildTemplate(bool withButton);

  std::string_view TypeName() const override { return okButton != nullptr ? "Communique" : "Loading"; }
  uint32_t Attributes() const override { return okButton != nullptr ? None : NonCancellable; }

  void SetText(const std::string& message);
  const std::string& Message() const { return message; }

  engine::Text* text = nullptr;
  StyledButton* okButton = nullptr;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

 private:
  std::string message;
};

}  // namespace vk::game

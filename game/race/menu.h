#pragma once
// The pause menu: continue, restart and quit. After a finished race its continue button leads to the
// next section. Whether continue shows is decided once, when the window is first made (the display
// keeps the window for the rest of the race).

#include <string_view>

#include "engine/scene/template.h"
#include "game/ui/window.h"

namespace vk::engine {
class Text;
}

namespace vk::game {

class Controller;
class StyledButton;

class Menu : public engine::Behaviour<Menu, Window> {
 public:
  Menu() = default;
  Menu(const Menu& other);

  static engine::Template BuildTemplate();

  std::string_view TypeName() const override { return "Menu"; }

  // Resumes a running race, or moves on to the next section after the finish.
  void Continue();
  // The same selection again, in a freshly loaded race scene.
  void Restart();
  // Back to the menu scene.
  void QuitGame();

  bool ContinueShown() const;
  StyledButton* continueButton = nullptr;
  StyledButton* restartButton = nullptr;
  StyledButton* quitButton = nullptr;
  engine::Text* title = nullptr;
  engine::Text* subtitle = nullptr;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnCreate() override;
  void OnOpen() override;
  void OnResume() override;

 private:
  void Refresh();

  Controller* controller = nullptr;
};

}  // namespace vk::game

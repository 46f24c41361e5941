#pragma once
// The main menu's own windows: the main window at the bottom of the stack (the three goals, options,
// quit, the account corner and the daily rewards), the message window (Communique) and the
// connection-progress window of menu requests (Loading).

#include <string>
#include <string_view>

#include "engine/scene/template.h"
#include "game/menu/main_menu.h"

namespace vk::engine {
class Image;
class Text;
}  // namespace vk::engine

namespace vk::game {

class AccountMenu;
class StyledButton;

class MainMenu::Main : public engine::Behaviour<MainMenu::Main, MainMenu::Window> {
 public:
  Main() = default;
  Main(const Main& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "MainMenu.Main"; }

  // Builds the window's face on `root` (in the scene, under the menu's windows) and binds its buttons.
  static Main& Build(engine::Transform& windows, MainMenu& menu, engine::Text*& dailyRewardsText);

  StyledButton* campaignButton = nullptr;
  StyledButton* highscoreButton = nullptr;
  StyledButton* freeRideButton = nullptr;
  StyledButton* optionsButton = nullptr;
  StyledButton* quitButton = nullptr;
  AccountMenu* account = nullptr;  // the account corner, top right (the menu adds it)
  engine::Text* levelText = nullptr;
  engine::GameObject* BeginningImage() const override;
  // The account corner's label: the nick, or "Sign In".
  void RefreshAccount();

 protected:
  void OnOpen() override;
  void OnResume() override;
  void OnSuspend() override;
  void OnClose() override;

 private:
  void Refresh();
};

class MainMenu::Communique : public engine::Behaviour<MainMenu::Communique, MainMenu::Window> {
 public:
  Communique() = default;
  Communique(const Communique& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "MainMenu.Communique"; }
  uint32_t Attributes() const override { return Popup; }

  static Communique& Build(engine::Transform& windows);
  // Sets the text (and writes {"event":"message","text":...}).
  void SetMessage(const std::string& message);
  const std::string& Message() const;
  // The OK button; hidden while the message is "Loading" (a race is on its way).
  StyledButton* okButton = nullptr;
  engine::Text* text = nullptr;
};

class MainMenu::Loading : public engine::Behaviour<MainMenu::Loading, MainMenu::Window> {
 public:
  Loading() = default;
  Loading(const Loading& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "MainMenu.Loading"; }
  uint32_t Attributes() const override { return Popup | NonCancellable; }

  static Loading& Build(engine::Transform& windows);
  engine::Text* text = nullptr;
  engine::Image* bar = nullptr;
  engine::Image* spinner = nullptr;

 protected:
  void Update() override;
};

}  // namespace vk::game

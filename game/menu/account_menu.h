#pragma once
// The account corner of the main window: a button showing the signed-in nick or "Sign In". Pressing it
// opens the sign-in window (signed out) or a small menu under the corner (signed in: profile, password,
// sign out); pressing it again closes what it opened. The corner's windows run on a stack of its own,
// remade on every refresh, which follows each sign-in, sign-up and sign-out made through it. Traced as
//   {"event":"accountMenu","signedIn":B,"label":TEXT}   on every refresh.

#include <memory>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "game/ui/window.h"

namespace vk::engine {
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class StyledButton;
class WindowsController;

// The small menu of a signed-in player, hanging under the corner.
class AccountMenuItems : public engine::Behaviour<AccountMenuItems, Window> {
 public:
  AccountMenuItems() = default;
  AccountMenuItems(const AccountMenuItems& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "AccountMenuItems"; }
  // A drop-down, not a popup: it stays under the corner and covers nothing.
  uint32_t Attributes() const override { return Destroyable; }
  static engine::Template BuildTemplate();

  // Buttons.
  void ShowProfile();     // the level and experience window of the main menu
  void ChangePassword();  // the login form in its password mode
  void LogOut();          // signs out, closes, and the corner refreshes

  StyledButton* profileButton = nullptr;
  StyledButton* passwordButton = nullptr;
  StyledButton* logoutButton = nullptr;

 protected:
  void OnCreate() override;
};

class AccountMenu : public engine::Behaviour<AccountMenu> {
 public:
  AccountMenu();
  AccountMenu(const AccountMenu& other);
  ~AccountMenu() override;

  // Builds the corner (top right of `parent`) with its button; Begin starts it.
  static AccountMenu& Build(engine::Transform& parent, const engine::Template& signInWindow,
                            const engine::Template& menuItems, const engine::Template& loadingWindow);

  // Stores the canvas the sign-in window opens on and signs in with the remembered account.
  void Begin(engine::Transform& canvas);
  // The automatic sign-in with the remembered account; `menu` (may be null) refreshes when it is over.
  static void SignIn(AccountMenu* menu);
  // The label shows the nick or "Sign In"; the corner's stack is disposed and made anew.
  void UpdateMenu();
  // UpdateMenu on the owner of `controller` when that is an account corner.
  static void TryUpdateMenu(WindowsController* controller);
  // The corner's press: nothing before the first refresh; closes its top window when one is open, else
  // opens the small menu (signed in) or the sign-in window.
  void OnClick();

  bool Active() const { return active; }
  WindowsController* Windows() const { return windowsController.get(); }
  // Whether one of the corner's windows is open (going back closes it first).
  bool HasOpenWindow() const;
  // Closes the corner's windows (the main window is going out of sight).
  void CloseWindows();
  // The label alone: the nick or "Sign In".
  void ShowLabel();

  const engine::Template* signInWindow = nullptr;
  const engine::Template* menuItems = nullptr;
  const engine::Template* loadingWindow = nullptr;
  engine::Text* text = nullptr;
  StyledButton* button = nullptr;
  engine::Transform* canvas = nullptr;

 protected:
  void Update() override;
  void OnDestroy() override;

 private:
  void Retire();

  std::unique_ptr<WindowsController> windowsController;
  // Stacks replaced by a refresh: a refresh runs inside one of their windows' handlers, so they go a
  // frame later.
  std::vector<std::unique_ptr<WindowsController>> retired_;
  bool active = false;
};

}  // namespace vk::game

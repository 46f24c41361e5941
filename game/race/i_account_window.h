#pragma once
// The account window as the race display opens it at the end of a race. The window itself belongs to
// the menus (MainMenu::Account), which sit above the race; the composition root hands the display the
// builder of its template (UI::SetAccountTemplate).

namespace vk::game {

class Exp;
class UI;

class IAccountWindow {
 public:
  virtual ~IAccountWindow() = default;
  // Fills the window: with mapEnd, the end-of-race form that plays the race's awards into `exp` on
  // `display`'s routines; without, the main menu's form.
  virtual void ShowAccount(bool mapEnd, const Exp& exp, UI* display) = 0;
};

}  // namespace vk::game

#pragma once
// A two-field form (login name and password). The login name is filtered against the forbidden words of
// data/words/login_words.txt when its editing ends, and the apply button reports empty or too short
// entries in the menu's message window. Past those checks apply signs in with the e-mail and password
// (the menu's loading window while it runs, the server's refusal as a toast), or, in password mode,
// opens the password reset with the new password filled in. The account corner's menu opens it in
// password mode.

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/template.h"
#include "game/menu/main_menu.h"

namespace vk::engine {
class InputField;
class Text;
}  // namespace vk::engine

namespace vk::game {

class MainMenu::Login : public engine::Behaviour<MainMenu::Login, MainMenu::Window> {
 public:
  Login() = default;
  Login(const Login& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "MainMenu.Login"; }
  static engine::Template BuildTemplate();

  void SetValues(bool changingPassword);
  void OnEndEdit(engine::InputField& input) { Validate(input); }
  void Validate(engine::InputField& input);
  void Apply();
  // The local checks of apply: false (and the message shown) for an empty field or a short name.
  bool Check();

  // The text a login name becomes: "" when a forbidden word stands in it, else the lower-case text
  // without characters that have no ASCII form (and without question marks).
  static std::string Filter(std::string_view text, const std::vector<std::string>& words);
  // The forbidden words the composition root set (ReadWords, or a test's own); std::logic_error with a
  // fixed message before it did or after it cleared them.
  static const std::vector<std::string>& Words();
  static void SetWords(std::vector<std::string> words);
  static void ClearWords();
  // The shipped list from the data folder; empty (logged) when it cannot be read.
  static std::vector<std::string> ReadWords();

  bool changingPassword = false;
  engine::Text* title = nullptr;
  engine::Text* loginCaption = nullptr;
  engine::Text* passwordCaption = nullptr;
  engine::InputField* loginField = nullptr;
  engine::InputField* passwordField = nullptr;

 protected:
  void OnCreate() override;
};

}  // namespace vk::game

#pragma once
// The online account windows: sign in, sign up and reset the password. They run on a window stack of
// their own over whatever screen is showing; each request shows the loading popup on that stack; when
// the flow ends all its windows close together and the opener is told. The checks and requests are the
// account service's (AccountFlow, SignUpData); these windows are its face, and every message a check or
// the server gives appears under a field or as a toast.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/template.h"
#include "game/online/i_input_field.h"
#include "game/online/request.h"
#include "game/ui/window.h"

namespace vk::engine {
class InputField;
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class StyledButton;
class WindowsController;

// One labelled input (or a row of them, as the birth date's day and month) with its message line.
class InputFieldHolder : public IInputField {
 public:
  std::string defaultMessage;
  std::vector<engine::InputField*> inputFields;
  engine::Text* messageText = nullptr;

  // Builds the holder's face under `parent` at `position`: a caption, `inputs` fields side by side and
  // the message line. `password` masks the text.
  void Build(engine::Transform& parent, const std::string& name, const std::string& caption, const std::string& hint,
             float y, int inputs = 1, bool password = false);

  std::string Text() const override;
  void SetText(const std::string& text) override;
  void ShowDefaultMessage() override;
  void ShowError(const std::string& message) override;
  void ShowMessage(const std::string& message, bool error);
  // The texts of every input, each through `map` when given, joined in order.
  std::string JoinInputs(const std::function<std::string(const std::string&)>& map = {}) const;
  bool IsError() const { return error_; }

  // One input of a row as the checks see it (the birth date's day and month); its messages go to the
  // holder's line.
  class Part : public IInputField {
   public:
    Part(InputFieldHolder& holder, size_t index) : holder(&holder), index(index) {}
    std::string Text() const override;
    void SetText(const std::string& text) override;
    void ShowDefaultMessage() override { holder->ShowDefaultMessage(); }
    void ShowError(const std::string& message) override { holder->ShowError(message); }

   private:
    InputFieldHolder* holder;
    size_t index;
  };
  std::vector<Part> parts;

 private:
  bool error_ = false;
};

class AccountHelper {
 public:
  const engine::Template* loadingWindow = nullptr;
  std::function<void()> onClose;

  // A status opener that puts the loading popup on `controller` when a request starts.
  Request::StatusOpener GetOpenLoadingWindow(WindowsController& controller) const;
  // Closes the window and all below it, disposes the flow's controller and tells the opener.
  void ClosePlinxAccountWindow(Window& window);
  void SetOnClose(std::function<void()> action) { onClose = std::move(action); }
};

struct ResetPasswordFields {
  InputFieldHolder birthDate;
  InputFieldHolder email;
  InputFieldHolder password;
  InputFieldHolder confirmPassword;
};

class ResetPasswordWindow : public engine::Behaviour<ResetPasswordWindow, Window> {
 public:
  ResetPasswordWindow() = default;
  ResetPasswordWindow(const ResetPasswordWindow& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "ResetPasswordWindow"; }
  uint32_t Attributes() const override { return Popup | Destroyable; }
  static const engine::Template& Template();

  void ResetPassword();

  ResetPasswordFields resetPasswordFields;
  AccountHelper accountHelper;
  // Runs once the server has taken the new password (before the window closes).
  std::function<void()> onReset;

 protected:
  void OnCreate() override;
};

class SignUpWindow : public engine::Behaviour<SignUpWindow, Window> {
 public:
  SignUpWindow() = default;
  SignUpWindow(const SignUpWindow& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "SignUpWindow"; }
  uint32_t Attributes() const override { return Popup | Destroyable; }
  static const engine::Template& Template();

  void SignUp();

  ResetPasswordFields resetPasswordFields;
  InputFieldHolder nick;
  AccountHelper accountHelper;

 protected:
  void OnCreate() override;
};

class SignInWindow : public engine::Behaviour<SignInWindow, Window> {
 public:
  SignInWindow() = default;
  SignInWindow(const SignInWindow& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "SignInWindow"; }
  uint32_t Attributes() const override { return Popup | Destroyable; }
  static engine::Template BuildTemplate();

  void SignIn();
  void OpenSignUpWindow();
  void OpenResetPasswordWindow();
  void Quit();

  InputFieldHolder email;
  InputFieldHolder password;
  AccountHelper accountHelper;
  // Runs after a sign-in or sign-up through this flow (the account corner refreshes).
  std::function<void()> onSignedIn;

 protected:
  void OnCreate() override;
};

}  // namespace vk::game

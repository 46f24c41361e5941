#pragma once
// A text input of an account window as the account checks see it: its text and the message line under
// it, which shows either the input's own default message in the normal colour or an error in red.

#include <string>

namespace vk::game {

class IInputField {
 public:
  virtual ~IInputField() = default;
  virtual std::string Text() const = 0;
  virtual void SetText(const std::string& text) = 0;
  virtual void ShowDefaultMessage() = 0;
  virtual void ShowError(const std::string& message) = 0;
};

}  // namespace vk::game

#pragma once
// What the player typed into the sign-up or reset-password window, and the checks run before anything
// is sent. The birth day is the digits of each birth-date input, each padded on the left with '0' to two
// characters, joined: inputs "7" and "12" give "0712", valid when exactly four characters result.

#include <string>
#include <string_view>
#include <vector>

#include "game/online/i_input_field.h"
#include "game/online/nick_word_list.h"

namespace vk::game {

class SignUpData {
 public:
  static constexpr const char* incorrectEmail = "Incorrect email format";
  static constexpr const char* incorrectBirthDate = "Incorrect birth date format";
  static constexpr const char* emptyNick = "Nick cannot be empty";
  static constexpr const char* specialSymbols = "Nick can't contain special symbols";
  static constexpr const char* emptyPassword = "Password cannot be empty";
  static constexpr const char* passwordsDiffer = "Passwords do not match";

  // The inputs of the reset-password window (the sign-up window has these and a nick). Not owned; they
  // must outlive the SignUpData that shows messages on them.
  struct ResetPasswordFields {
    IInputField* email = nullptr;
    IInputField* password = nullptr;
    IInputField* confirmPassword = nullptr;
    std::vector<IInputField*> birthDate;  // in order, e.g. day then month
  };
  struct SignUpFields : ResetPasswordFields {
    IInputField* nick = nullptr;
  };

  // From the reset-password window: no nick.
  explicit SignUpData(const ResetPasswordFields& fields);
  // From the sign-up window: the typed nick goes through ValidateNick and the nick input shows the result.
  explicit SignUpData(const SignUpFields& fields);

  // Runs every check in order, shows each outcome on its input and returns true only if all pass.
  // The nick checks run only when a nick input is given.
  bool IsValid(IInputField* nickInput) const;
  bool IsValidEmail() const;

  // "" when the nick contains a listed word; otherwise the nick without '*' and without any character
  // outside 7-bit ASCII.
  static std::string ValidateNick(std::string_view nick);
  // The longest nick the game's server takes; the nick input stops there.
  static constexpr int maxNickLength = 24;

  // The word list ValidateNick uses; the composition root loads it (empty until then).
  static void SetNickWords(NickWordList words) { nickWords = std::move(words); }
  static const NickWordList& NickWords() { return nickWords; }

  std::string email;
  std::string nick;
  std::string password;
  std::string confirmPassword;
  std::string birthDay;
  bool isBirthDayValid = false;
  bool isNickValid = true;
  ResetPasswordFields resetPasswordFields;

 private:
  static inline NickWordList nickWords;
};

}  // namespace vk::game

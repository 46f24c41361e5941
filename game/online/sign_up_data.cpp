/*
 * Copies the text of the window's inputs at construction and judges those copies later. IsValid
 * reads only the stored members, so text typed afterwards needs a new SignUpData. A missing input
 * counts as empty text, except a missing birth-date input, which makes the birth day invalid.
 */
#include "game/online/sign_up_data.h"

#include <stdexcept>

#include "game/online/mail_address.h"

namespace vk::game {

namespace {

std::string TextOf(const IInputField* input) { return input != nullptr ? input->Text() : std::string(); }

void Show(IInputField* input, bool passed, const char* message) {
  if (input == nullptr) return;
  if (passed)
    input->ShowDefaultMessage();
  else
    input->ShowError(message);
}

std::string BirthDay(const std::vector<IInputField*>& inputs) {
  std::string day;
  for (const IInputField* input : inputs) {
    if (input == nullptr) throw std::invalid_argument("a birth-date input is missing");
    std::string digits;
    for (char c : input->Text())
      if (c >= '0' && c <= '9') digits.push_back(c);
    // Digits "7" become "07"; "123" stays whole and next to a two-digit input makes five
    // characters, which the constructor rejects.
    if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
    day += digits;
  }
  return day;
}

}  // namespace

SignUpData::SignUpData(const ResetPasswordFields& fields) : resetPasswordFields(fields) {
  email = TextOf(fields.email);
  password = TextOf(fields.password);
  confirmPassword = TextOf(fields.confirmPassword);
  try {
    birthDay = BirthDay(fields.birthDate);
    isBirthDayValid = birthDay.size() == 4;
  } catch (const std::invalid_argument&) {
    birthDay.clear();
    isBirthDayValid = false;
  }
}

SignUpData::SignUpData(const SignUpFields& fields) : SignUpData(static_cast<const ResetPasswordFields&>(fields)) {
  const std::string typed = TextOf(fields.nick);
  nick = ValidateNick(typed);
  if (fields.nick != nullptr) fields.nick->SetText(nick);
  // "Ala*" is cleaned to "Ala", differs from the typed text and counts as invalid, although the
  // input now shows "Ala".
  isNickValid = nick == typed;
}

bool SignUpData::IsValidEmail() const {
  const auto address = MailAddress::Parse(email);
  // Parsing alone is not enough: the address found must be the whole typed text.
  return address.has_value() && address->Address() == email;
}

bool SignUpData::IsValid(IInputField* nickInput) const {
  bool valid = true;
  auto check = [&valid](IInputField* input, bool passed, const char* message) {
    // Show runs whatever the earlier results were, so one failure does not hide the next.
    Show(input, passed, message);
    valid = valid && passed;
  };
  check(resetPasswordFields.email, IsValidEmail(), incorrectEmail);
  const bool birthPassed = isBirthDayValid;
  for (IInputField* input : resetPasswordFields.birthDate) Show(input, birthPassed, incorrectBirthDate);
  valid = valid && birthPassed;
  if (nickInput != nullptr) {
    // A listed word also leaves nick empty, but it differs from the typed text and so gets the
    // specialSymbols message.
    if (isNickValid)
      check(nickInput, !nick.empty(), emptyNick);
    else
      check(nickInput, false, specialSymbols);
  }
  check(resetPasswordFields.password, !password.empty(), emptyPassword);
  check(resetPasswordFields.confirmPassword, password == confirmPassword, passwordsDiffer);
  return valid;
}

std::string SignUpData::ValidateNick(std::string_view typed) {
  if (nickWords.Matches(typed)) return "";
  std::string withoutStars;
  for (char c : typed)
    if (c != '*') withoutStars.push_back(c);
  std::string cleaned;
  // Each byte of a multi-byte UTF-8 letter is 0x80 or above, so "Żuk" becomes "uk".
  for (char c : withoutStars)
    if (static_cast<unsigned char>(c) < 0x80) cleaned.push_back(c);
  return cleaned;
}

}  // namespace vk::game

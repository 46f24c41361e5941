#include "game/online/sign_in_response_data.h"

#include "game/online/response.h"

namespace vk::game {

namespace {

// A token is one word: whatever line ending or blank a server puts after it is not part of it.
std::string TokenWord(std::string text) {
  const size_t end = text.find_first_of(" \t\r\n");
  if (end != std::string::npos) text.resize(end);
  return text;
}

}  // namespace

SignInResponseData::SignInResponseData(const Response& response) {
  Parser parser = response.Parser();
  nick = parser.Paragraph();
  localAccount = LocalAccount(static_cast<int32_t>(parser.UInt()));
  token = TokenWord(parser.GetTheRest());
}

std::string SignInResponseData::SignUpToken(const Response& response) {
  const std::string& text = response.Text();
  const size_t tab = text.find('\t');
  return tab == std::string::npos ? std::string() : TokenWord(text.substr(tab + 1));
}

}  // namespace vk::game

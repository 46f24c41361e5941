// The nick word rule as the game applies it before a sign-up and as the server applies it to the
// request: one table of cases, both sides. Each keeps its own code (the server shares none with the
// game), so this table is what holds them to one rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/i_input_field.h"
#include "game/online/nick_word_list.h"
#include "game/online/sign_up_data.h"
#include "server/input_rules.h"
#include "server/nick_word_list.h"

namespace {

struct Case {
  const char* nick;
  bool matches;
  const char* why;
};

TEST(NickRule, GameAndServerMatchTheSameNicks) {
  const std::vector<std::string> list = {"ass", "bad word", "h4x", "дурак", "βλάκα", "ÄRGER"};
  const vk::server::NickWordList server(list);
  const vk::game::NickWordList game(list);
  const Case cases[] = {
      {"ass", true, "the whole nick is a word"},
      {"ASS", true, "compared in lower case"},
      {"classic", false, "inside a longer lower-case word"},
      {"clASSic", true, "capitals between lower-case letters set it apart"},
      {"my_ass_1", true, "non-letters on both sides"},
      {"such bad words", false, "the right edge runs into a letter"},
      {"x-h4x-y", true, "set apart by dashes"},
      {"classy ass", false, "only the first occurrence is judged"},
      {"ДУРАК", true, "Cyrillic capitals are the same word"},
      {"Дурак", true, "Cyrillic, first letter capital"},
      {"придурака", false, "Cyrillic: inside a longer lower-case word"},
      {"при-дурак", true, "Cyrillic set apart by a dash"},
      {"приДУРАКа", true, "Cyrillic capitals between lower-case letters"},
      {"ΒΛΆΚΑ", true, "Greek capitals with tonos are the same word"},
      {"οβλάκαι", false, "Greek: inside a longer lower-case word"},
      {"ärger", true, "a listed word in capitals, typed in lower case (Latin-1)"},
      {"verärgert", false, "Latin-1: inside a longer lower-case word"},
      {"ЖЖЖ", false, "no listed word"},
      {"\xC3", false, "a stray byte stands for itself"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(game.Matches(c.nick), c.matches) << "game: " << c.nick << " (" << c.why << ")";
    EXPECT_EQ(server.Matches(c.nick), c.matches) << "server: " << c.nick << " (" << c.why << ")";
  }
}

// The game's sign-up window with a typed nick: true when its checks let the nick through.
class TypedNick : public vk::game::IInputField {
public:
  explicit TypedNick(std::string text) : text(std::move(text)) {}
  std::string Text() const override { return text; }
  void SetText(const std::string& value) override { text = value; }
  void ShowDefaultMessage() override { refused = false; }
  void ShowError(const std::string&) override { refused = true; }

  static bool GameAccepts(const std::string& nick, const std::vector<std::string>& list) {
    vk::game::SignUpData::SetNickWords(vk::game::NickWordList(list));
    TypedNick input(nick);
    const vk::game::SignUpData data(vk::game::SignUpData::SignUpFields{{}, &input});
    data.IsValid(&input);
    vk::game::SignUpData::SetNickWords(vk::game::NickWordList());
    return !input.refused;
  }

  std::string text;
  bool refused = true;
};

struct NickCase {
  std::string nick;
  bool accepted;
  const char* why;
};

// A nick the game's window lets through is taken by the server, and one it stops is refused there too.
TEST(NickRule, GameAndServerAcceptTheSameNicks) {
  const std::vector<std::string> list = {"darn", "bad word", "дурак"};
  const vk::server::NickWordList words(list);
  const NickCase cases[] = {
      {"Speedy", true, "letters"},
      {"Big Joe 2", true, "blanks and digits inside"},
      {" Joe", true, "a blank in front: the game keeps it"},
      {"Joe ", true, "a blank at the end"},
      {"x'); DROP TABLE s;--", true, "SQL metacharacters are text"},
      {"<!--", true, "the start of a marker alone is harmless"},
      {"a<!--START-->b", true, "a start marker cannot cut a table: the page's own comes first"},
      {"~!@#$%^&()_+`-={}", true, "printable symbols but '*'"},
      {"[]|\\:;\"'<>,.?/", true, "the other printable symbols"},
      {std::string(24, 'n'), true, "24 characters"},
      {"", false, "empty"},
      {"star*", false, "'*' is cleaned away"},
      {"Zo\xC3\xAB", false, "Latin letters outside ASCII are cleaned away"},
      {"\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD", false, "Cyrillic letters are cleaned away"},
      {"\xCE\x9D\xCE\xAF\xCE\xBA\xCE\xB7", false, "Greek letters are cleaned away"},
      {"darn", false, "a listed word"},
      {"my-darn-car", false, "a listed word set apart by dashes"},
      {"so bad words", true, "the word runs into a letter"},
      {"\xD0\xB4\xD1\x83\xD1\x80\xD0\xB0\xD0\xBA", false, "a Cyrillic listed word"},
  };
  for (const NickCase& c : cases) {
    EXPECT_EQ(TypedNick::GameAccepts(c.nick, list), c.accepted) << "game: \"" << c.nick << "\" (" << c.why << ")";
    const auto problem = vk::server::InputRules::CheckNick(c.nick, words);
    EXPECT_EQ(!problem, c.accepted) << "server: \"" << c.nick << "\" (" << c.why << "): " << problem.value_or("accepted");
  }
}

// What the game's rule would let through but the server still refuses, each with the message the
// player sees. Control characters cannot be typed into the game's inputs; the other two would
// break the tables of every player.
TEST(NickRule, ServerRefusesWhatWouldBreakATable) {
  const vk::server::NickWordList words(std::vector<std::string>{});
  const struct {
    std::string nick;
    const char* message;
  } cases[] = {
      {"tab\there", "Nick can't contain special symbols"},
      {"line\nfeed", "Nick can't contain special symbols"},
      {"a<!--END-->b", "Nick can't contain special symbols"},
      {std::string(25, 'n'), "Nick is too long (at most 24 characters)"},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(TypedNick::GameAccepts(c.nick, {})) << "the game's rule changed for \"" << c.nick << '"';
    EXPECT_EQ(vk::server::InputRules::CheckNick(c.nick, words), c.message) << c.nick;
  }
}

TEST(NickRule, BlanksAtTheEndsMakeNoOtherNick) {
  EXPECT_EQ(vk::server::InputRules::NickKey(" Joe "), vk::server::InputRules::NickKey("joe"));
  EXPECT_EQ(vk::server::InputRules::NickKey("Big Joe"), "big joe");
  EXPECT_EQ(vk::server::InputRules::NickKey("   "), "");
}

}  // namespace

// The nick word rule as the game applies it before a sign-up and as the server applies it to the
// request: one table of cases, both sides. Each keeps its own code (the server shares none with the
// game), so this table is what holds them to one rule.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/online/nick_word_list.h"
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

}  // namespace

// The login form's local checks: forbidden words standing apart empty the field, the same letters inside
// a longer word pass, only a word's first occurrence is judged; an accepted name comes back lower-case
// ASCII; apply reports empty fields and short names in the message window.

#include <gtest/gtest.h>

#include <set>

#include "engine/ui/input_field.h"
#include "engine/ui/text.h"
#include "game/menu/login.h"
#include "game/menu/main_window.h"
#include "menu_fixture.h"
#include "tests/game/config/wired_app.h"

namespace vk::game::testing {
namespace {

TEST(LoginFilterTest, AForbiddenWordEmptiesTheNameOnlyWhereItStandsApart) {
  const std::vector<std::string> words = {"crud", "bad word", "b4d"};
  struct Case {
    const char* typed;
    const char* result;
  };
  const Case cases[] = {
      {"crud", ""},                    // the word itself
      {"Crud", ""},                    // compared in lower case
      {"crud99", ""},                  // digits set it apart
      {"my crud", ""},                 // at the end, after a space
      {"x.crud.y", ""},                // between punctuation
      {"scrudle", "scrudle"},          // letters on both sides: a longer word
      {"crudeoil", "crudeoil"},        // letters after it
      {"scrud crud", "scrud crud"},    // only the first occurrence is judged
      {"a bad word here", ""},         // a listed phrase with a space
      {"b4d", ""},                     // a listed variant with a digit
      {"Zo\xC3\xAB?Kat", "zokat"},    // lower case, no non-ASCII letters, no question marks
      {"Driver", "driver"},
  };
  for (const Case& c : cases) EXPECT_EQ(MainMenu::Login::Filter(c.typed, words), c.result) << c.typed;
}

using LoginWordsTest = testing::WiredApp;  // the wiring reads the shipped list

TEST_F(LoginWordsTest, TheShippedListIsDistinctLowerCaseWithItsPhrasesAndVariants) {
  const std::vector<std::string>& words = MainMenu::Login::Words();
  std::set<std::string> distinct(words.begin(), words.end());
  EXPECT_EQ(distinct.size(), words.size());
  EXPECT_EQ(words.size(), 450u);
  size_t phrases = 0, other = 0;
  for (const std::string& w : words) {
    for (char ch : w) EXPECT_FALSE(ch >= 'A' && ch <= 'Z') << w;
    if (w.find(' ') != std::string::npos) ++phrases;
    if (w.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != std::string::npos) ++other;
  }
  EXPECT_EQ(phrases, 9u);
  EXPECT_EQ(other, 57u);
  // The written variants are caught as the plain words are.
  for (const char* name : {"sh1t", "my f*ck", "kill yourself now"}) EXPECT_EQ(MainMenu::Login::Filter(name, words), "");
}

TEST_F(MenuTest, ApplyReportsEmptyFieldsAndNamesOfTwoLettersOrFewer) {
  ReturningPlayer();
  MainMenu& menu = Boot();
  auto& login = menu.Windows().Create<MainMenu::Login>(MainMenu::Login::BuildTemplate());
  struct Case {
    const char* name;
    const char* password;
    const char* message;  // null: nothing shown
  };
  const Case cases[] = {{"", "secret", "Please fill all fields"},
                        {"mira", "", "Please fill all fields"},
                        {"ab", "x", "Login is to short"},
                        {"abc", "x", nullptr}};
  for (const Case& c : cases) {
    login.loginField->SetText(c.name);
    login.passwordField->SetText(c.password);
    login.Apply();
    game::Window* top = menu.Windows().LastWindow();
    if (c.message == nullptr) {
      EXPECT_EQ(top, &login) << c.name;
    } else {
      ASSERT_EQ(top, &menu.CommuniqueWindow()) << c.name;
      EXPECT_EQ(menu.CommuniqueWindow().Message(), c.message);
      menu.Return();
    }
  }
  login.SetValues(true);
  EXPECT_EQ(login.title->GetText(), "Change Password");
  EXPECT_TRUE(login.loginField->ReadOnly());
  login.SetValues(false);
  EXPECT_EQ(login.title->GetText(), "Sing In/Up");
}

}  // namespace
}  // namespace vk::game::testing

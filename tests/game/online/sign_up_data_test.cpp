// What the player types: the e-mail syntax, the nick word list and cleaning, the birth day and the
// order of the checks with their messages.

#include "game/online/sign_up_data.h"

#include <gtest/gtest.h>

#include <set>

#include "game/online/mail_address.h"
#include "tests/game/online/online_fixture.h"

namespace vk::game {
namespace {

// An input field without a screen. Both ways of showing a message write to the same string, so a
// test sees the latest one, and "(default)" marks that the field was reset and carries no error.
class FakeInput : public IInputField {
 public:
  explicit FakeInput(std::string text = {}) : text(std::move(text)) {}
  std::string Text() const override { return text; }
  void SetText(const std::string& value) override { text = value; }
  void ShowDefaultMessage() override { message = "(default)"; }
  void ShowError(const std::string& value) override { message = value; }

  std::string text;
  std::string message;  // "" until a check shows something
};

// The text has to be one bare address and nothing more: a display name, a trailing comment or a
// blank at either end is refused. Quoted local parts may hold blanks and may even be empty.
// Letters outside ASCII pass as UTF-8, while the lone byte FF, which no UTF-8 text contains, does
// not.
TEST(MailAddress, AcceptsExactlyOneAddrSpec) {
  const struct {
    const char* text;
    bool valid;
  } cases[] = {
      {"player@example.org", true},
      {"first.last+tag@sub.example.co.uk", true},
      {"o'brien!#$%&*/=?^_`{|}~-@example.org", true},
      {"\"john doe\"@example.org", true},
      {"\"a\\\"b\"@example.org", true},
      {"\"\"@example.org", true},
      {"user@[192.0.2.1]", true},
      {"jos\xC3\xA9@exampl\xC3\xA9.org", true},
      {"user@localhost", true},
      {"", false},
      {"plain", false},
      {"@example.org", false},
      {"user@", false},
      {" player@example.org", false},
      {"player@example.org ", false},
      {"Player <player@example.org>", false},
      {"player@example.org (comment)", false},
      {"a..b@example.org", false},
      {".ab@example.org", false},
      {"ab.@example.org", false},
      {"a@b@example.org", false},
      {"a b@example.org", false},
      {"user@exa mple.org", false},
      {"user@example..org", false},
      {"\"unclosed@example.org", false},
      {"user@[1.2.3.4", false},
      {"a,b@example.org", false},
      {"bad\xFF@example.org", false},
  };
  for (const auto& c : cases) {
    FakeInput email(c.text);
    SignUpData::ResetPasswordFields fields;
    // The e-mail is the one input given, so this check has to work while the other fields keep
    // their defaults.
    fields.email = &email;
    EXPECT_EQ(SignUpData(fields).IsValidEmail(), c.valid) << '"' << c.text << '"';
  }
  auto address = MailAddress::Parse("\"x y\"@[10.0.0.1]");
  ASSERT_TRUE(address.has_value());
  // The quotes and the square brackets belong to the parts and are not stripped.
  EXPECT_EQ(address->LocalPart(), "\"x y\"");
  EXPECT_EQ(address->Domain(), "[10.0.0.1]");
}

class NickTest : public ::testing::Test {
 protected:
  // The word list is set through a static call and outlives a single test. TearDown therefore puts
  // an empty list back, or later tests would have their nicks judged by these words.
  void SetUp() override { SignUpData::SetNickWords(NickWordList({"ass", "badword", "b4d w0rd", "f*ck"})); }
  void TearDown() override { SignUpData::SetNickWords(NickWordList()); }
};

// Words are found whatever their case, and a nick is refused, giving "", when both edges of the
// match are set apart. An edge is set apart by the end of the text, by a non-letter or by a change
// of case. In "ClASSic" the match "ASS" has "lA" on its left and "Si" on its right, so it is
// refused. In "Classic" the same letters run on in lower case, so the nick passes.
TEST_F(NickTest, MatchesListedWordsByTheirEdges) {
  const struct {
    const char* nick;
    const char* result;  // what ValidateNick gives
  } cases[] = {
      {"badword", ""},
      {"BadWord", ""},
      {"BADWORD", ""},
      {"xbadwordx", "xbadwordx"},        // inside a longer word, all lower case: passes
      {"xBADWORDx", ""},                  // capitals between lower-case letters: both edges are set apart
      {"xBadwordx", "xBadwordx"},         // left edge set apart, right edge not
      {"SuperBadword", ""},               // "rB" is a change of case, and the word ends the text
      {"Superbadword", "Superbadword"},   // joined to "Super" in lower case
      {"superBADWORD", ""},               // left edge a change of case, right edge the end
      {"bad_badword_9", ""},              // non-letters around it
      {"classic", "classic"},
      {"Classic", "Classic"},
      {"ClASSic", ""},
      {"my b4d w0rd", ""},                // a listed entry with digits and a blank
      {"f*ck", ""},                       // matched before the '*' is cleaned away
      {"player1", "player1"},
  };
  for (const auto& c : cases) EXPECT_EQ(SignUpData::ValidateNick(c.nick), c.result) << c.nick;
}

TEST_F(NickTest, OnlyTheFirstOccurrenceIsJudged) {
  // The first "badword" sits inside a word; a later free-standing one is not looked at.
  EXPECT_EQ(SignUpData::ValidateNick("xbadwordx badword"), "xbadwordx badword");
}

// Stars and bytes outside ASCII are dropped one by one: the six bytes before the final "w" in the
// third nick go and "w" stays. The word check sees the text before this cleaning, which is why the
// É still counts as an edge. That last literal is written in two pieces because a hex escape would
// otherwise swallow the letters b, a and d that follow it.
TEST_F(NickTest, CleansStarsAndCharactersOutsideAscii) {
  EXPECT_EQ(SignUpData::ValidateNick("Star*Driver"), "StarDriver");
  EXPECT_EQ(SignUpData::ValidateNick("Ren\xC3\xA9?"), "Ren?");
  EXPECT_EQ(SignUpData::ValidateNick("\xC5\xBB\xC3\xB3\xC5\x82w"), "w");
  // A non-Latin capital next to a listed word counts as a change of case.
  EXPECT_EQ(SignUpData::ValidateNick("\xC3\x89" "badword"), "");
}

TEST_F(NickTest, CleanedNickIsShownAndRejectedThenPassesWhenSentAgain) {
  FakeInput email("player@example.org"), password("pw"), confirm("pw"), day("7"), month("12"),
      nick("Caf\xC3\xA9*Racer");
  SignUpData::SignUpFields fields;
  fields.email = &email;
  fields.password = &password;
  fields.confirmPassword = &confirm;
  fields.birthDate = {&day, &month};
  fields.nick = &nick;

  // Building the object already reads the inputs and writes the cleaned nick back into its field,
  // before IsValid is called. The nick counts as invalid this time because cleaning changed it, so
  // the player gets to see the new form before it is used.
  SignUpData first(fields);
  EXPECT_EQ(nick.text, "CafRacer");
  EXPECT_FALSE(first.isNickValid);
  EXPECT_FALSE(first.IsValid(&nick));
  EXPECT_EQ(nick.message, "Nick can't contain special symbols");

  // The same fields are read again. The input now holds "CafRacer", cleaning has nothing left to
  // change, and the nick passes.
  SignUpData second(fields);
  EXPECT_TRUE(second.isNickValid);
  EXPECT_TRUE(second.IsValid(&nick));
  EXPECT_EQ(nick.message, "(default)");
  EXPECT_EQ(second.nick, "CafRacer");
  EXPECT_EQ(second.birthDay, "0712");
}

// Each input is stripped to its digits, padded with zeros to two places, and the pieces are
// joined. " 0 7 " gives "07" and "x1x2" gives "12", hence "0712". The valid rows have four digits.
// "123" is not cut, so with "04" it makes five and fails, and a single input makes two and fails.
// The calendar is not consulted: two empty inputs give "0000", which is valid.
TEST(SignUpData, BirthDayFromTheDateInputs) {
  const struct {
    std::vector<const char*> inputs;
    const char* birthDay;
    bool valid;
  } cases[] = {
      {{"7", "12"}, "0712", true},
      {{"31", "1"}, "3101", true},
      {{" 0 7 ", "x1x2"}, "0712", true},
      {{"", ""}, "0000", true},
      {{"123", "4"}, "12304", false},
      {{"7"}, "07", false},
      {{}, "", false},
  };
  for (const auto& c : cases) {
    std::vector<FakeInput> inputs;
    for (const char* text : c.inputs) inputs.emplace_back(text);
    SignUpData::ResetPasswordFields fields;
    // The addresses are taken in a second loop, once the vector has its final size. Growing it
    // could move the elements and leave the pointers dangling.
    for (FakeInput& input : inputs) fields.birthDate.push_back(&input);
    SignUpData data(fields);
    EXPECT_EQ(data.birthDay, c.birthDay);
    EXPECT_EQ(data.isBirthDayValid, c.valid) << c.birthDay;
  }
  // An input that cannot be read leaves the birth day empty and invalid.
  FakeInput day("07");
  SignUpData::ResetPasswordFields broken;
  // The first input could be read, yet its "07" is not kept: one null input empties the whole
  // birth day.
  broken.birthDate = {&day, nullptr};
  SignUpData data(broken);
  EXPECT_EQ(data.birthDay, "");
  EXPECT_FALSE(data.isBirthDayValid);
}

TEST(SignUpData, AllChecksRunAndEachInputShowsItsOwnMessage) {
  FakeInput email(" player@example.org"), password(""), confirm("x"), day("123"), month("1"), nick("");
  SignUpData::SignUpFields fields;
  fields.email = &email;
  fields.password = &password;
  fields.confirmPassword = &confirm;
  fields.birthDate = {&day, &month};
  fields.nick = &nick;
  SignUpData data(fields);
  // The checks do not stop at the first failure. The e-mail fails on its leading blank, both date
  // inputs get the same message because the date is judged as a whole, and the empty password and
  // the mismatch with "x" are reported at their own inputs.
  EXPECT_FALSE(data.IsValid(&nick));
  EXPECT_EQ(email.message, "Incorrect email format");
  EXPECT_EQ(day.message, "Incorrect birth date format");
  EXPECT_EQ(month.message, "Incorrect birth date format");
  EXPECT_EQ(nick.message, "Nick cannot be empty");
  EXPECT_EQ(password.message, "Password cannot be empty");
  EXPECT_EQ(confirm.message, "Passwords do not match");

  // Mended, every input is back to its default message.
  email.text = "player@example.org";
  password.text = confirm.text = "secret";
  day.text = "12";
  nick.text = "Racer";
  // The fields hold pointers to the inputs, so a new object picks up the mended texts. The object
  // built earlier keeps what it read at its construction.
  SignUpData mended(fields);
  EXPECT_TRUE(mended.IsValid(&nick));
  for (FakeInput* input : {&email, &password, &confirm, &day, &month, &nick}) EXPECT_EQ(input->message, "(default)");
}

// These fields have no nick, so the nick stays empty and a null nick input is accepted. The empty
// nick must not make the form fail.
TEST(SignUpData, ResetPasswordChecksNoNick) {
  FakeInput email("player@example.org"), password("new"), confirm("new"), day("1"), month("2");
  SignUpData::ResetPasswordFields fields;
  fields.email = &email;
  fields.password = &password;
  fields.confirmPassword = &confirm;
  fields.birthDate = {&day, &month};
  SignUpData data(fields);
  EXPECT_TRUE(data.nick.empty());
  EXPECT_TRUE(data.IsValid(nullptr));
}

TEST(NickWordFile, HoldsLowerCaseEntriesWithVariants) {
  const auto path = testing::SourceDir() / "data/words/nick_words.txt";
  const NickWordList list = NickWordList::Load(path);
  EXPECT_GE(list.Size(), 100u);
  // The file is read a second time as plain lines, so its content is checked directly and not
  // through what the loader made of it.
  std::ifstream in(path);
  std::string line;
  std::set<std::string> seen;
  bool digits = false, symbols = false, blanks = false;
  while (std::getline(in, line)) {
    ASSERT_FALSE(line.empty());
    // insert() reports false for a line already in the set, which is how a repeated entry is
    // caught.
    EXPECT_TRUE(seen.insert(line).second) << "twice: " << line;
    for (char c : line) {
      EXPECT_FALSE(c >= 'A' && c <= 'Z') << line;
      digits = digits || (c >= '0' && c <= '9');
      symbols = symbols || c == '*' || c == '$' || c == '@' || c == '!';
      blanks = blanks || c == ' ';
    }
  }
  // Each flag needs one matching character somewhere in the file, so the list must contain entries
  // spelled with digits, with symbols and with blanks.
  EXPECT_TRUE(digits && symbols && blanks);
}

TEST(NickWordFile, DamagedOrMissingFileIsNamed) {
  testing::TempFolder folder;
  try {
    NickWordList::Load(folder.Path() / "none.txt");
    // Reached when nothing was thrown. FAIL records the failure and returns from the test, so the
    // second half is then skipped.
    FAIL();
  } catch (const NickWordListError& error) {
    EXPECT_NE(std::string(error.what()).find("none.txt"), std::string::npos);
  }
  // The byte FF cannot occur in UTF-8 text. It sits in the second line, after a good first one, so
  // the message has to give the number of the damaged line.
  std::ofstream(folder.Path() / "bad.txt") << "fine\nbro\xFFken\n";
  try {
    NickWordList::Load(folder.Path() / "bad.txt");
    FAIL();
  } catch (const NickWordListError& error) {
    EXPECT_NE(std::string(error.what()).find("line 2"), std::string::npos);
  }
}

}  // namespace
}  // namespace vk::game

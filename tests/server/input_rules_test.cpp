/*
 * Checks the rules for what players type in: email, nick, password, birth date and whole numbers.
 * The Check functions return the message for the player, or no value when the input is accepted,
 * so an empty optional means success throughout. NormalizeEmail and NickKey instead produce forms
 * in which capitals do not matter, and ParseInteger returns the number or nothing.
 */
#include "server/input_rules.h"

#include <gtest/gtest.h>

#include "server/nick_word_list.h"

namespace vk::server {
namespace {

struct EmailCase {
  std::string email;
  bool valid;
};

class EmailRule : public testing::TestWithParam<EmailCase> {};

// CheckEmail returns a problem, so the test negates has_value to compare it with the expected
// validity.
TEST_P(EmailRule, AcceptsPlainAddressesOnly) {
  const auto problem = InputRules::CheckEmail(GetParam().email);
  EXPECT_EQ(!problem.has_value(), GetParam().valid) << GetParam().email << ": " << problem.value_or("accepted");
}

// A domain without a dot and letters outside ASCII are accepted. Display names, quoted names,
// outer blanks, empty parts between dots and a hyphen at either end of the domain are refused, as
// is a name of 65 characters before the '@'.
INSTANTIATE_TEST_SUITE_P(
    Addresses, EmailRule,
    testing::Values(EmailCase{"player@example.com", true}, EmailCase{"first.last+tag@mail.example.org", true},
                    EmailCase{"o'brien@example.com", true}, EmailCase{"a@b", true},
                    EmailCase{"zo\xC3\xAB@ex\xC3\xA4mple.com", true},  // letters outside ASCII
                    EmailCase{"", false}, EmailCase{"0", false}, EmailCase{"player", false},
                    EmailCase{" player@example.com", false}, EmailCase{"player@example.com ", false},
                    EmailCase{"Player <player@example.com>", false}, EmailCase{"a@b@c", false},
                    EmailCase{".a@b.c", false}, EmailCase{"a..b@c.d", false}, EmailCase{"a@b..c", false},
                    EmailCase{"a@-b.c", false}, EmailCase{"a@b.c-", false}, EmailCase{"\"a\"@b.c", false},
                    EmailCase{"a@b.c;DROP", false}, EmailCase{std::string(65, 'a') + "@b.c", false},
                    EmailCase{"a@" + std::string(250, 'b') + ".c", false}));

// Length has its own message: 302 characters must not be reported as a format error.
TEST(InputRules, EmailTooLongSaysSo) {
  EXPECT_EQ(InputRules::CheckEmail("a@" + std::string(300, 'b')), "Email is too long");
  EXPECT_EQ(InputRules::CheckEmail("nobody"), "Incorrect email format");
}

// Only A to Z are lowered. The two bytes of a capital letter outside ASCII come back unchanged.
TEST(InputRules, NormalisedEmailLowersAsciiOnly) {
  EXPECT_EQ(InputRules::NormalizeEmail("Player@Example.COM"), "player@example.com");
  EXPECT_EQ(InputRules::NormalizeEmail("\xC3\x84@x.y"), "\xC3\x84@x.y");
}

struct NickCase {
  std::string nick;
  std::optional<std::string> problem;
};

class NickRule : public testing::TestWithParam<NickCase> {};

// The word list holds a single word, so the other nicks are judged by length, characters and
// blanks alone.
TEST_P(NickRule, GivesThePlayersMessage) {
  const NickWordList words({"darn"});
  EXPECT_EQ(InputRules::CheckNick(GetParam().nick, words), GetParam().problem) << GetParam().nick;
}

// 24 characters pass and 25 do not. Quotes, brackets and semicolons are allowed, while '*', '<',
// control characters and letters outside ASCII share one message. A blank is accepted inside a
// nick but not at its start.
INSTANTIATE_TEST_SUITE_P(
    Nicks, NickRule,
    testing::Values(NickCase{"Speedy", std::nullopt}, NickCase{"x'); DROP TABLE s;--", std::nullopt},
                    NickCase{"Big Joe", std::nullopt}, NickCase{std::string(24, 'n'), std::nullopt},
                    NickCase{"", "Nick cannot be empty"},
                    NickCase{std::string(25, 'n'), "Nick is too long (at most 24 characters)"},
                    NickCase{"Zo\xC3\xAB", "Nick can't contain special symbols"},
                    NickCase{"star*", "Nick can't contain special symbols"},
                    NickCase{"tab\there", "Nick can't contain special symbols"},
                    NickCase{"line\nfeed", "Nick can't contain special symbols"},
                    // A marker in a nick would cut every table it is listed in.
                    NickCase{"<!--END-->", "Nick can't contain special symbols"},
                    NickCase{" Joe", "Nick can't start or end with a blank"},
                    NickCase{"darn", "This nick is not allowed"}));

TEST(InputRules, NickKeyIgnoresCapitals) { EXPECT_EQ(InputRules::NickKey("SpeedY"), InputRules::NickKey("speedy")); }

TEST(InputRules, PasswordAndBirthDay) {
  EXPECT_EQ(InputRules::CheckPassword(""), "Password cannot be empty");
  EXPECT_EQ(InputRules::CheckPassword(std::string(129, 'p')), "Password is too long (at most 128 bytes)");
  // The literal is split before the d because a hex escape takes in every hex digit that follows
  // it, and d is one.
  EXPECT_EQ(InputRules::CheckPassword("\xC5\x81\xC3\xB3" "d\xC5\xBA'--"), std::nullopt);
  EXPECT_EQ(InputRules::CheckBirthDay("0712"), std::nullopt);
  // Exactly four ASCII digits are required; the last text consists of four digits from another
  // script and is refused.
  for (const char* bad : {"712", "07125", "07a2", "", "\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3"})
    EXPECT_EQ(InputRules::CheckBirthDay(bad), "Incorrect birth date format") << bad;
}

// The whole text must be an optional minus and digits. Eighteen nines fit, but nineteen exceed the
// 64-bit limit of 9223372036854775807 and give no value instead of a wrapped one.
TEST(InputRules, ParseIntegerIsStrict) {
  EXPECT_EQ(InputRules::ParseInteger("42"), 42);
  EXPECT_EQ(InputRules::ParseInteger("-1"), -1);
  EXPECT_EQ(InputRules::ParseInteger("999999999999999999"), 999999999999999999);
  for (const char* bad : {"", "-", "+1", " 1", "1 ", "1e3", "0x10", "1.0", "9999999999999999999"})
    EXPECT_EQ(InputRules::ParseInteger(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace vk::server

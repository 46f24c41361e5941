/*
 * Pins down the server's rules for what a player types: e-mail, nick, password, birth day and
 * whole numbers. The Check functions answer with an optional message, where no value means the
 * text is accepted, so the tests compare with either the exact words or std::nullopt. E-mails and
 * nicks run through tables of cases, the e-mails also through the game's own parser.
 * NormalizeEmail and NickKey change a text rather than judge it and are tested apart from the
 * checks.
 */
#include "server/input_rules.h"

#include <gtest/gtest.h>

#include "game/online/mail_address.h"
#include "server/nick_word_list.h"

namespace vk::server {
namespace {

// One table for both sides: the game checks an e-mail before sending it and the server accepts
// exactly what that check accepts, so no player passes the game's check to be refused here.
struct EmailCase {
  std::string email;
  // The verdict both sides must give for the text exactly as written, blanks included.
  bool valid;
};

const EmailCase emailCases[] = {
    {"player@example.com", true},
    {"first.last+tag@mail.example.org", true},
    {"o'brien@example.com", true},
    {"o'brien!#$%&*/=?^_`{|}~-@example.org", true},
    {"a@b", true},
    {"user@localhost", true},
    {"zo\xC3\xAB@ex\xC3\xA4mple.com", true},  // letters outside ASCII
    {"\"john doe\"@example.org", true},       // quoted local parts
    {"\"a\\\"b\"@example.org", true},
    {"\"\"@example.org", true},
    {"\"a\"@b.c", true},
    {"user@[192.0.2.1]", true},  // bracketed domains
    {"\"x y\"@[10.0.0.1]", true},
    {"a@-b.c", true},  // any atext in a domain label, as the game allows
    {"a@b.c-", true},
    {std::string(65, 'a') + "@b.c", true},
    {"a@" + std::string(250, 'b') + ".c", true},  // 254 bytes
    {"", false},
    {"0", false},
    {"player", false},
    {"@example.org", false},
    {"user@", false},
    {" player@example.com", false},
    {"player@example.com ", false},
    {"Player <player@example.com>", false},
    {"player@example.org (comment)", false},
    {"a@b@c", false},
    {".a@b.c", false},
    {"ab.@example.org", false},
    {"a..b@c.d", false},
    {"a@b..c", false},
    {"a b@example.org", false},
    {"user@exa mple.org", false},
    {"\"unclosed@example.org", false},
    {"user@[1.2.3.4", false},
    {"a,b@example.org", false},
    {"a@b.c;DROP", false},
    {"bad\xFF@example.org", false},
};

TEST(EmailRule, ServerAndGameAcceptTheSameAddresses) {
  for (const EmailCase& c : emailCases) {
    const auto problem = InputRules::CheckEmail(c.email);
    EXPECT_EQ(!problem.has_value(), c.valid) << '"' << c.email << "\": " << problem.value_or("accepted");
    const auto address = game::MailAddress::Parse(c.email);
    EXPECT_EQ(address.has_value() && address->Address() == c.email, c.valid) << "the game's check of \"" << c.email
                                                                            << '"';
  }
}

TEST(InputRules, EmailTooLongSaysSo) {
  // These 302 bytes are otherwise well formed (a@b passes above), so length is the only reason
  // left to refuse them.
  EXPECT_EQ(InputRules::CheckEmail("a@" + std::string(300, 'b')), "Email is too long");
  EXPECT_EQ(InputRules::CheckEmail("nobody"), "Incorrect email format");
}

TEST(InputRules, NormalisedEmailLowersAsciiOnly) {
  EXPECT_EQ(InputRules::NormalizeEmail("Player@Example.COM"), "player@example.com");
  // The two bytes outside ASCII must come back unchanged.
  EXPECT_EQ(InputRules::NormalizeEmail("\xC3\x84@x.y"), "\xC3\x84@x.y");
}

struct NickCase {
  std::string nick;
  // What CheckNick must return; std::nullopt means the nick is accepted.
  std::optional<std::string> problem;
};

class NickRule : public testing::TestWithParam<NickCase> {};

TEST_P(NickRule, GivesThePlayersMessage) {
  const NickWordList words({"darn"});
  EXPECT_EQ(InputRules::CheckNick(GetParam().nick, words), GetParam().problem) << GetParam().nick;
}

// The runs of 24 and 25 letters sit on the two sides of the length limit.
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
                    NickCase{" Joe", std::nullopt},
                    NickCase{"darn", "This nick is not allowed"}));

TEST(InputRules, NickKeyIgnoresCapitals) { EXPECT_EQ(InputRules::NickKey("SpeedY"), InputRules::NickKey("speedy")); }

TEST(InputRules, PasswordAndBirthDay) {
  EXPECT_EQ(InputRules::CheckPassword(""), "Password cannot be empty");
  EXPECT_EQ(InputRules::CheckPassword(std::string(129, 'p')), "Password is too long (at most 128 bytes)");
  // The literal is split before the d because a hex escape takes in all hex digits that follow,
  // and d is one.
  EXPECT_EQ(InputRules::CheckPassword("\xC5\x81\xC3\xB3" "d\xC5\xBA'--"), std::nullopt);
  EXPECT_EQ(InputRules::CheckBirthDay("0712"), std::nullopt);
  // The last text has eight bytes and none of them is an ASCII digit.
  for (const char* bad : {"712", "07125", "07a2", "", "\xD9\xA0\xD9\xA1\xD9\xA2\xD9\xA3"})
    EXPECT_EQ(InputRules::CheckBirthDay(bad), "Incorrect birth date format") << bad;
}

TEST(InputRules, ParseIntegerIsStrict) {
  EXPECT_EQ(InputRules::ParseInteger("42"), 42);
  EXPECT_EQ(InputRules::ParseInteger("-1"), -1);
  EXPECT_EQ(InputRules::ParseInteger("999999999999999999"), 999999999999999999);
  // The last number is above 9223372036854775807, the largest signed 64-bit value, and must be
  // refused rather than wrapped.
  for (const char* bad : {"", "-", "+1", " 1", "1 ", "1e3", "0x10", "1.0", "9999999999999999999"})
    EXPECT_EQ(InputRules::ParseInteger(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace vk::server

/*
 * Checks how Form turns a urlencoded request body into named fields and how it refuses bad ones.
 * Parse splits the body, decodes names and values and keeps the fields in the order sent, or
 * throws a RequestError whose message the tests compare in full. Find and Require then look up
 * single fields by their decoded names.
 */
#include "server/form.h"

#include <gtest/gtest.h>

namespace vk::server {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct ParseCase {
  const char* body;
  Fields fields;
};

class FormParse : public testing::TestWithParam<ParseCase> {};

// Fields is a vector of pairs, so the comparison covers the order as well as the content.
TEST_P(FormParse, DecodesFieldsInOrder) {
  EXPECT_EQ(Form::Parse(GetParam().body).Fields(), GetParam().fields);
}

// A '+' becomes a blank but "%2b" becomes a real '+', so the blanks must be handled before or
// together with the percent codes, never after. The 'd' is written as \x64 because a plain d would
// be read as part of the hex escape before it.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FormParse,
    testing::Values(
        ParseCase{"", {}},
        ParseCase{"hash=abc&game=Vellimorsk", {{"hash", "abc"}, {"game", "Vellimorsk"}}},
        // Names carry "::" percent-encoded, as form encoders write them.
        ParseCase{"Plinx_Account%3A%3Aemail=a%40b.c", {{"Plinx_Account::email", "a@b.c"}}},
        ParseCase{"nick=Big+Joe%2b", {{"nick", "Big Joe+"}}},
        // Empty pieces between '&' are skipped; a name without '=' has an empty value.
        ParseCase{"a=1&&b&c=", {{"a", "1"}, {"b", ""}, {"c", ""}}},
        ParseCase{"v=%C5%81%C3%B3d%C5%BA", {{"v", "\xC5\x81\xC3\xB3\x64\xC5\xBA"}}},
        ParseCase{"q=%27%3B+DROP+TABLE+x%3B--", {{"q", "'; DROP TABLE x;--"}}}));

struct ErrorCase {
  const char* body;
  const char* message;
};

class FormRefuses : public testing::TestWithParam<ErrorCase> {};

TEST_P(FormRefuses, WithMessage) {
  try {
    Form::Parse(GetParam().body);
    FAIL() << "accepted " << GetParam().body;
  } catch (const RequestError& error) {
    EXPECT_STREQ(error.what(), GetParam().message);
  }
}

// The NUL and UTF-8 cases are plain ASCII as sent, so those checks have to look at the decoded
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Bodies, FormRefuses,
    testing::Values(ErrorCase{"a=%4", "Malformed form: a % is not followed by two hex digits"},
                    ErrorCase{"a=%zz", "Malformed form: a % is not followed by two hex digits"},
                    ErrorCase{"a=1&a=2", "Field \"a\" is sent more than once"},
                    ErrorCase{"=1", "Malformed form: a field has no name"},
                    ErrorCase{"a=x%00y", "Field \"a\" contains a NUL character"},
                    ErrorCase{"a=%FF", "Field \"a\" is not valid UTF-8"},
                    // An overlong encoding of '/' and a lone surrogate are not UTF-8 either.
                    ErrorCase{"a=%C0%AF", "Field \"a\" is not valid UTF-8"},
                    ErrorCase{"a=%ED%A0%80", "Field \"a\" is not valid UTF-8"}));

// Find returns a null pointer for an absent field, while Require throws and names the field.
TEST(Form, RequireNamesTheMissingField) {
  const Form form = Form::Parse("a=1");
  EXPECT_EQ(form.Require("a"), "1");
  EXPECT_EQ(form.Find("b"), nullptr);
  try {
    form.Require("Plinx_Account::email");
    FAIL();
  } catch (const RequestError& error) {
    EXPECT_STREQ(error.what(), "Missing field \"Plinx_Account::email\"");
  }
}

}  // namespace
}  // namespace vk::server

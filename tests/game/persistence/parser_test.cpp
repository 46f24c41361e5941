/*
 * Checks what each Parser read returns and, just as much, where it leaves the position, since the
 * next read starts there. Number reads consume the character that ends them, and text reads drop
 * their delimiter, so the calls within a test depend on their order. At the end of the text some
 * reads throw DataEnd while others return zero, an empty text or endChar.
 */
#include "game/persistence/parser.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "game/persistence/data_writer.h"

namespace vk::game {
namespace {

TEST(Parser, ReadsIntegersAndABooleanBack) {
  DataWriter writer;
  writer.Write(12);
  writer.Write(-3);
  writer.Write(true);
  // A boolean is written without a trailing space, so reading it uses up the text and IsEnd holds.
  EXPECT_EQ(writer.Text(), "12 -3 1");
  Parser parser(writer.Text());
  EXPECT_EQ(parser.Int(), 12);
  EXPECT_EQ(parser.Int(), -3);
  EXPECT_TRUE(parser.Bool());
  EXPECT_TRUE(parser.IsEnd());
}

TEST(Parser, NumbersSwallowTheFirstForeignCharacter) {
  Parser parser("7A8");
  EXPECT_EQ(parser.Int(), 7);
  // The A that ended the 7 is already consumed, so the next character is 8.
  EXPECT_EQ(parser.Char(), U'8');
  Parser floats("1.5.25 -0.5x2");
  EXPECT_EQ(floats.Float(), 1.5f);  // the second separator ends the number and is swallowed
  EXPECT_EQ(floats.Float(), 25.0f);
  EXPECT_EQ(floats.Float(), -0.5f);
  EXPECT_EQ(floats.Char(), U'2');
}

TEST(Parser, ReadsFloatsInExponentFormAndOtherCultures) {
  Parser parser("1.5E-05 3E+07 ");
  EXPECT_EQ(parser.Float(), 1.5e-05f);
  EXPECT_EQ(parser.Float(), 3e7f);
  Parser comma("0,5 ", Culture{','});
  EXPECT_EQ(comma.Float(), 0.5f);
  Parser empty("x");
  // With no digits at all the result is 0, yet the foreign character is still consumed, which
  // leaves the parser at its end.
  EXPECT_EQ(empty.Float(), 0.0f);
  EXPECT_TRUE(empty.IsEnd());
}

TEST(Parser, EndOfTextRaisesOnlyWhereANextCharacterIsNeeded) {
  Parser parser("");
  EXPECT_THROW(parser.Int(), Parser::DataEnd);
  EXPECT_THROW(parser.Float(), Parser::DataEnd);
  EXPECT_THROW(parser.Byte(), Parser::DataEnd);
  EXPECT_THROW(parser.IsMatching('x'), Parser::DataEnd);
  // Unlike Int, UInt gives 0 on an empty text, so a caller cannot tell a missing number from a
  // stored zero.
  EXPECT_EQ(parser.UInt(), 0u);
  EXPECT_FALSE(parser.Bool());
  EXPECT_EQ(parser.Char(), Parser::endChar);
  EXPECT_EQ(parser.String(), "");
  EXPECT_EQ(parser.GetTheRestOfLine(), "");
}

TEST(Parser, ReadsQuotedTextAndStopsAfterTheClosingQuote) {
  Parser parser("\"abc\"rest");
  EXPECT_EQ(parser.String(), "abc");
  EXPECT_EQ(parser.Char(), U'r');
}

TEST(Parser, SentenceToEndCountsNestedLevels) {
  Parser parser("a{b}c}d");
  // The inner brace raises the level and the first closing brace lowers it again. The second one,
  // met at the outer level, ends the sentence and is dropped.
  EXPECT_EQ(parser.GetSentenceToEnd('{', '}'), "a{b}c");
  EXPECT_EQ(parser.GetTheRest(), "d");
  Parser unclosed("a{b");
  EXPECT_EQ(unclosed.GetSentenceToEnd('{', '}'), "a{b");
  EXPECT_TRUE(unclosed.IsEnd());
}

TEST(Parser, SentencesWordsAndLines) {
  // Each read stops at a different delimiter: a space, a tab, then line breaks. The \r\n pair
  // counts as one break, or Row would return an empty line instead of four.
  Parser parser("one two\tthree\r\nfour\nfive");
  EXPECT_EQ(parser.GetWord(), "one");
  EXPECT_EQ(parser.Paragraph(), "two");
  EXPECT_EQ(parser.GetTheRestOfLine(), "three");
  EXPECT_EQ(parser.Row(), "four");
  EXPECT_EQ(parser.GetTheRestOfLine(), "five");
  EXPECT_TRUE(parser.IsEnd());
}

TEST(Parser, SentenceToLastStartsAtTheBeginningOfTheText) {
  Parser parser("a/b/c");
  parser.SkipChar();
  // The search covers the whole text and ignores the position, so the result includes the a that
  // was skipped.
  EXPECT_EQ(parser.GetSentenceToLast('/'), "a/b");
  EXPECT_EQ(parser.GetTheRest(), "");  // advanced by 3 + 1 from position 1
  Parser none("abc");
  EXPECT_EQ(none.GetSentenceToLast('/'), "");
  EXPECT_EQ(none.Position(), 0u);
}

TEST(Parser, Skips) {
  Parser parser("ab;  x12{a{b}}z");
  parser.Skip(';');
  parser.SkipWhiteSpaces();
  EXPECT_EQ(parser.Peek(), U'x');
  parser.SkipToNumber();
  EXPECT_EQ(parser.UInt(), 12u);  // swallows '{'
  // UInt has already taken the opening brace, so this starts inside the block and must pass the
  // nested {b} before the brace that closes it.
  parser.SkipToEnd('{', '}');
  EXPECT_EQ(parser.Char(), U'z');
  EXPECT_EQ(Parser::Count("a;b;;c", ';'), 3);
}

TEST(Parser, GetListReadsTheCountThenTheElements) {
  Parser empty("0 ");
  EXPECT_TRUE(empty.GetList<int32_t>([](Parser& p) { return p.Int(); }).empty());
  Parser two("2 5 -6 ");
  EXPECT_EQ(two.GetList<int32_t>([](Parser& p) { return p.Int(); }), (std::vector<int32_t>{5, -6}));
  // A damaged count larger than the text ends with DataEnd rather than running on.
  Parser damaged("2000000000 1 ");
  EXPECT_THROW(damaged.GetList<int32_t>([](Parser& p) { return p.Int(); }), Parser::DataEnd);
}

TEST(Parser, CharactersAreCodePoints) {
  DataWriter writer;
  // Bytes are written as characters, without a count. In UTF-8 the values 200 and 255 take two
  // bytes each but read back as one character, and 0 is an ordinary character, not an end mark.
  writer.Write(std::vector<uint8_t>{0, 65, 200, 255});
  Parser parser(writer.Text());
  EXPECT_EQ(parser.Char(), U'\0');
  EXPECT_EQ(parser.Char(), U'A');
  EXPECT_EQ(parser.Char(), char32_t{200});
  EXPECT_EQ(parser.Char(), char32_t{255});
  EXPECT_TRUE(parser.IsEnd());
  Parser broken("\xFF\xC3");  // bytes that start no valid sequence count as one character each
  // This reads the first parser, which is already at its end, not the broken one.
  EXPECT_EQ(parser.Char(), Parser::endChar);
  EXPECT_EQ(broken.Char(), char32_t{0xFF});
  EXPECT_EQ(broken.Char(), char32_t{0xC3});
}

TEST(Parser, ByteKeepsTheLowEightBits) {
  Parser parser("300 -1 ");
  // 300 is 256 + 44, so 44 remains; -1 has all low bits set and gives 255.
  EXPECT_EQ(parser.Byte(), 44);
  EXPECT_EQ(parser.Byte(), 255);
}

}  // namespace
}  // namespace vk::game

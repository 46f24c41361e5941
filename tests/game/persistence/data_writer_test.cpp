/*
 * Pins down the exact text DataWriter produces for numbers, characters, vectors, lists and
 * records, and hands much of it to Parser to show that both sides agree. Numbers and words end in
 * a space, while characters, booleans and quoted texts carry no separator, so a reader must make
 * the same kinds of reads in the same order as the writes. Building a writer also replaces the
 * thread's current culture, which is why a test that needs the point as separator builds its own
 * default writer.
 */
#include "game/persistence/data_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "game/persistence/parser.h"

namespace vk::game {
namespace {

TEST(DataWriter, FloatsUsePlainOrExponentForm) {
  struct Case {
    float value;
    const char* text;
  };
  // The pairs sit on both sides of each switch of form: 0.0001 stays plain but 1.5e-05 takes an
  // exponent, and 9999999 stays plain but 1e7 becomes 1E+07.
  const Case cases[] = {
      {0.5f, "0.5"},           {-2.0f, "-2"},         {0.0001f, "0.0001"},    {1.5e-05f, "1.5E-05"},
      {9999999.0f, "9999999"}, {1e7f, "1E+07"},       {16777216.0f, "1.6777216E+07"},
      {0.1f, "0.1"},           {1.0f / 3.0f, "0.33333334"}, {-0.0f, "-0"},   {3.4028235e38f, "3.4028235E+38"},
      {1e-45f, "1E-45"},       {123.456f, "123.456"},
  };
  for (const Case& c : cases) {
    DataWriter writer;
    writer.Write(c.value);
    EXPECT_EQ(writer.Text(), std::string(c.text) + " ") << c.text;
  }
  DataWriter comma{Culture{','}};
  comma.Write(0.5f);
  EXPECT_EQ(comma.Text(), "0,5 ");
}

TEST(DataWriter, EverySinglePrecisionValueReadsBackExactly) {
  // A spread of bit patterns over every exponent, plus both ends of each binade.
  std::vector<float> values;
  // The odd step of 16157 keeps changing the low mantissa bits too, and gives about 519 samples
  // per exponent. The limit is the pattern of infinity, so NaN patterns never enter the list.
  for (uint32_t bits = 0; bits < 0x7F800000u; bits += 0x3F1Du) {
    values.push_back(std::bit_cast<float>(bits));
    values.push_back(-std::bit_cast<float>(bits));
  }
  for (uint32_t exponent = 0; exponent < 255; ++exponent) {
    values.push_back(std::bit_cast<float>(exponent << 23));
    values.push_back(std::bit_cast<float>((exponent << 23) | 0x7FFFFFu));
  }
  values.push_back(std::numeric_limits<float>::infinity());
  values.push_back(-std::numeric_limits<float>::infinity());
  DataWriter writer;
  for (float value : values) writer.Write(value);
  Parser parser(writer.Text());
  for (float value : values) {
    float back = parser.Float();
    // Bits are compared because == treats -0 and 0 as equal and would hide a lost sign.
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(value)) << "value " << value;
  }
  DataWriter nan;
  nan.Write(std::numeric_limits<float>::quiet_NaN());
  EXPECT_TRUE(std::isnan(Parser(nan.Text()).Float()));
}

TEST(DataWriter, WritesEachEncoding) {
  DataWriter writer;
  writer.Write('c');
  writer.Write(std::vector<bool>{true, false, true});
  writer.Write(std::string_view("word"));
  writer.WriteAsString("quoted text");
  writer.Write(engine::Vector3{1, 2.5f, -3});
  writer.Write(engine::Quaternion{0, 0, 0, 1});
  // Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
  writer.WriteAsInt(2.5f, 3.5, -7, uint8_t{200});
  writer.WriteAsChar(66);
  writer.WriteLine(4);
  writer.Write(std::vector<int>{1, 2});
  EXPECT_EQ(writer.Text(), "c101word \"quoted text\"1 2.5 -3 0 0 0 1 2 4 -7 200 B4 \n1 2 ");

  Parser parser(writer.Text());
  EXPECT_EQ(parser.Char(), U'c');
  EXPECT_TRUE(parser.Bool());
  EXPECT_FALSE(parser.Bool());
  EXPECT_TRUE(parser.Bool());
  EXPECT_EQ(parser.GetWord(), "word");
  EXPECT_EQ(parser.String(), "quoted text");
  engine::Vector3 v = parser.Vector3();
  EXPECT_EQ(v.x, 1.0f);
  EXPECT_EQ(v.y, 2.5f);
  EXPECT_EQ(v.z, -3.0f);
  EXPECT_EQ(parser.Quaternion().w, 1.0f);
  EXPECT_EQ(parser.Int(), 2);
  EXPECT_EQ(parser.Int(), 4);
  EXPECT_EQ(parser.Int(), -7);
  EXPECT_EQ(parser.Int(), 200);
  EXPECT_EQ(parser.Char(), U'B');
  // Row stops only at the line break, so the space written after 4 stays in the result.
  EXPECT_EQ(parser.Row(), "4 ");
}

struct Point : IConvertibleToText {
  int32_t x = 0;
  int32_t y = 0;
  Point() = default;
  Point(int32_t x, int32_t y) : x(x), y(y) {}
  // The write order is the format: LoadFromText must read x and y in this same order, as no names
  // are stored.
  void ToText(DataWriter& writer) const override {
    writer.Write(x);
    writer.Write(y);
  }
  void LoadFromText(Parser& parser) override {
    x = parser.Int();
    y = parser.Int();
  }
};

TEST(DataWriter, ListsOfRecordsCarryTheirCount) {
  DataWriter writer;
  // The list is preceded by its element count, the leading 2, which GetList needs to know when to
  // stop. The plain int vector above is written without one.
  writer.Write(std::vector<Point>{{1, 2}, {-3, 4}});
  EXPECT_EQ(writer.Text(), "2 1 2 -3 4 ");
  Parser parser(writer.Text());
  auto points = parser.GetList<Point>([](Parser& p) {
    Point point;
    point.LoadFromText(p);
    return point;
  });
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].x, -3);
  DataWriter viaGetText;
  EXPECT_EQ(viaGetText.GetText(Point{5, 6}), "5 6 ");
}

TEST(DataWriter, ConstructionSetsTheThreadCulture) {
  DataWriter comma{Culture{','}};
  EXPECT_EQ(Culture::Current().decimalSeparator, ',');
  // The latest construction wins, even though the comma writer is still alive.
  DataWriter invariant;
  EXPECT_EQ(Culture::Current().decimalSeparator, '.');
}

}  // namespace
}  // namespace vk::game

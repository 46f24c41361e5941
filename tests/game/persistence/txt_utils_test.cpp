/*
 * Exercises the text form of records, which has two parts: a block of field names, then a block of
 * values in the same order. Reading follows the names in the text and matches them to the fields
 * of the target type, so a record can gain or lose fields between writing and reading. The
 * elements of a list share one structure, merged from all of them, and writing fails where they
 * cannot agree on it. Types take part by listing their fields, enums by listing their members, and
 * derived types by being registered under a name before use.
 */
#include "game/persistence/txt_utils.h"

#include <gtest/gtest.h>

#include <list>

namespace vk::game::txt_test {

struct Color {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
  uint8_t a = 0;
  VK_TXT_FIELDS(Color, r, g, b, a)
};

struct Car {
  std::string id;
  int32_t upgrade = 0;
  std::vector<Color> colors;
  VK_TXT_FIELDS(Car, id, upgrade, colors)
};

struct CarsInfo {
  std::vector<Car> list;
  VK_TXT_FIELDS(CarsInfo, list)
};

// The same car record after a field was removed and another added.
struct CarV2 {
  std::string id;
  std::vector<Color> colors;
  int32_t level = 9;
  // Against Car, upgrade is gone and level is new, with a default of 9 that cannot be mistaken for
  // a value read from the text.
  VK_TXT_FIELDS(CarV2, id, colors, level)
};
struct CarsInfoV2 {
  std::vector<CarV2> list;
  VK_TXT_FIELDS(CarsInfoV2, list)
};

enum class Mode { Simple, Advanced };

struct Settings {
  Mode mode = Mode::Simple;
  bool flag = false;
  char32_t letter = U'a';
  float ratio = 0;
  double precise = 0;
  int64_t big = 0;
  std::optional<int32_t> maybe;
  std::set<int32_t> unique;
  std::deque<std::string> pending;
  VK_TXT_FIELDS(Settings, mode, flag, letter, ratio, precise, big, maybe, unique, pending)
};

// Both types name their field values, so a text written from one can be offered to the other and
// only the container differs.
struct WithList {
  std::list<int32_t> values;
  VK_TXT_FIELDS(WithList, values)
};
struct WithArray {
  std::vector<int32_t> values;
  VK_TXT_FIELDS(WithArray, values)
};

// The virtual destructor lets a Circle be deleted through a Shape pointer and makes the
// dynamic_cast in the test possible.
struct Shape {
  virtual ~Shape() = default;
  float size = 1;
  VK_TXT_FIELDS(Shape, size)
};
struct Circle : Shape {
  float radius = 0;
  // The inherited size is listed again, and it comes before radius in the text because the order
  // here is the order written.
  VK_TXT_FIELDS(Circle, size, radius)
};
struct Drawing {
  std::unique_ptr<Shape> shape;
  std::string title;
  VK_TXT_FIELDS(Drawing, shape, title)
};

// A null color drops out of the names as well as the values, so two holders can have different
// structures.
struct Holder {
  std::unique_ptr<Color> color;
  int32_t n = 0;
  VK_TXT_FIELDS(Holder, color, n)
};
struct Holders {
  std::vector<Holder> items;
  VK_TXT_FIELDS(Holders, items)
};

// The type contains itself, so its text can nest to any depth.
struct Node {
  std::vector<Node> children;
  VK_TXT_FIELDS(Node, children)
};

}  // namespace vk::game::txt_test

// Members are stored by name, as Advanced in the settings text, so renaming one changes what old
// texts mean to the reader.
VK_TXT_ENUM(vk::game::txt_test::Mode, Simple, Advanced);

namespace vk::game::txt_test {
namespace {

CarsInfo FreshProfileCars() {
  CarsInfo info;
  info.list.push_back({"Toreno", 0, {}});
  info.list.push_back({"MRtoo", 0, {}});
  return info;
}

TEST(TxtUtils, WritesTheFreshProfileCarTableByteForByte) {
  std::string text = TxtUtils::Serialize(FreshProfileCars());
  // No car has a color, so no element could supply the field names and the structure of colors
  // stays empty.
  EXPECT_EQ(text, "{list [{id upgrade colors [{}]}]}{[{\"Toreno\" 0 []}{\"MRtoo\" 0 []}]}");
  CarsInfo back = TxtUtils::Deserialize<CarsInfo>(text);
  ASSERT_EQ(back.list.size(), 2u);
  EXPECT_EQ(back.list[0].id, "Toreno");
  EXPECT_EQ(back.list[1].id, "MRtoo");
  EXPECT_EQ(back.list[1].upgrade, 0);
  EXPECT_TRUE(back.list[1].colors.empty());
}

TEST(TxtUtils, MergesTheElementStructureOfAllElements) {
  CarsInfo info;
  info.list.push_back({"A", 2, {{1, 2, 3, 255}, {4, 5, 6, 7}}});
  info.list.push_back({"B", -1, {}});
  std::string text = TxtUtils::Serialize(info);
  // The names r g b a come from the first car alone. The second has no colors but shares the
  // merged structure, and its empty list fits it.
  EXPECT_EQ(text,
            "{list [{id upgrade colors [{r g b a }]}]}"
            "{[{\"A\" 2 [{1 2 3 255 }{4 5 6 7 }]}{\"B\" -1 []}]}");
  CarsInfo back = TxtUtils::Deserialize<CarsInfo>(text);
  ASSERT_EQ(back.list.size(), 2u);
  ASSERT_EQ(back.list[0].colors.size(), 2u);
  EXPECT_EQ(back.list[0].colors[0].a, 255);
  EXPECT_EQ(back.list[0].colors[1].r, 4);
  EXPECT_EQ(back.list[1].upgrade, -1);
}

TEST(TxtUtils, SkipsNamesTheTypeNoLongerHasAndKeepsDefaultsForNewOnes) {
  CarsInfo info;
  info.list.push_back({"A", 2, {{1, 2, 3, 4}}});
  info.list.push_back({"B", 3, {}});
  // The numbers 2 and 3 of the dropped upgrade field must still be consumed, or they would be
  // taken as the start of colors.
  CarsInfoV2 back = TxtUtils::Deserialize<CarsInfoV2>(TxtUtils::Serialize(info));
  ASSERT_EQ(back.list.size(), 2u);
  EXPECT_EQ(back.list[0].id, "A");
  ASSERT_EQ(back.list[0].colors.size(), 1u);
  EXPECT_EQ(back.list[0].colors[0].b, 3);
  EXPECT_EQ(back.list[0].level, 9);
  EXPECT_EQ(back.list[1].id, "B");
}

TEST(TxtUtils, PrimitiveKindsRoundTrip) {
  Settings settings;
  settings.mode = Mode::Advanced;
  settings.flag = true;
  settings.letter = U'é';
  settings.ratio = 0.1f;
  settings.precise = 2.5;
  // This is 2^24 + 1, the first whole number a single-precision float cannot hold. The text keeps
  // all its digits; the last one is lost on reading.
  settings.big = 16777217;
  settings.maybe = 42;
  settings.unique = {3, 1, 2};
  settings.pending = {"x y", "z"};
  std::string text = TxtUtils::Serialize(settings);
  // The boolean and the character have no separator after them, so 1, é and 0.1 run together. The
  // set is written in its sorted order, not in the order of insertion.
  EXPECT_EQ(text,
            "{mode flag letter ratio precise big maybe unique []pending []}"
            "{Advanced 1é0.1 2.5 16777217 42 [1 2 3 ][\"x y\" \"z\" ]}");
  Settings back = TxtUtils::Deserialize<Settings>(text);
  EXPECT_EQ(back.mode, Mode::Advanced);  // read back by member name
  EXPECT_TRUE(back.flag);
  EXPECT_EQ(back.letter, U'é');
  EXPECT_EQ(back.ratio, 0.1f);
  EXPECT_EQ(back.precise, 2.5);
  EXPECT_EQ(back.big, 16777216);  // numbers travel as single-precision floats
  EXPECT_EQ(back.maybe, 42);
  EXPECT_EQ(back.unique, (std::set<int32_t>{1, 2, 3}));
  EXPECT_EQ(back.pending, (std::deque<std::string>{"x y", "z"}));
}

TEST(TxtUtils, NullFieldsAreLeftOut) {
  Settings settings;
  std::string text = TxtUtils::Serialize(settings);
  // Both the name and the value are left out, so the remaining values still line up with their
  // names.
  EXPECT_EQ(text.find("maybe"), std::string::npos);
  EXPECT_FALSE(TxtUtils::Deserialize<Settings>(text).maybe.has_value());
}

TEST(TxtUtils, AListFieldCannotBeReadButAnArrayCan) {
  WithList list;
  list.values = {1, 2};
  std::string text = TxtUtils::Serialize(list);
  EXPECT_EQ(text, "{values []}{[1 2 ]}");
  try {
    TxtUtils::Deserialize<WithList>(text);
    FAIL();
  } catch (const TxtError& error) {
    EXPECT_STREQ(error.what(), "Other collections haven't been implemented yet");
  }
  // The text does not record which container wrote it, so the same values load into a vector.
  EXPECT_EQ(TxtUtils::Deserialize<WithArray>(text).values, (std::vector<int32_t>{1, 2}));
  static_assert(TxtUtils::IsIEnumerable<std::list<int>>() && !TxtUtils::IsIEnumerable<std::string>());
}

TEST(TxtUtils, ADerivedRecordIsNamedAfterTheFieldAndCreatedOnReading) {
  // The registered name, not the C++ type name, goes into the text after the star, and reading
  // uses it to choose which type to create.
  TxtUtils::RegisterType<Circle, Shape>("Vellimorsk.Circle");
  Drawing drawing;
  auto circle = std::make_unique<Circle>();
  circle->radius = 2;
  drawing.shape = std::move(circle);
  drawing.title = "c";
  std::string text = TxtUtils::Serialize(drawing);
  EXPECT_EQ(text, "{shape *Vellimorsk.Circle {size radius }title }{{1 2 }\"c\" }");
  Drawing back = TxtUtils::Deserialize<Drawing>(text);
  auto* read = dynamic_cast<Circle*>(back.shape.get());
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->radius, 2.0f);

  Drawing plain;
  plain.shape = std::make_unique<Shape>();
  // An object of exactly the declared type needs no star or type name.
  EXPECT_EQ(TxtUtils::Serialize(plain), "{shape {size }title }{{1 }\"\" }");
  EXPECT_THROW(TxtUtils::Deserialize<Drawing>("{shape *No.Such {size }}{{1 }}"), TxtError);
}

TEST(TxtUtils, RefusesToWriteWhatCouldNotBeReadBack) {
  // A null field in one element but not another would shift the data against the merged structure.
  Holders holders;
  // The first holder has only n while the second has color and n. With one structure for both, the
  // first holder's n would be read as its color.
  holders.items.resize(2);
  holders.items[1].color = std::make_unique<Color>();
  EXPECT_THROW(TxtUtils::Serialize(holders), TxtError);
  holders.items[0].color = std::make_unique<Color>();
  EXPECT_NO_THROW(TxtUtils::Serialize(holders));
  CarsInfo quoted;
  // A quote inside the id would end the quoted text early when it is read back.
  quoted.list.push_back({"a\"b", 0, {}});
  EXPECT_THROW(TxtUtils::Serialize(quoted), TxtError);
}

TEST(TxtUtils, DamagedTextsFailWithAReason) {
  // Each text breaks at a different point, and each must end in a TxtError, not in another
  // exception or a half-filled record.
  const char* cases[] = {
      "",                                          // not a record
      "list",                                      // no opening brace
      "{list [{id upgrade colors [{r g b a }]}]}{[{\"A\" 2 [{1 2 3 999 }]}]}",  // 999 is no 8-bit value
      "{list [{id upgrade colors [{}]}]}{[{\"A\" 0 [",                       // ends inside a collection
      "{list [{id upgrade",                                                   // ends inside the structure
      "{list []}{[1 2 ]}",                                                    // plain elements for records
  };
  for (const char* text : cases) {
    EXPECT_THROW(TxtUtils::Deserialize<CarsInfo>(text), TxtError) << text;
  }
}

TEST(TxtUtils, DeeplyNestedTextIsRefused) {
  std::string structure = "{";
  std::string data = "{";
  // Both blocks open 200 levels and close none. The name children is valid at each level, so an
  // unknown name cannot be what raises the error.
  for (int i = 0; i < 200; ++i) {
    structure += "children [{";
    data += "[{";
  }
  EXPECT_THROW(TxtUtils::Deserialize<Node>(structure + data), TxtError);
}

TEST(TxtUtils, EmptyTextGivesADefaultRecord) {
  // The same empty text makes Deserialize throw, so callers that accept a missing record must use
  // this call.
  EXPECT_TRUE(TxtUtils::DeserializeOrDefault<CarsInfo>("").list.empty());
}

TEST(TxtUtils, EmbedsAsQuotedValueInTheTextFormat) {
  WithArray array;
  array.values = {5};
  DataWriter writer;
  writer.SerializeToTxt(array);
  writer.Write(7);
  // The record is wrapped in quotes with no space after it; the closing quote alone separates it
  // from the 7.
  EXPECT_EQ(writer.Text(), "\"{values []}{[5 ]}\"7 ");
  Parser parser(writer.Text());
  EXPECT_EQ(parser.DeserializeTxt<WithArray>().values, std::vector<int32_t>{5});
  EXPECT_EQ(parser.Int(), 7);
  DataWriter withText;
  // The car ids are themselves written in quotes, which would end the surrounding quoted value too
  // soon, so writing is refused.
  EXPECT_THROW(withText.SerializeToTxt(FreshProfileCars()), TxtError);
}

}  // namespace
}  // namespace vk::game::txt_test

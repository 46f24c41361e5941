#include "game/persistence/json_object.h"

#include <gtest/gtest.h>

namespace vk::game {
namespace {

struct Tyre {
  float grip = 0;
  int count = 0;
  std::string name;
};
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(Tyre, grip, count, name)

TEST(JsonObject, ReadsNestedObjectsAndNumbers) {
  JsonObject root(R"({"car": {"a": 1.5, "b": {"c": 2}}})");
  EXPECT_EQ(root.Values().size(), 1u);
  JsonObject car = root.GetObject("car");
  EXPECT_EQ(car.Values().size(), 2u);
  EXPECT_EQ(car.GetFloat("a"), 1.5f);
  EXPECT_EQ(car.GetObject("b").GetFloat("c"), 2.0f);
}

TEST(JsonObject, CutsRawValuesByTheirFirstCharacter) {
  JsonObject object("{\"s\": \"a b\", \"list\": [1, [2], 3], \"n\": -0.25, \"e\": 3e2,\n  \"last\": 7\n}");
  EXPECT_EQ(object.Raw("s"), "a b");
  EXPECT_EQ(object.Raw("list"), "1, [2], 3");
  EXPECT_EQ(object.GetFloat("n"), -0.25f);
  EXPECT_EQ(object.GetFloat("e"), 300.0f);
  EXPECT_EQ(object.Raw("last"), "7\n");  // the last number keeps the line break after it
  EXPECT_EQ(object.GetFloat("n"), -0.25f);
  JsonObject content("\"x\": 1, \"y\": 2");  // an object's content without its braces
  EXPECT_EQ(content.GetFloat("y"), 2.0f);
}

TEST(JsonObject, TheLastNumberReadsDespiteItsTrailingLineBreak) {
  JsonObject nested(R"({"car": {"a": 1, "b": 4.5
}})");
  JsonObject car = nested.GetObject("car");
  EXPECT_EQ(car.Raw("b"), "4.5\n");
  EXPECT_EQ(car.GetFloat("b"), 4.5f);
  // A whole object whose last member is a number: its closing brace is not part of the value.
  JsonObject flat("{\"a\": 4.5\r\n}\n");
  EXPECT_EQ(flat.GetFloat("a"), 4.5f);
}

TEST(JsonObject, Failures) {
  EXPECT_THROW(JsonObject(R"({"a": 1, "a": 2})"), JsonError);
  JsonObject object(R"({"a": "text", "b": {}})");
  EXPECT_THROW(object.GetFloat("missing"), JsonError);
  EXPECT_THROW(object.GetFloat("a"), JsonError);
  EXPECT_THROW(object.GetFloat("b"), JsonError);  // empty raw value
}

TEST(JsonObject, FillsARecordsFieldsFromItsMembers) {
  JsonObject object(R"({"front": {"grip": 0.75, "name": "soft", "unknown": true}})");
  Tyre tyre = object.GetObject<Tyre>("front");
  EXPECT_EQ(tyre.grip, 0.75f);
  EXPECT_EQ(tyre.name, "soft");
  EXPECT_EQ(tyre.count, 0);  // missing members keep their defaults
  JsonObject broken(R"({"front": {"grip": }})");
  EXPECT_THROW(broken.GetObject<Tyre>("front"), JsonError);
}

}  // namespace
}  // namespace vk::game

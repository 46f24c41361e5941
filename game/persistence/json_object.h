#pragma once
// The game's own small JSON reader (used for the car's physics property text): splits an object's text
// into named raw values once and hands out numbers and nested objects by name. It is lenient and
// shallow: brackets inside quoted texts, escaped quotes and blanks between a name and its colon are not
// supported and are cut wrongly without an error. The text may be a whole object with its braces or an
// object's content without them.

#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "game/persistence/base_json_parser.h"

namespace vk::game {

class JsonError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class JsonObject {
 public:
  // Throws JsonError when a name occurs twice.
  explicit JsonObject(std::string json);

  // The member's raw value as a single-precision number (surrounding white space allowed).
  float GetFloat(std::string_view name) const;
  JsonObject GetObject(std::string_view name) const;
  // A T whose public fields are filled from the members of the same names by nlohmann-json
  // (give T a from_json, e.g. NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT).
  template <class T>
  T GetObject(std::string_view name) const {
    const std::string& raw = Raw(name);
    try {
      return nlohmann::json::parse("{" + raw + "}").template get<T>();
    } catch (const nlohmann::json::exception& error) {
      throw JsonError("the member \"" + std::string(name) + "\" is not a readable record: " + error.what());
    }
  }

  bool Has(std::string_view name) const { return values.find(std::string(name)) != values.end(); }
  // The raw value text; throws JsonError when there is no such member.
  const std::string& Raw(std::string_view name) const;
  const std::unordered_map<std::string, std::string>& Values() const { return values; }

  class ObjectParser : public BaseJsonParser {
   public:
    ObjectParser(std::string text, std::unordered_map<std::string, std::string>& values)
        : BaseJsonParser(std::move(text)), values(values) {}
    void Parse();

   private:
    std::unordered_map<std::string, std::string>& values;
  };

 private:
  std::unordered_map<std::string, std::string> values;
};

}  // namespace vk::game

/*
 * Turns a ghost into JSON text and back. Going out, the text is appended piece by piece, and each
 * float passes through one helper that handles the values JSON cannot express. Coming in, the
 * parser's events drive a tree builder that keeps floats in single precision, and the finished
 * tree is then read member by member, each one checked before it is copied into the GhostFile.
 * Members that are not asked for are ignored. A malformed text, a missing member or one of the
 * wrong type ends the read with a std::runtime_error.
 */
#include "game/ghost/ghost_file_json.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/persistence/float_text.h"

namespace vk::game {
namespace {

// ReadFloat matches these quoted names exactly, so a spelling changed here must change there too.
void AppendFloat(std::string& out, float value) {
  if (std::isnan(value)) {
    out += "\"NaN\"";
  } else if (std::isinf(value)) {
    out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
  } else if (value == 0 && std::signbit(value)) {
    out += "-0.0";  // a JSON reader takes "-0" for the integer 0 and would lose the sign
  } else {
    FloatText::Append(out, value);
  }
}

// Builds a JSON tree in which every number with a fraction or exponent was rounded once, straight from
// its text to single precision (parsing to double first could round twice and miss the float).
class FloatDomBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  nlohmann::json root;
  std::string error;

  bool null() override { return Put(nullptr); }
  bool boolean(bool value) override { return Put(value); }
  bool number_integer(number_integer_t value) override { return Put(value); }
  bool number_unsigned(number_unsigned_t value) override { return Put(value); }
  // The parser's own double is ignored and the token is parsed again as a float. When the number
  // does not fit, from_chars leaves value untouched and the fallback decides: 1e39 becomes
  // infinity and -1e-60 becomes -0.0.
  bool number_float(number_float_t, const string_t& text) override {
    float value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
      // Beyond single precision: the magnitude says whether it is an overflow or an underflow.
      double wide = std::strtod(text.c_str(), nullptr);
      // For an underflow the sign comes from the text, because wide may itself have shrunk to zero
      // and then says nothing through wide > 0.
      value = std::fabs(wide) >= 1 ? std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(wide > 0 ? 1 : -1))
                                   : std::copysign(0.0f, text.front() == '-' ? -1.0f : 1.0f);
    }
    // Widening a float to double is exact, so the cast back in ReadFloat yields the same float.
    return Put(static_cast<double>(value));
  }
  bool string(string_t& value) override { return Put(value); }
  bool binary(binary_t&) override { return Put(nullptr); }
  bool start_object(std::size_t) override {
    // The container is stored in the tree first and its stored address goes on the stack, so that
    // its children land in the tree and not in a temporary.
    nlohmann::json* created = Put(nlohmann::json::object()) ? last : nullptr;
    stack.push_back(created);
    return true;
  }
  bool key(string_t& name) override {
    // A nested object may overwrite this name freely, since Put used the outer one when it stored
    // that object.
    pendingKey = name;
    return true;
  }
  bool end_object() override {
    stack.pop_back();
    return true;
  }
  bool start_array(std::size_t) override {
    nlohmann::json* created = Put(nlohmann::json::array()) ? last : nullptr;
    stack.push_back(created);
    return true;
  }
  bool end_array() override {
    stack.pop_back();
    return true;
  }
  bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& ex) override {
    error = "the JSON is malformed at byte " + std::to_string(position) + ": " + ex.what();
    return false;
  }

 private:
  // Places a value where the parse currently stands: as the root, under the pending key, or at the
  // end of the open array. It leaves last pointing at the stored value.
  bool Put(nlohmann::json value) {
    if (stack.empty()) {
      root = std::move(value);
      last = &root;
    } else if (stack.back()->is_object()) {
      // A repeated key overwrites the earlier value, so the last one wins.
      last = &((*stack.back())[pendingKey] = std::move(value));
    } else {
      // Growing the array can move its earlier elements, but those are already closed and no
      // longer on the stack, so no pointer there goes stale.
      stack.back()->push_back(std::move(value));
      last = &stack.back()->back();
    }
    return true;
  }

  // The containers still open, outermost first.
  std::vector<nlohmann::json*> stack;
  nlohmann::json* last = nullptr;
  std::string pendingKey;
};

// Integer tokens such as 1 are accepted for a float. Null, booleans and other strings fall through
// to the exception.
float ReadFloat(const nlohmann::json& value, const std::string& where) {
  if (value.is_number()) return static_cast<float>(value.get<double>());
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
  }
  throw std::runtime_error(where + " is not a number");
}

// The result refers into the tree, so the builder must outlive it. A member that is present but
// null is found like any other.
const nlohmann::json& Require(const nlohmann::json& object, const char* name, const std::string& where) {
  auto it = object.find(name);
  if (it == object.end()) throw std::runtime_error(where + " has no member \"" + name + "\"");
  return *it;
}

}  // namespace

std::string GhostFileJson::ToJson(const GhostFile& file) {
  std::string out;
  out.reserve(128 + file.route.size() * 100);
  out += "{\"timeScale\": ";
  AppendFloat(out, file.timeScale);
  out += ", \"speedScale\": ";
  AppendFloat(out, file.speedScale);
  out += ", \"car\": {\"id\": ";
  out += file.car.id ? nlohmann::json(*file.car.id).dump() : "null";
  out += ", \"upgrade\": ";
  out += std::to_string(file.car.upgrade);
  out += "}, \"route\": [";
  for (size_t i = 0; i < file.route.size(); ++i) {
    const GhostData& d = file.route[i];
    out += i == 0 ? "[" : ", [";
    // FromJson takes the values by position, so this order is part of the format.
    const float values[] = {d.posX, d.posY, d.posZ, d.rotX, d.rotY, d.rotZ, d.rotW, d.wheelY};
    for (size_t k = 0; k < 8; ++k) {
      if (k > 0) out += ", ";
      AppendFloat(out, values[k]);
    }
    out += "]";
  }
  out += "]}";
  return out;
}

GhostFile GhostFileJson::FromJson(std::string_view json) {
  FloatDomBuilder builder;
  // Anything but whitespace after the first JSON value also counts as malformed.
  bool parsed = nlohmann::json::sax_parse(json.begin(), json.end(), &builder);
  if (!parsed) throw std::runtime_error(builder.error.empty() ? "the JSON is malformed" : builder.error);
  const nlohmann::json& root = builder.root;
  if (!root.is_object()) throw std::runtime_error("the JSON is not an object");
  GhostFile file;
  file.timeScale = ReadFloat(Require(root, "timeScale", "the ghost"), "timeScale");
  file.speedScale = ReadFloat(Require(root, "speedScale", "the ghost"), "speedScale");
  const nlohmann::json& car = Require(root, "car", "the ghost");
  if (!car.is_object()) throw std::runtime_error("car is not an object");
  const nlohmann::json& id = Require(car, "id", "car");
  if (id.is_string()) {
    file.car.id = id.get<std::string>();
  } else if (!id.is_null()) {
    throw std::runtime_error("car.id is neither a text nor null");
  }
  const nlohmann::json& upgrade = Require(car, "upgrade", "car");
  // An unsigned number above the int64 range would wrap in get<int64_t>: 18446744073709551615
  // turns into -1 and passes the first two range tests, so unsigned values are compared once more
  // as uint64. A number written as 5.0 is a float and is refused.
  if (!upgrade.is_number_integer() || upgrade.get<int64_t>() < std::numeric_limits<int32_t>::min() ||
      upgrade.get<int64_t>() > std::numeric_limits<int32_t>::max() ||
      (upgrade.is_number_unsigned() && upgrade.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int32_t>::max()))) {
    throw std::runtime_error("car.upgrade is not a 32-bit integer");
  }
  file.car.upgrade = static_cast<int32_t>(upgrade.get<int64_t>());
  const nlohmann::json& route = Require(root, "route", "the ghost");
  if (!route.is_array()) throw std::runtime_error("route is not an array");
  file.route.reserve(route.size());
  for (size_t i = 0; i < route.size(); ++i) {
    const nlohmann::json& sample = route[i];
    std::string where = "route[" + std::to_string(i) + "]";
    if (!sample.is_array() || sample.size() != 8) throw std::runtime_error(where + " is not an array of 8 numbers");
    float v[8];
    for (size_t k = 0; k < 8; ++k) v[k] = ReadFloat(sample[k], where + "[" + std::to_string(k) + "]");
    GhostData data({v[0], v[1], v[2]}, {v[3], v[4], v[5], v[6]}, v[7]);
    file.route.push_back(data);
  }
  return file;
}

}  // namespace vk::game

/*
 * Turns the text of a play script into a list of actions ordered by frame. Read loads the file and
 * hands it to Parse, which splits it into lines, has each one decoded as JSON and passes the
 * object to ParseLine for checking. The helpers report problems as LineError without a position,
 * and Parse rethrows them as ScriptError with the source and line number. The first bad line
 * rejects the whole script, so a caller never gets part of one.
 */
#include "game/config/script_reader.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace vk::game {
namespace {

using nlohmann::json;

// Internal to this parser: it carries the bare message, and Parse catches it to add the place.
// ScriptError is a separate type, so an error that already has its place is not wrapped again.
class LineError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The default case stands for the library's several number types: signed, unsigned and floating
// point.
const char* TypeName(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "a truth value";
    case json::value_t::string: return "a text";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "a number";
  }
}

double Number(const json& value, const std::string& what) {
  if (!value.is_number()) throw LineError(what + " must be a number, not " + TypeName(value));
  double d = value.get<double>();
  if (!std::isfinite(d)) throw LineError(what + " must be a finite number");
  return d;
}

// Returns a reference into object, so it is valid only as long as that object lives and is
// unchanged.
const json& Member(const json& object, const char* name, const std::string& what) {
  auto it = object.find(name);
  if (it == object.end()) throw LineError(what + " needs \"" + name + "\"");
  return *it;
}

// Makes a misspelt member an error instead of silently ignoring it: "vlaue" on an axis line is
// named in the message.
void OnlyMembers(const json& object, std::initializer_list<const char*> allowed, const std::string& what) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    if (std::none_of(allowed.begin(), allowed.end(), [&](const char* a) { return it.key() == a; })) {
      throw LineError("unknown member \"" + it.key() + "\" in " + what);
    }
  }
}

// The length must match exactly. Each element is checked under its own index, so a bad second
// click coordinate is reported as "click"[1].
std::vector<double> Numbers(const json& value, size_t count, const std::string& what) {
  if (!value.is_array() || value.size() != count) {
    throw LineError(what + " must be a list of " + std::to_string(count) + " numbers");
  }
  std::vector<double> out;
  for (size_t i = 0; i < count; ++i) out.push_back(Number(value[i], what + "[" + std::to_string(i) + "]"));
  return out;
}

// Checks the frame, finds the single action, then lets that action's branch check its members and
// fill the matching fields; the other fields keep their defaults. Ranges are tested on the double
// values before they are narrowed to float.
ScriptAction ParseLine(const json& object) {
  if (!object.is_object()) throw LineError(std::string("a line must be a JSON object, not ") + TypeName(object));
  ScriptAction a;
  const json& frame = Member(object, "frame", "a line");
  // Goes by the JSON type, not the value: 3.0 is a floating-point number and is refused.
  if (!frame.is_number_integer()) throw LineError("\"frame\" must be a whole number");
  a.frame = frame.get<int64_t>();
  if (a.frame < 1) throw LineError("\"frame\" must be 1 or more (frames count from 1), not " + std::to_string(a.frame));

  static constexpr const char* kActions[] = {"key", "axis", "click", "touch", "tilt", "text", "quit"};
  const char* found = nullptr;
  // Looks through all the names even after a match, so that a second action is caught. A line with
  // both "quit" and "key" reports "key" first, following this table and not the line's own order.
  for (const char* name : kActions) {
    if (!object.contains(name)) continue;
    if (found != nullptr) throw LineError(std::string("one action per line: both \"") + found + "\" and \"" + name + "\"");
    found = name;
  }
  if (found == nullptr) {
    throw LineError("no action: a line needs one of \"key\", \"axis\", \"click\", \"touch\", \"tilt\", \"text\", \"quit\"");
  }
  std::string action = found;
  if (action == "key") {
    OnlyMembers(object, {"frame", "key", "action"}, "a key line");
    // Indexing a const json object requires that the member exists; the search above has
    // established that for the action's own name. Members that may be missing go through Member or
    // find instead.
    const json& key = object["key"];
    if (!key.is_string()) throw LineError("\"key\" must be a key name");
    a.kind = ScriptAction::Kind::Key;
    a.key = ScriptReader::KeyByName(key.get<std::string>());
    // KeyCode::None stands for "no such key" here, so a script cannot use it as a key.
    if (a.key == engine::KeyCode::None) {
      throw LineError("unknown key \"" + key.get<std::string>() + "\" (names as in the input mapping, such as \"Return\", "
                      "\"Escape\", \"UpArrow\" or \"Up\", \"W\", \"Space\")");
    }
    if (auto it = object.find("action"); it != object.end()) {
      // A value that is not a string becomes an empty one, which matches no name and ends in the
      // same error as a wrong word. Without the member, the default Press stays.
      std::string what = it->is_string() ? it->get<std::string>() : std::string();
      if (what == "press") {
        a.keyAction = ScriptAction::KeyAction::Press;
      } else if (what == "down") {
        a.keyAction = ScriptAction::KeyAction::Down;
      } else if (what == "up") {
        a.keyAction = ScriptAction::KeyAction::Up;
      } else {
        throw LineError("\"action\" must be \"press\", \"down\" or \"up\"");
      }
    }
  } else if (action == "axis") {
    OnlyMembers(object, {"frame", "axis", "value"}, "an axis line");
    const json& name = object["axis"];
    if (!name.is_string() || name.get<std::string>().empty()) throw LineError("\"axis\" must be an axis name");
    a.kind = ScriptAction::Kind::Axis;
    a.name = name.get<std::string>();
    double v = Number(Member(object, "value", "an axis line"), "\"value\"");
    if (v < -1.0 || v > 1.0) throw LineError("\"value\" must lie in -1..1");
    a.value = static_cast<float>(v);
  } else if (action == "click") {
    OnlyMembers(object, {"frame", "click"}, "a click line");
    std::vector<double> p = Numbers(object["click"], 2, "\"click\"");
    if (p[0] < 0 || p[0] > 1920 || p[1] < 0 || p[1] > 1080) {
      throw LineError("\"click\" lies off the 1920 x 1080 reference canvas");
    }
    a.kind = ScriptAction::Kind::Click;
    a.point = {static_cast<float>(p[0]), static_cast<float>(p[1])};
  } else if (action == "touch") {
    OnlyMembers(object, {"frame", "touch"}, "a touch line");
    const json& t = object["touch"];
    if (!t.is_object()) throw LineError("\"touch\" must be an object with \"id\", \"phase\", \"x\" and \"y\"");
    OnlyMembers(t, {"id", "phase", "x", "y"}, "\"touch\"");
    const json& id = Member(t, "id", "\"touch\"");
    // Compared as 64-bit before the narrowing to int below, so a huge id cannot wrap into the
    // allowed range.
    if (!id.is_number_integer() || id.get<int64_t>() < 0 || id.get<int64_t>() > 63) {
      throw LineError("\"touch\" \"id\" must be a whole number 0..63");
    }
    a.touchId = id.get<int>();
    const json& phase = Member(t, "phase", "\"touch\"");
    std::string p = phase.is_string() ? phase.get<std::string>() : std::string();
    if (p == "Began") a.phase = engine::TouchPhase::Began;
    else if (p == "Moved") a.phase = engine::TouchPhase::Moved;
    else if (p == "Stationary") a.phase = engine::TouchPhase::Stationary;
    else if (p == "Ended") a.phase = engine::TouchPhase::Ended;
    else if (p == "Canceled") a.phase = engine::TouchPhase::Canceled;
    else throw LineError("\"touch\" \"phase\" must be \"Began\", \"Moved\", \"Stationary\", \"Ended\" or \"Canceled\"");
    double x = Number(Member(t, "x", "\"touch\""), "\"touch\" \"x\"");
    double y = Number(Member(t, "y", "\"touch\""), "\"touch\" \"y\"");
    if (x < 0 || x > 1 || y < 0 || y > 1) throw LineError("\"touch\" \"x\" and \"y\" are fractions of the screen, 0..1");
    a.kind = ScriptAction::Kind::Touch;
    a.point = {static_cast<float>(x), static_cast<float>(y)};
  } else if (action == "tilt") {
    OnlyMembers(object, {"frame", "tilt"}, "a tilt line");
    // Needs three finite numbers but sets no range, unlike the axis, click and touch values.
    std::vector<double> v = Numbers(object["tilt"], 3, "\"tilt\"");
    a.kind = ScriptAction::Kind::Tilt;
    a.tilt = {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
  } else if (action == "text") {
    OnlyMembers(object, {"frame", "text"}, "a text line");
    if (!object["text"].is_string()) throw LineError("\"text\" must be a text");
    a.kind = ScriptAction::Kind::Text;
    a.text = object["text"].get<std::string>();
  } else {
    // Reached for "quit" alone, since every other name in kActions has a branch above. A new
    // action name needs its own branch before this one, or it would be treated as a quit line.
    OnlyMembers(object, {"frame", "quit"}, "a quit line");
    if (!object["quit"].is_boolean() || !object["quit"].get<bool>()) throw LineError("\"quit\" must be true");
    a.kind = ScriptAction::Kind::Quit;
  }
  return a;
}

}  // namespace

// The short arrow names are matched before the engine's table is asked, so they win over any entry
// of the same name there.
engine::KeyCode ScriptReader::KeyByName(std::string_view name) {
  if (name == "Up") return engine::KeyCode::UpArrow;
  if (name == "Down") return engine::KeyCode::DownArrow;
  if (name == "Left") return engine::KeyCode::LeftArrow;
  if (name == "Right") return engine::KeyCode::RightArrow;
  std::optional<engine::KeyCode> key = engine::KeyCodeFromName(name);
  return key.has_value() ? *key : engine::KeyCode::None;
}

Script ScriptReader::Parse(std::string_view text, const std::string& source) {
  Script script;
  script.source = source;
  int lineNumber = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Counted before blank lines and comments are skipped, so the number in a message matches the
    // line in the file.
    ++lineNumber;
    start = end + 1;
    // Leading blanks are passed over, so an indented '#' still starts a comment. Including '\r'
    // makes an empty line of a file with CRLF endings count as blank.
    size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos || line[first] == '#') {
      if (end == text.size()) break;
      continue;
    }
    try {
      json object;
      // The inner try turns the library's exceptions into LineError, which the outer one then
      // catches along with ParseLine's own, so both kinds of error get the source and line number.
      try {
        object = json::parse(line);
      } catch (const json::exception& e) {  // a parse error, or a number too large for a double
        std::string what = e.what();
        // The library's message starts with its own error code; keep the readable part.
        size_t colon = what.find("]: ");
        throw LineError("not valid JSON: " + (colon != std::string::npos ? what.substr(colon + 3) : what));
      }
      ScriptAction action = ParseLine(object);
      action.line = lineNumber;
      script.actions.push_back(std::move(action));
    } catch (const LineError& e) {
      throw ScriptError(source + ":" + std::to_string(lineNumber) + ": " + e.what());
    }
    if (end == text.size()) break;
  }
  // Lines may stand in any frame order in the file, but ScriptPlayer walks the list once from
  // front to back. The sort must be stable: with frames 5, 2, 5 the result is 2, 5, 5, and the two
  // actions of frame 5 keep their file order.
  std::stable_sort(script.actions.begin(), script.actions.end(),
                   [](const ScriptAction& a, const ScriptAction& b) { return a.frame < b.frame; });
  return script;
}

// Reads the whole file before parsing; the path becomes the source named in error messages. An
// empty file gives a script with no actions, not an error.
Script ScriptReader::Read(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw ScriptError("cannot read the script file '" + path.string() + "'");
  std::ostringstream text;
  text << in.rdbuf();
  return Parse(text.str(), path.string());
}

}  // namespace vk::game

/*
 * Turns the player's JSON bindings into an InputMapping and back, and finds and loads the file
 * that holds them. Parsing starts from the built-in defaults and replaces the axes the text names;
 * a fault inside a binding throws InputMappingError with its place, such as axes.Horizontal[1].
 * LoadOrCreate turns such errors and failed reads into a result that still carries a usable
 * mapping, so a broken file does not stop the caller. ToJson writes what FromJson reads, so a
 * changed member or type name must change on both sides.
 */
#include "engine/input/input_mapping.h"

#include <pwd.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/platform/file_system.h"

namespace vk::engine {
namespace {

using Json = nlohmann::ordered_json;
using Kind = AxisBinding::Kind;

// ToJson writes this value and FromJson accepts no other; a text without a version is read as if
// it had this one.
constexpr int kFormatVersion = 1;
// Raw joysticks report at most this many axes and buttons (the platform numbers them in a byte).
constexpr int kMaxRawControl = 255;

// These spellings must match the ones ReadBinding compares against, or a written file could not be
// read back.
std::string_view KindName(Kind kind) {
  switch (kind) {
    case Kind::Key: return "key";
    case Kind::GamepadButton: return "gamepadButton";
    case Kind::GamepadAxis: return "gamepadAxis";
    case Kind::JoystickButton: return "joystickButton";
    case Kind::JoystickAxis: return "joystickAxis";
  }
  // Reached only by a value outside the enum; the switch has no default, so a compiler can warn
  // when a new kind is not handled.
  return "key";
}

// Being noreturn lets callers such as ReadBinding end on it without returning a value, and lets
// code after a failed check rely on that check.
[[noreturn]] void Fail(const std::string& where, const std::string& what) {
  throw InputMappingError(where + ": " + what);
}

// Refusing unknown members means a misspelled optional one, such as "deadzone" for "deadZone", is
// reported instead of being silently ignored. ReadBinding calls this once the type is known,
// because the allowed set depends on it.
void CheckMembers(const Json& object, const std::string& where, std::initializer_list<std::string_view> allowed) {
  for (const auto& item : object.items()) {
    bool known = false;
    for (std::string_view name : allowed) known = known || item.key() == name;
    if (!known) Fail(where, "unknown member \"" + item.key() + "\"");
  }
}

// The member must exist. Callers ask contains first, because at() on a missing one throws the JSON
// library's exception, which LoadOrCreate does not catch.
std::string ReadName(const Json& object, const char* member, const std::string& where) {
  const Json& value = object.at(member);
  if (!value.is_string()) Fail(where, std::string("\"") + member + "\" must be a name in quotes");
  return value.get<std::string>();
}

int ReadRawNumber(const Json& object, const char* member, const std::string& where) {
  const Json& value = object.at(member);
  // The integer test comes first: converting a string would throw the library's own exception, and
  // 1.5 would be cut to 1. So 255 passes while 256, -1 and 1.5 fail. An unsigned number above the
  // int64_t range turns negative in the conversion and is refused as well.
  if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > kMaxRawControl) {
    Fail(where, std::string("\"") + member + "\" must be a whole number from 0 to " + std::to_string(kMaxRawControl));
  }
  return static_cast<int>(value.get<int64_t>());
}

// Returns the control as the plain int a binding stores, whose meaning depends on the kind: a raw
// number, a KeyCode or a GamepadButton. Kinds other than JoystickButton and Key are read as
// controller buttons, so axis kinds must not be passed in.
int ReadControl(Kind kind, const Json& object, const char* member, const std::string& where) {
  if (kind == Kind::JoystickButton) return ReadRawNumber(object, member, where);
  std::string name = ReadName(object, member, where);
  if (kind == Kind::Key) {
    std::optional<KeyCode> key = KeyCodeFromName(name);
    if (!key) Fail(where, "unknown key \"" + name + "\" (keys are named like \"A\", \"Space\", \"LeftArrow\")");
    return static_cast<int>(*key);
  }
  std::optional<GamepadButton> button = GamepadButtonFromName(name);
  if (!button) Fail(where, "unknown controller button \"" + name + "\" (buttons are named like \"A\", \"DPadUp\")");
  return static_cast<int>(*button);
}

// The type is read before anything else because it decides which members are allowed and how their
// values are read. `where` is the path of this binding and starts each error message.
AxisBinding ReadBinding(const Json& object, const std::string& where) {
  if (!object.is_object()) Fail(where, "a binding must be an object with a \"type\"");
  if (!object.contains("type")) Fail(where, "missing \"type\"");
  std::string type = ReadName(object, "type", where);
  AxisBinding binding;
  if (type == "key" || type == "gamepadButton" || type == "joystickButton") {
    binding.kind = type == "key" ? Kind::Key : type == "gamepadButton" ? Kind::GamepadButton : Kind::JoystickButton;
    CheckMembers(object, where, {"type", "positive", "negative"});
    if (!object.contains("positive")) Fail(where, "missing \"positive\"");
    binding.positive = ReadControl(binding.kind, object, "positive", where);
    if (object.contains("negative")) binding.negative = ReadControl(binding.kind, object, "negative", where);
    return binding;
  }
  if (type == "gamepadAxis" || type == "joystickAxis") {
    binding.kind = type == "gamepadAxis" ? Kind::GamepadAxis : Kind::JoystickAxis;
    CheckMembers(object, where, {"type", "axis", "invert", "deadZone"});
    if (!object.contains("axis")) Fail(where, "missing \"axis\"");
    if (binding.kind == Kind::JoystickAxis) {
      binding.axis = ReadRawNumber(object, "axis", where);
    } else {
      std::string name = ReadName(object, "axis", where);
      std::optional<GamepadAxis> axis = GamepadAxisFromName(name);
      if (!axis) Fail(where, "unknown controller axis \"" + name + "\" (axes are named like \"LeftX\", \"RightTrigger\")");
      binding.axis = static_cast<int>(*axis);
    }
    // `object` is const, and operator[] on a missing member of a const object is undefined in the
    // JSON library, so contains has to be asked first.
    if (object.contains("invert")) {
      if (!object["invert"].is_boolean()) Fail(where, "\"invert\" must be true or false");
      binding.invert = object["invert"].get<bool>();
    }
    if (object.contains("deadZone")) {
      const Json& value = object["deadZone"];
      // A value that is not a number becomes -1, so the one range test below refuses it too. 1 is
      // excluded because the dead zone scaling divides by 1 - deadZone.
      double deadZone = value.is_number() ? value.get<double>() : -1.0;
      if (!(deadZone >= 0.0 && deadZone < 1.0)) Fail(where, "\"deadZone\" must be a number from 0 up to (not including) 1");
      binding.deadZone = static_cast<float>(deadZone);
    }
    return binding;
  }
  Fail(where, "unknown type \"" + type + "\" (one of key, gamepadButton, gamepadAxis, joystickButton, joystickAxis)");
}

// The inverse of ReadControl: names for keys and controller buttons, the bare number for raw
// joystick controls.
Json WriteControl(Kind kind, int control) {
  switch (kind) {
    case Kind::Key: return std::string(KeyCodeName(static_cast<KeyCode>(control)));
    case Kind::GamepadButton: return std::string(GamepadButtonName(static_cast<GamepadButton>(control)));
    default: return control;
  }
}

// Neutral values (no inversion, a dead zone of 0, no negative control) are left out, which keeps
// the file short for the player who edits it.
Json WriteBinding(const AxisBinding& binding) {
  Json out = Json::object();
  out["type"] = std::string(KindName(binding.kind));
  if (binding.kind == Kind::GamepadAxis || binding.kind == Kind::JoystickAxis) {
    if (binding.kind == Kind::GamepadAxis) {
      out["axis"] = std::string(GamepadAxisName(static_cast<GamepadAxis>(binding.axis)));
    } else {
      out["axis"] = binding.axis;
    }
    if (binding.invert) out["invert"] = true;
    // Rounded so that 0.2f is written as 0.2 rather than 0.20000000298023224.
    if (binding.deadZone > 0.0f) out["deadZone"] = std::round(static_cast<double>(binding.deadZone) * 1e6) / 1e6;
    return out;
  }
  // The ordered JSON type keeps insertion order, so the negative control comes before the positive
  // one in the file.
  if (binding.negative != AxisBinding::kNone) out["negative"] = WriteControl(binding.kind, binding.negative);
  out["positive"] = WriteControl(binding.kind, binding.positive);
  return out;
}

}  // namespace

InputMapping InputMapping::Defaults() {
  InputMapping mapping;
  using B = AxisBinding;
  // Sticks rest a little off centre; triggers barely.
  constexpr float stick = 0.2f;
  constexpr float trigger = 0.05f;
  // GetAxis takes the reading farthest from 0 among an axis's bindings, so their order matters
  // only in a tie: with LeftArrow (-1) and D (+1) both held, Horizontal reads -1 because the
  // arrows are listed first.
  mapping.axes = {
      {"Horizontal",
       {B::Keys(KeyCode::LeftArrow, KeyCode::RightArrow), B::Keys(KeyCode::A, KeyCode::D),
        B::Gamepad(GamepadAxis::LeftX, stick), B::GamepadButtons(GamepadButton::DPadLeft, GamepadButton::DPadRight),
        B::JoystickAxis(0)}},
      {"Vertical",
       {B::Keys(KeyCode::DownArrow, KeyCode::UpArrow), B::Keys(KeyCode::S, KeyCode::W),
        B::Gamepad(GamepadAxis::LeftY, stick, true), B::GamepadButtons(GamepadButton::DPadDown, GamepadButton::DPadUp),
        B::JoystickAxis(1, 0.0f, true)}},
      {"RT", {B::Gamepad(GamepadAxis::RightTrigger, trigger)}},
      {"LT", {B::Gamepad(GamepadAxis::LeftTrigger, trigger)}},
      // On a controller this is the handbrake button; on a wheel its brake pedal (resting at -1 or 0).
      {"BrakePedal", {B::Gamepad(GamepadButton::X), B::JoystickAxis(2)}},
      {"HandBrakePedal", {B::JoystickAxis(3)}},
      {"Submit", {B::Key(KeyCode::Return), B::Key(KeyCode::KeypadEnter), B::Gamepad(GamepadButton::A),
                  B::JoystickButton(0)}},
      {"Return", {B::Key(KeyCode::Escape), B::Key(KeyCode::AndroidBack), B::Gamepad(GamepadButton::B),
                  B::JoystickButton(1)}},
  };
  return mapping;
}

// Works on a local mapping and throws at the first fault, so a caller never receives a
// half-applied text.
InputMapping InputMapping::FromJson(std::string_view text) {
  Json root;
  try {
    root = Json::parse(text.begin(), text.end());
  } catch (const Json::exception& error) {  // a parse error, or a number too large for a double
    std::string message = error.what();
    // Drop the library's "[json.exception.parse_error.101] " prefix; the rest says where and why.
    if (size_t end = message.find("] "); message.starts_with("[json.exception") && end != std::string::npos) {
      message.erase(0, end + 2);
    }
    throw InputMappingError("not valid JSON: " + message);
  }
  if (!root.is_object()) throw InputMappingError("the file must hold one JSON object");
  CheckMembers(root, "the file", {"version", "simulateTouchWithMouse", "axes"});
  // `root` is not const, so root["version"] would add a null member if it were missing; here and
  // below contains is asked first. A version of 1.0 is refused, since the library parses it as a
  // floating-point number.
  if (root.contains("version")) {
    const Json& version = root["version"];
    if (!version.is_number_integer() || version.get<int64_t>() != kFormatVersion) {
      throw InputMappingError("\"version\" must be " + std::to_string(kFormatVersion) + ", found " + version.dump());
    }
  }

  // An axis in the text replaces the whole default list, with no merging: a Horizontal that lists
  // one key no longer answers to the stick.
  InputMapping mapping = Defaults();
  if (root.contains("simulateTouchWithMouse")) {
    if (!root["simulateTouchWithMouse"].is_boolean()) {
      throw InputMappingError("\"simulateTouchWithMouse\" must be true or false");
    }
    mapping.simulateTouchWithMouse = root["simulateTouchWithMouse"].get<bool>();
  }
  if (root.contains("axes")) {
    const Json& axes = root["axes"];
    if (!axes.is_object()) throw InputMappingError("\"axes\" must be an object of axis names");
    for (const auto& item : axes.items()) {
      std::string where = "axes." + item.key();
      if (item.key().empty()) throw InputMappingError("axes: an axis name must not be empty");
      if (!item.value().is_array()) Fail(where, "must be a list of bindings");
      std::vector<AxisBinding> bindings;
      for (size_t i = 0; i < item.value().size(); ++i) {
        bindings.push_back(ReadBinding(item.value()[i], where + "[" + std::to_string(i) + "]"));
      }
      mapping.SetAxis(item.key(), std::move(bindings));
    }
  }
  return mapping;
}

// Every axis is written, even one equal to its default or with an empty list, so an unbound axis
// stays unbound when read back. Axis names must be valid UTF-8, because dump throws on anything
// else.
std::string InputMapping::ToJson() const {
  Json root = Json::object();
  root["version"] = kFormatVersion;
  root["simulateTouchWithMouse"] = simulateTouchWithMouse;
  Json axesJson = Json::object();
  for (const Axis& axis : axes) {
    Json list = Json::array();
    for (const AxisBinding& binding : axis.bindings) list.push_back(WriteBinding(binding));
    axesJson[axis.name] = std::move(list);
  }
  root["axes"] = std::move(axesJson);
  return root.dump(2) + "\n";
}

// Matches the exact name, case included. The pointer leads into the vector, so a later SetAxis
// that adds an axis can invalidate it.
const InputMapping::Axis* InputMapping::FindAxis(std::string_view name) const {
  for (const Axis& axis : axes) {
    if (axis.name == name) return &axis;
  }
  return nullptr;
}

// An existing axis keeps its place and a new one goes to the end, so names stay unique and the
// written order is stable. An empty list unbinds the axis but keeps it known to FindAxis.
void InputMapping::SetAxis(std::string_view name, std::vector<AxisBinding> bindings) {
  for (Axis& axis : axes) {
    if (axis.name == name) {
      axis.bindings = std::move(bindings);
      return;
    }
  }
  axes.push_back({std::string(name), std::move(bindings)});
}

// `createdFile` and `error` are never both set. Both stay unset when the file was read well, and
// also when it was missing and could not be written.
InputMapping::LoadResult InputMapping::LoadOrCreate(const std::filesystem::path& path) {
  LoadResult result{Defaults(), false, {}};
  std::string text;
  try {
    text = FileSystem::ReadText(path);
  } catch (const FileError& error) {
    if (!error.NotFound()) {
      result.error = error.what();
      Log::Error("input mapping not used, the defaults apply: ", result.error);
      return result;
    }
    try {
      // A bare file name has no parent folder to create.
      if (path.has_parent_path()) FileSystem::CreateFolders(path.parent_path());
      FileSystem::WriteTextAtomically(path, result.mapping.ToJson());
      result.createdFile = true;
    } catch (const FileError& writeError) {
      // The game still plays with the defaults; the player only loses the file to edit.
      Log::Warning("cannot write the default input mapping: ", writeError.what());
    }
    return result;
  }
  try {
    // FromJson throws before the assignment happens, so after a fault `result.mapping` still holds
    // the defaults set at the top.
    result.mapping = FromJson(text);
  } catch (const InputMappingError& error) {
    result.error = path.string() + ": " + error.what();
    Log::Error("input mapping not used, the defaults apply: ", result.error);
  }
  return result;
}

// Reads no environment itself, so the result depends on the arguments alone; either may be null. A
// relative first argument such as "conf" is skipped and the .config folder under `home` is used.
std::filesystem::path InputMapping::ResolveDefaultPath(const char* xdgConfigHome, const char* home) {
  if (xdgConfigHome && *xdgConfigHome && std::filesystem::path(xdgConfigHome).is_absolute()) {
    return std::filesystem::path(xdgConfigHome) / "vellimorsk" / "input.json";
  }
  if (home && *home) return std::filesystem::path(home) / ".config" / "vellimorsk" / "input.json";
  throw InputMappingError("cannot find the config folder: neither XDG_CONFIG_HOME nor HOME is set");
}

std::filesystem::path InputMapping::DefaultPath() {
  const char* home = std::getenv("HOME");
  if (!home || !*home) {
    // pw_dir points into storage that a later getpwuid call may overwrite, so it is used at once
    // and not kept. If there is no account entry either, `home` stays null or empty and the path
    // can then come only from XDG_CONFIG_HOME.
    if (const passwd* entry = getpwuid(getuid())) home = entry->pw_dir;
  }
  return ResolveDefaultPath(std::getenv("XDG_CONFIG_HOME"), home);
}

}  // namespace vk::engine

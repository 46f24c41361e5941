/*
 * Tests how an axis mapping travels between memory, JSON text and disk, and what happens when the
 * text is wrong. FromJson lays the named axes over the defaults and throws InputMappingError on a
 * fault. LoadOrCreate does not throw for a bad file: it returns the defaults with an error text,
 * and it writes the defaults only when the file is missing. File tests work in an InputTempFolder,
 * and LogCapture holds the shared log sink for as long as it lives.
 */
#include "engine/input/input_mapping.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "tests/engine/input/input_world.h"
#include "tests/engine/input/temp_folder.h"

namespace vk::engine {
namespace {

using testing::InputTempFolder;
using testing::InputWorld;

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& text) {
  // The temporary stream closes at the end of this statement, so the text is written out before
  // the next call reads the file. Existing content is replaced.
  std::ofstream(path) << text;
}

// Keeps error lines of the mapping away from the test output, and lets a test read them.
struct LogCapture {
  LogCapture() {
    // The sink keeps a pointer to this object, so the object must stay in place while installed.
    // Each line is copied because the view need not stay valid after the call.
    Log::SetSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  // Uninstalls the sink before lines is destroyed; a later log call would otherwise write into a
  // dead object.
  ~LogCapture() { Log::SetSink({}); }
  std::vector<std::string> lines;
};

TEST(InputMapping, TheDefaultsSurviveTheirOwnFile) {
  InputMapping defaults = InputMapping::Defaults();
  EXPECT_EQ(InputMapping::FromJson(defaults.ToJson()), defaults);
  for (const char* name : {"Horizontal", "Vertical", "RT", "LT", "BrakePedal", "HandBrakePedal", "Submit", "Return"}) {
    ASSERT_NE(defaults.FindAxis(name), nullptr) << name;
    EXPECT_FALSE(defaults.FindAxis(name)->bindings.empty()) << name;
  }
}

TEST(InputMapping, APlayersFileReplacesTheAxesItNamesAndKeepsTheRest) {
  InputMapping mapping = InputMapping::FromJson(R"({
    "simulateTouchWithMouse": true,
    "axes": {
      "Horizontal": [{"type": "key", "negative": "Q", "positive": "E"},
                     {"type": "joystickAxis", "axis": 4, "invert": true, "deadZone": 0.1}],
      "LT": [],
      "Horn": [{"type": "gamepadButton", "positive": "Y"}]
    }
  })");
  EXPECT_TRUE(mapping.SimulateTouchWithMouse());
  ASSERT_NE(mapping.FindAxis("Horizontal"), nullptr);
  // The list is replaced as a whole, in file order, and not merged with the default bindings.
  // JoystickAxis takes the dead zone before the invert flag.
  EXPECT_EQ(mapping.FindAxis("Horizontal")->bindings,
            (std::vector<AxisBinding>{AxisBinding::Keys(KeyCode::Q, KeyCode::E), AxisBinding::JoystickAxis(4, 0.1f, true)}));
  EXPECT_TRUE(mapping.FindAxis("LT")->bindings.empty()) << "an empty list unbinds the axis";
  EXPECT_EQ(mapping.FindAxis("Submit")->bindings, InputMapping::Defaults().FindAxis("Submit")->bindings);
  EXPECT_EQ(mapping.FindAxis("Horn")->bindings, (std::vector<AxisBinding>{AxisBinding::Gamepad(GamepadButton::Y)}));

  InputWorld world(mapping);
  // Both keys go down in the same frame. Only Q is bound, so the result is -1; a leftover
  // right-arrow binding would pull toward +1.
  world.Step({testing::KeyEvent(SDL_SCANCODE_Q, true), testing::KeyEvent(SDL_SCANCODE_RIGHT, true)});
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -1.0f) << "the arrows no longer steer";
}

TEST(InputMapping, DamagedFilesAreRejectedWithTheirFault) {
  struct Case {
    const char* comment;
    const char* text;
    const char* fault;  // part of the message
  };
  // Each fault is a fragment, so the wording around it may change. Where it holds a path, the
  // binding index counts from 0: axes.RT[1] is the second binding, and the good one before it does
  // not save the file.
  const Case cases[] = {
      {"not JSON", R"({"axes": {)", "not valid JSON"},
      {"not an object", R"([1, 2])", "one JSON object"},
      {"misspelt member", R"({"axis": {}})", "unknown member \"axis\""},
      {"later version", R"({"version": 2})", "\"version\" must be 1"},
      {"axes not an object", R"({"axes": []})", "\"axes\" must be an object"},
      {"bindings not a list", R"({"axes": {"Submit": {"type": "key"}}})", "axes.Submit: must be a list"},
      {"no type", R"({"axes": {"Submit": [{"positive": "A"}]}})", "axes.Submit[0]: missing \"type\""},
      {"unknown type", R"({"axes": {"Submit": [{"type": "mouse", "positive": "A"}]}})", "unknown type \"mouse\""},
      {"unknown key", R"({"axes": {"Submit": [{"type": "key", "positive": "Enter"}]}})", "unknown key \"Enter\""},
      {"key given as a number", R"({"axes": {"Submit": [{"type": "key", "positive": 13}]}})", "must be a name"},
      {"no positive control", R"({"axes": {"Submit": [{"type": "key", "negative": "A"}]}})", "missing \"positive\""},
      {"unknown controller button", R"({"axes": {"Submit": [{"type": "gamepadButton", "positive": "Cross"}]}})",
       "unknown controller button \"Cross\""},
      {"unknown controller axis", R"({"axes": {"RT": [{"type": "gamepadAxis", "axis": "R2"}]}})",
       "unknown controller axis \"R2\""},
      {"negative joystick axis", R"({"axes": {"RT": [{"type": "joystickAxis", "axis": -1}]}})", "whole number from 0"},
      {"dead zone of 1", R"({"axes": {"RT": [{"type": "joystickAxis", "axis": 1, "deadZone": 1}]}})", "\"deadZone\""},
      {"invert as text", R"({"axes": {"RT": [{"type": "joystickAxis", "axis": 1, "invert": "yes"}]}})", "\"invert\""},
      {"key binding with an axis", R"({"axes": {"RT": [{"type": "key", "positive": "A", "axis": 1}]}})",
       "axes.RT[0]: unknown member \"axis\""},
      {"second binding at fault", R"({"axes": {"RT": [{"type": "key", "positive": "A"}, {"type": "key"}]}})",
       "axes.RT[1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    try {
      InputMapping::FromJson(c.text);
      // Reached only when nothing was thrown. The loop goes on to the other cases, while an
      // exception of another type escapes and fails the test.
      ADD_FAILURE() << "accepted";
    } catch (const InputMappingError& error) {
      EXPECT_NE(std::string(error.what()).find(c.fault), std::string::npos) << error.what();
    }
  }
}

TEST(InputMappingFile, AMissingFileIsWrittenWithTheDefaults) {
  InputTempFolder folder;
  // The test makes neither of the two nested folders, so LoadOrCreate has to create them before it
  // can write.
  std::filesystem::path path = folder.Path() / "config" / "vellimorsk" / "input.json";
  InputMapping::LoadResult result = InputMapping::LoadOrCreate(path);
  EXPECT_TRUE(result.createdFile);
  EXPECT_TRUE(result.error.empty());
  EXPECT_EQ(result.mapping, InputMapping::Defaults());
  ASSERT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(InputMapping::FromJson(ReadFile(path)), InputMapping::Defaults());

  // The next start reads it back without writing.
  InputMapping::LoadResult again = InputMapping::LoadOrCreate(path);
  EXPECT_FALSE(again.createdFile);
  EXPECT_EQ(again.mapping, InputMapping::Defaults());
}

TEST(InputMappingFile, ADamagedFileIsReportedLeftAloneAndTheDefaultsApply) {
  InputTempFolder folder;
  std::filesystem::path path = folder.Path() / "input.json";
  // One misspelt key name rejects the file as a whole; nothing from it is mixed into the defaults.
  const std::string damaged = R"({"axes": {"Horizontal": [{"type": "key", "positive": "Rigth"}]}})";
  WriteFile(path, damaged);
  LogCapture log;
  InputMapping::LoadResult result = InputMapping::LoadOrCreate(path);
  EXPECT_FALSE(result.createdFile);
  EXPECT_NE(result.error.find(path.string()), std::string::npos);
  EXPECT_NE(result.error.find("unknown key \"Rigth\""), std::string::npos) << result.error;
  EXPECT_EQ(result.mapping, InputMapping::Defaults());
  EXPECT_EQ(ReadFile(path), damaged) << "the player's file is never overwritten";
  // ASSERT guards lines[0] below, and the count of 1 means the fault is logged once.
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_NE(log.lines[0].find("Rigth"), std::string::npos);
}

TEST(InputMappingFile, AnUnreadableFileIsReportedAndTheDefaultsApply) {
  InputTempFolder folder;
  // The path exists, so it does not count as missing and nothing is created, yet it cannot be read
  // as a file. Unlike a permission bit, this also fails for the root user.
  std::filesystem::create_directory(folder.Path() / "input.json");  // a folder where the file should be
  LogCapture log;
  InputMapping::LoadResult result = InputMapping::LoadOrCreate(folder.Path() / "input.json");
  EXPECT_FALSE(result.error.empty());
  EXPECT_FALSE(result.createdFile);
  EXPECT_EQ(result.mapping, InputMapping::Defaults());
}

TEST(InputMappingFile, TheFileLivesInTheUsersConfigFolder) {
  struct Case {
    const char* comment;
    const char* xdgConfigHome;
    const char* home;
    const char* expected;
  };
  // nullptr stands for an unset variable, as getenv reports it. Both values are passed in, so the
  // test need not change the real environment.
  const Case cases[] = {
      {"XDG_CONFIG_HOME wins", "/cfg", "/home/p", "/cfg/vellimorsk/input.json"},
      {"unset falls back to ~/.config", nullptr, "/home/p", "/home/p/.config/vellimorsk/input.json"},
      {"empty falls back", "", "/home/p", "/home/p/.config/vellimorsk/input.json"},
      {"relative is invalid and falls back", "cfg", "/home/p", "/home/p/.config/vellimorsk/input.json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment);
    EXPECT_EQ(InputMapping::ResolveDefaultPath(c.xdgConfigHome, c.home), std::filesystem::path(c.expected));
  }
  // With neither variable there is no folder to fall back to, so the call throws and does not
  // guess a path.
  EXPECT_THROW(InputMapping::ResolveDefaultPath(nullptr, nullptr), InputMappingError);
}

}  // namespace
}  // namespace vk::engine

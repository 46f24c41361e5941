/*
 * Checks both halves of scripted input: the reader, which turns lines of JSON into actions sorted
 * by frame, and the player, which feeds those actions to the input system. The player tests parse
 * a short script, register the input system and the player with a runtime, and step it one frame
 * at a time. Results are read through the static Input calls, as game code would. Frames count
 * from 1, so the first step plays the actions of frame 1.
 */
#include <gtest/gtest.h>

#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/scene/runtime.h"
#include "game/config/script_player.h"
#include "game/config/script_reader.h"

namespace vk::game {
namespace {

using engine::Input;
using engine::KeyCode;

TEST(ScriptReaderTest, ReadsEveryKindOfActionInFrameOrder) {
  Script s = ScriptReader::Parse(
      "# a comment\n"
      "{\"frame\": 5, \"key\": \"Up\"}\n"
      "\n"
      "{\"frame\": 3, \"axis\": \"Horizontal\", \"value\": -0.5}\n"
      "{\"frame\": 3, \"click\": [960, 540]}\n"
      "{\"frame\": 7, \"touch\": {\"id\": 1, \"phase\": \"Moved\", \"x\": 0.25, \"y\": 0.75}}\n"
      "{\"frame\": 8, \"tilt\": [0, -1, 0]}\n"
      "{\"frame\": 9, \"text\": \"Ola\"}\n"
      "{\"frame\": 9, \"key\": \"Escape\", \"action\": \"down\"}\n"
      "{\"frame\": 10, \"quit\": true}\n",
      "s.jsonl");
  // Ten lines give eight actions, as the comment line and the blank line yield none.
  ASSERT_EQ(s.actions.size(), 8u);
  using K = ScriptAction::Kind;
  EXPECT_EQ(s.actions[0].kind, K::Axis);  // frame 3, file order kept within the frame
  // Skipped lines still count, so the number matches what an editor shows for the file.
  EXPECT_EQ(s.actions[0].line, 4);
  EXPECT_EQ(s.actions[1].kind, K::Click);
  // The frame 5 key stands first in the file but sorts behind both actions of frame 3.
  EXPECT_EQ(s.actions[2].key, KeyCode::UpArrow);
  // A key line without "action" means a press, which the player releases by itself.
  EXPECT_EQ(s.actions[2].keyAction, ScriptAction::KeyAction::Press);
  EXPECT_EQ(s.actions[3].phase, engine::TouchPhase::Moved);
  EXPECT_EQ(s.actions[4].tilt.y, -1.0f);
  EXPECT_EQ(s.actions[5].text, "Ola");
  EXPECT_EQ(s.actions[6].keyAction, ScriptAction::KeyAction::Down);
  EXPECT_EQ(s.actions[7].kind, K::Quit);
}

TEST(ScriptReaderTest, ABadLineNamesTheFileTheLineAndTheFault) {
  struct Case {
    const char* line;
    const char* message;
  };
  const Case cases[] = {
      {"{\"frame\": 1, \"key\": \"Enterr\"}", "unknown key \"Enterr\""},
      {"{\"frame\": 1, \"key\": \"Return\", \"action\": \"hold\"}", "\"action\" must be \"press\", \"down\" or \"up\""},
      {"{\"frame\": 0, \"quit\": true}", "\"frame\" must be 1 or more"},
      {"{\"frame\": 1.5, \"quit\": true}", "\"frame\" must be a whole number"},
      {"{\"key\": \"Return\"}", "a line needs \"frame\""},
      {"{\"frame\": 1}", "no action"},
      {"{\"frame\": 1, \"key\": \"A\", \"click\": [1, 1]}", "one action per line"},
      {"{\"frame\": 1, \"click\": [2000, 1]}", "off the 1920 x 1080 reference canvas"},
      {"{\"frame\": 1, \"click\": [1]}", "\"click\" must be a list of 2 numbers"},
      {"{\"frame\": 1, \"axis\": \"Vertical\", \"value\": 2}", "\"value\" must lie in -1..1"},
      {"{\"frame\": 1, \"touch\": {\"id\": 0, \"phase\": \"Lifted\", \"x\": 0, \"y\": 0}}", "\"phase\" must be"},
      {"{\"frame\": 1, \"touch\": {\"id\": 0, \"phase\": \"Began\", \"x\": 2, \"y\": 0}}", "fractions of the screen"},
      {"{\"frame\": 1, \"text\": 5}", "\"text\" must be a text"},
      {"{\"frame\": 1, \"quit\": true, \"why\": 1}", "unknown member \"why\""},
      {"{\"frame\": 1, \"quit\": tru}", "not valid JSON"},
      {"[1, 2]", "must be a JSON object"},
  };
  for (const Case& c : cases) {
    // A good line and a blank one go in front, so the bad line is the third and the reported
    // number must be 3.
    std::string text = std::string("{\"frame\": 1, \"quit\": true}\n\n") + c.line + "\n";
    try {
      ScriptReader::Parse(text, "bug.jsonl");
      ADD_FAILURE() << c.line << ": no error";
    } catch (const ScriptError& e) {
      std::string what = e.what();
      // Searching backwards from position 0 can match only at the start, so the message must open
      // with the file and line.
      EXPECT_EQ(what.rfind("bug.jsonl:3: ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << what;
    }
  }
}

TEST(ScriptReaderTest, AMissingFileIsNamed) {
  EXPECT_THROW(ScriptReader::Read("/nonexistent/script.jsonl"), ScriptError);
}

// Drives a runtime by hand with a script given as text. The player is created in Play, since it
// cannot exist before its script is parsed.
class ScriptPlayerTest : public ::testing::Test {
 protected:
  void Play(const char* text) {
    player = std::make_unique<ScriptPlayer>(ScriptReader::Parse(text, "t.jsonl"), input);
    // Both systems have to be registered, because the tests step the runtime and not the systems
    // themselves.
    runtime.AddSystem(input);
    runtime.AddSystem(*player);
  }
  void Frame() { runtime.Frame(1.0f / 60.0f); }

  engine::Runtime runtime;
  engine::InputSystem input;
  std::unique_ptr<ScriptPlayer> player;
};

TEST_F(ScriptPlayerTest, APressIsDownInItsFrameAndUpInTheNext) {
  // Return is a press and needs no release line: it is down in frame 2 and up in frame 3. W uses
  // "down", which holds the key until the "up" line in frame 6.
  Play("{\"frame\": 2, \"key\": \"Return\"}\n{\"frame\": 4, \"key\": \"W\", \"action\": \"down\"}\n"
       "{\"frame\": 6, \"key\": \"W\", \"action\": \"up\"}\n");
  Frame();  // 1
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
  Frame();  // 2
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
  Frame();  // 3
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
  EXPECT_FALSE(Input::GetKey(KeyCode::Return));
  Frame();  // 4
  Frame();  // 5
  // No line is due in frame 5, so this shows that the key stays held between its two lines.
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1.0f);  // W feeds the default mapping
  // The release in frame 6 is still to come; the player counts as finished only once it has been
  // played.
  EXPECT_FALSE(player->Finished());
  Frame();  // 6
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(player->Finished());
}

TEST_F(ScriptPlayerTest, AClickPressesAtTheScreenPointOfTheReferenceCanvas) {
  engine::Screen::SetSize(1280, 720);
  // Clicks are given on the 1920 x 1080 reference canvas. At 1280 x 720 the scale is 2/3, so 480
  // becomes 320 and 810 becomes 540.
  Play("{\"frame\": 1, \"click\": [480, 810]}\n");
  Frame();
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_FLOAT_EQ(Input::MousePosition().x, 320.0f);
  EXPECT_FLOAT_EQ(Input::MousePosition().y, 540.0f);
  Frame();
  // Like a key press, the click is released in the following frame without a line of its own.
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  // The screen size is shared by the whole process, and the touch test below works out its pixels
  // from a height of 1080.
  engine::Screen::SetSize(1920, 1080);
}

TEST_F(ScriptPlayerTest, AxesHoldTouchesTiltTextAndQuitReachTheInput) {
  Play("{\"frame\": 1, \"axis\": \"Horizontal\", \"value\": -0.5}\n"
       "{\"frame\": 1, \"touch\": {\"id\": 0, \"phase\": \"Began\", \"x\": 0.5, \"y\": 0.25}}\n"
       "{\"frame\": 1, \"tilt\": [0.5, -1, 0]}\n"
       "{\"frame\": 2, \"text\": \"abc\xC3\xA9\"}\n"
       "{\"frame\": 3, \"touch\": {\"id\": 0, \"phase\": \"Ended\", \"x\": 0.5, \"y\": 0.25}}\n"
       "{\"frame\": 3, \"quit\": true}\n");
  Frame();
  // Stops the test when no touch arrived, since the next lines read touch 0.
  ASSERT_EQ(Input::TouchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Began);
  // Touch points are fractions of the screen: 0.25 of 1080 is 270.
  EXPECT_FLOAT_EQ(Input::GetTouch(0).position.y, 270.0f);
  EXPECT_FLOAT_EQ(Input::Acceleration().x, 0.5f);
  Frame();
  EXPECT_FLOAT_EQ(Input::GetAxis("Horizontal"), -0.5f);  // held
  // The last two bytes are one accented letter in UTF-8 and must come through unchanged.
  EXPECT_EQ(Input::InputString(), "abc\xC3\xA9");
  EXPECT_FALSE(runtime.QuitRequested());
  Frame();
  // An ended touch can still be read in the frame in which it ends.
  EXPECT_EQ(Input::GetTouch(0).phase, engine::TouchPhase::Ended);
  EXPECT_TRUE(runtime.QuitRequested());
}

TEST_F(ScriptPlayerTest, AnAxisTheMappingDoesNotNameIsRefused) {
  try {
    // Axis names are checked when the player is built, since Parse is not given the input system
    // and its mapping. The error still names the script line, which is 2 because the blank first
    // line counts.
    ScriptPlayer p(ScriptReader::Parse("\n{\"frame\": 1, \"axis\": \"Throttle\", \"value\": 1}\n", "t.jsonl"), input);
    FAIL() << "no error";
  } catch (const ScriptError& e) {
    EXPECT_NE(std::string(e.what()).find("t.jsonl:2: unknown axis \"Throttle\""), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vk::game

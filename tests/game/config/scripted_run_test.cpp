/*
 * Runs the whole application without a window from script files on disk, checking how long a run
 * lasts, what it traces and that a bad script is refused. The tests write a script to the
 * temporary folder, parse options that name it and build a GameApp from them. The constructor
 * already checks the script; Boot then runs frame 1 and Run the frames after it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/config/game_app.h"
#include "game/config/run_options.h"
#include "game/config/script_reader.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

std::filesystem::path TempFile(const std::string& name, const std::string& text) {
  std::filesystem::path p = std::filesystem::temp_directory_path() / ("vk_scripted_run_" + name);
  // The unnamed stream closes at the end of this statement, so the text is on disk before the path
  // is used. A file left by an earlier run is overwritten.
  std::ofstream(p) << text;
  return p;
}

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

using ScriptedRunTest = testing::WiredApp;

TEST_F(ScriptedRunTest, AHeadlessRunLastsUntilTheScriptQuitsAndTracesTheSceneLoad) {
  auto script = TempFile("quit.jsonl", "{\"frame\": 3, \"key\": \"Escape\"}\n{\"frame\": 9, \"quit\": true}\n");
  // Emptied beforehand, so a trace from an earlier run cannot satisfy the check.
  auto trace = TempFile("quit_trace.jsonl", "");
  RunOptions options = RunOptions::Parse({"--headless", "--script", script.string(), "--trace", trace.string()});
  {
    // The block destroys the application before the trace is read, so the check does not depend on
    // when lines are flushed.
    GameApp app(nullptr, options);
    app.Boot();
    GameApp::Report report = app.Run();
    // Boot ran frame 1; the loop ran frames 2 to 9, where the quit came.
    EXPECT_EQ(report.frames, 8);
  }
  EXPECT_EQ(ReadAll(trace), "{\"frame\":1,\"event\":\"scene\",\"name\":\"Menu\",\"index\":0}\n");
}

TEST_F(ScriptedRunTest, WithoutAQuitTheRunEndsWhenTheScriptHasPlayedOut) {
  auto script = TempFile("press.jsonl", "{\"frame\": 5, \"key\": \"Return\"}\n");
  RunOptions options = RunOptions::Parse({"--headless", "--script", script.string()});
  GameApp app(nullptr, options);
  app.Boot();
  // The press goes up in frame 6, the last one that runs.
  EXPECT_EQ(app.Run().frames, 5);
}

TEST_F(ScriptedRunTest, ABadScriptStopsTheRunBeforeItStarts) {
  auto script = TempFile("bad.jsonl", "{\"frame\": 2, \"axis\": \"Sideways\", \"value\": 1}\n");
  RunOptions options = RunOptions::Parse({"--headless", "--script", script.string()});
  // The line is well formed and only its axis name is unknown; the constructor must throw, before
  // any Boot.
  EXPECT_THROW(GameApp(nullptr, options), ScriptError);
}

}  // namespace
}  // namespace vk::game

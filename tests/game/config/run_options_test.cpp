/*
 * Checks how command-line words become run options, which words are handed back to the caller, and
 * which mistakes throw. With a second argument, Parse puts words it does not know there in their
 * original order; without one, an unknown option is an error.
 */
#include "game/config/run_options.h"

#include <gtest/gtest.h>

namespace vk::game {
namespace {

TEST(RunOptionsTest, TakesTheRunOptionsAndLeavesTheRestInOrder) {
  std::vector<std::string> rest;
  RunOptions o = RunOptions::Parse({"--map", "3", "--headless", "--frame-time", "0.02", "--script", "s.jsonl",
                                    "--trace", "t.jsonl", "--frames", "-1", "Downhill"},
                                   rest);
  EXPECT_TRUE(o.headless);
  EXPECT_FLOAT_EQ(o.frameSeconds, 0.02f);
  EXPECT_EQ(*o.script, "s.jsonl");
  EXPECT_EQ(*o.trace, "t.jsonl");
  // The -1 is taken as the value of --frames although it begins with a dash.
  EXPECT_EQ(*o.frames, -1);
  EXPECT_TRUE(o.FixedFrameTime());
  EXPECT_EQ(rest, (std::vector<std::string>{"--map", "3", "Downhill"}));
}

TEST(RunOptionsTest, ScreenshotsRepeatAndWindowedRunsMeasureRealTimeUnlessScripted) {
  // The frame ends at the first colon, so a file name may hold more of them: 200:dir/b:c.png gives
  // frame 200 and dir/b:c.png.
  RunOptions o = RunOptions::Parse({"--screenshot-at", "10:a.png", "--screenshot-at", "200:dir/b:c.png"});
  ASSERT_EQ(o.screenshots.size(), 2u);
  EXPECT_EQ(o.screenshots[0].frame, 10);
  EXPECT_EQ(o.screenshots[1].frame, 200);
  EXPECT_EQ(o.screenshots[1].file, "dir/b:c.png");
  EXPECT_FALSE(o.FixedFrameTime());
  EXPECT_TRUE(RunOptions::Parse({"--script", "x"}).FixedFrameTime());
}

TEST(RunOptionsTest, BadValuesAreNamed) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  // A case passes when its text appears anywhere in the message. The bad count "ten" comes with
  // --headless so that the number is the fault reported, not the missing option.
  const Case cases[] = {
      {{"--frame-time"}, "--frame-time needs a value"},
      {{"--frame-time", "0"}, "--frame-time needs seconds per frame"},
      {{"--frame-time", "fast"}, "not 'fast'"},
      {{"--headless", "--frames", "ten"}, "--frames needs a whole number, not 'ten'"},
      {{"--frames", "10"}, "--frames is for --headless runs"},
      {{"--screenshot-at", "menu.png"}, "--screenshot-at needs FRAME:FILE"},
      {{"--screenshot-at", "0:a.png"}, "frame of 1 or more"},
      {{"--headless", "--screenshot-at", "5:a.png"}, "needs a window"},
      {{"--script", "a", "--script", "b"}, "--script is given twice"},
      {{"--fullscreen"}, "unknown option '--fullscreen'"},
  };
  for (const Case& c : cases) {
    try {
      RunOptions::Parse(c.args);
      // Reached only when Parse accepts the bad words; it records the failure and lets the
      // remaining cases run.
      ADD_FAILURE() << c.message << ": no error";
    } catch (const RunOptionsError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace vk::game

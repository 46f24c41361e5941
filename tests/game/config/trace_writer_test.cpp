/*
 * Checks that an event becomes one line of JSON holding the frame, the event name and the given
 * members in order. The static Write goes to the writer last made current and does nothing when
 * there is none.
 */
#include "game/config/trace_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <sstream>

#include "engine/scene/runtime.h"

namespace vk::game {
namespace {

TEST(TraceWriterTest, WritesOneFlatObjectPerEventWithFrameAndEventFirst) {
  engine::Runtime runtime;
  std::ostringstream out;
  TraceWriter writer(out);
  TraceWriter::SetCurrent(&writer);
  runtime.Frame(0.0f);
  // Two frames are run so that the traced number, 2, must come from the runtime.
  runtime.Frame(0.0f);
  TraceWriter::Write("window", {{"stack", "MainMenu"}, {"action", "open"}, {"depth", 1}, {"popup", false}});
  // JSON has no way to write NaN, so it turns into null.
  TraceWriter::Write("speed", {{"kmh", 87.25}, {"nan", std::numeric_limits<double>::quiet_NaN()}});
  // The current writer is shared static state; once cleared, the next event is dropped and the
  // line count stays at 2.
  TraceWriter::SetCurrent(nullptr);
  TraceWriter::Write("lost", {});
  EXPECT_EQ(out.str(),
            "{\"frame\":2,\"event\":\"window\",\"stack\":\"MainMenu\",\"action\":\"open\",\"depth\":1,\"popup\":false}\n"
            "{\"frame\":2,\"event\":\"speed\",\"kmh\":87.25,\"nan\":null}\n");
  EXPECT_EQ(writer.Lines(), 2);
}

TEST(TraceWriterTest, EscapesTextsAsJson) {
  EXPECT_EQ(TraceWriter::Quote("a\"b\\c\nd\te\x01 \xC3\xA9"), "\"a\\\"b\\\\c\\nd\\te\\u0001 \xC3\xA9\"");
}

TEST(TraceWriterTest, AFileThatCannotBeWrittenIsNamed) {
  // Opening a file does not create its folder, so the missing parent makes this fail.
  std::filesystem::path bad = std::filesystem::temp_directory_path() / "no-such-dir-vk" / "t.jsonl";
  try {
    TraceWriter writer(bad);
    FAIL() << "no error";
  } catch (const TraceError& e) {
    EXPECT_NE(std::string(e.what()).find(bad.string()), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vk::game

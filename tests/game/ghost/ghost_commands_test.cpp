/*
 * Checks that a ghost file survives the trip from JSON to binary and back, and that bad input
 * gives status 1 with a reason and leaves existing files alone. The parameterised tests put their
 * input in a temporary folder, call Run, and then look at the status, the two output texts and the
 * files left behind. Run hides whether the command was a function call or a separate process, so
 * each expectation holds for both. The plain tests at the end exercise the JSON conversion
 * directly, without files or commands.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <limits>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <string>

#include "engine/platform/file_system.h"
#include "game/ghost/ghost_file.h"
#include "game/ghost/ghost_file_json.h"
#include "game/ghost/ghost_tool.h"
#include "ghost_test_data.h"

namespace vk::game {
namespace {

using engine::FileSystem;

// What a command left behind, in the same form for both ways of running it. The status is -1 when
// the process did not exit normally, for example when a signal killed it.
struct Result {
  int status;
  std::string out;
  std::string err;
};

// Runs the commands in-process through GhostTool, and once more through the built game binary when
// VK_VELLIMORSK names it (as ctest does), so the registration and exit statuses are covered too.
class GhostCommands : public ::testing::TestWithParam<bool> {
 protected:
  // A skip returns before the folder is made, and the test body is then not run.
  void SetUp() override {
    if (GetParam()) {
      const char* path = std::getenv("VK_VELLIMORSK");
      if (!path || !std::filesystem::exists(path)) GTEST_SKIP() << "VK_VELLIMORSK does not name the built game";
      binary = path;
    }
    // mkdtemp replaces the six X characters in the buffer itself, so the pattern must be a
    // writable string.
    std::string pattern = (std::filesystem::temp_directory_path() / "vk-ghost-XXXXXX").string();
    folder = ::mkdtemp(pattern.data());
  }
  void TearDown() override {
    std::error_code error;
    // TearDown also runs after a skip, when the folder is still empty. The error_code overload
    // keeps a failed removal from throwing.
    if (!folder.empty()) std::filesystem::remove_all(folder, error);
  }

  // Any command other than "ghost-info" is taken as a write. In-process, a write gets an empty
  // input stream and has no output stream, so its out text is empty.
  Result Run(const std::string& command, const std::vector<std::string>& args) {
    if (binary.empty()) {
      std::ostringstream out;
      std::ostringstream err;
      std::istringstream in;
      int status = command == "ghost-info" ? GhostTool::Info(args, out, err) : GhostTool::Write(args, in, err);
      return {status, out.str(), err.str()};
    }
    std::string out = (folder / "stdout").string();
    std::string err = (folder / "stderr").string();
    // Each argument is wrapped in single quotes for the shell, so spaces are fine but an argument
    // must not contain a single quote itself.
    std::string line = "'" + binary + "' " + command;
    for (const std::string& arg : args) line += " '" + arg + "'";
    // std::system returns a wait status, not the exit status, so it has to be unpacked before it
    // can be compared with 0 or 1.
    int raw = std::system((line + " >'" + out + "' 2>'" + err + "'").c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, FileSystem::ReadText(out), FileSystem::ReadText(err)};
  }

  // Empty means in-process; Run decides by this alone.
  std::string binary;
  std::filesystem::path folder;
};

TEST_P(GhostCommands, WriteThenInfoGivesTheSameObjectBack) {
  GhostFile file = testing::MakeGhost(5);
  // MakeGhost puts a NaN with a payload here. It is swapped for the plain one because the
  // comparison below is by bits.
  file.route[1].posZ = std::numeric_limits<float>::quiet_NaN();  // JSON keeps NaN but not its payload
  std::string json = GhostFileJson::ToJson(file);
  FileSystem::WriteTextAtomically(folder / "in.json", json);
  Result written = Run("ghost-write", {(folder / "in.json").string(), (folder / "g.bin").string()});
  ASSERT_EQ(written.status, 0) << written.err;
  // The written file is decoded directly, so a fault in ghost-write cannot be masked by a matching
  // one in ghost-info.
  EXPECT_TRUE(testing::SameBits(GhostFile::FromBytes(FileSystem::ReadBytes(folder / "g.bin")), file));
  Result info = Run("ghost-info", {(folder / "g.bin").string()});
  ASSERT_EQ(info.status, 0) << info.err;
  EXPECT_EQ(info.out, json + "\n");
}

TEST_P(GhostCommands, AnUnreadableFileIsAnErrorWithItsReason) {
  FileSystem::WriteTextAtomically(folder / "bad.bin", "not a ghost");
  Result info = Run("ghost-info", {(folder / "bad.bin").string()});
  EXPECT_EQ(info.status, 1);
  EXPECT_EQ(info.out, "");
  // Finding the prefix with rfind at position 0 means the text starts with it.
  EXPECT_EQ(info.err.rfind("error: ", 0), 0u) << info.err;
  EXPECT_NE(info.err.find("byte offset 0"), std::string::npos) << info.err;
  Result missing = Run("ghost-info", {(folder / "none.bin").string()});
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err.rfind("error: ", 0), 0u);
}

TEST_P(GhostCommands, AFailedWriteKeepsThePreviousFile) {
  std::vector<uint8_t> previous = testing::MakeGhost(2).ToBytes();
  FileSystem::WriteBytesAtomically(folder / "g.bin", previous);
  // The car has no "upgrade", so the JSON is refused, and the message must name that field.
  FileSystem::WriteTextAtomically(folder / "bad.json", R"({"timeScale": 1, "speedScale": 1, "car": {"id": "x"}})");
  Result written = Run("ghost-write", {(folder / "bad.json").string(), (folder / "g.bin").string()});
  EXPECT_EQ(written.status, 1);
  EXPECT_NE(written.err.find("upgrade"), std::string::npos) << written.err;
  EXPECT_EQ(FileSystem::ReadBytes(folder / "g.bin"), previous);
}

INSTANTIATE_TEST_SUITE_P(InProcessAndBinary, GhostCommands, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Binary" : "InProcess"; });

TEST(GhostFileJson, PrintsEveryFloatSoThatItReadsBack) {
  GhostFile file = testing::MakeGhost(4);
  // Sample 2 takes infinity and the smallest normal float, next to the subnormal and the largest
  // float that MakeGhost puts in sample 1. The id below needs escapes for its quote and newline.
  file.route[2].rotX = std::numeric_limits<float>::infinity();
  file.route[2].rotY = 1.17549435e-38f;
  file.car.id = "ca\"r\n";
  std::string json = GhostFileJson::ToJson(file);
  GhostFile back = GhostFileJson::FromJson(json);
  EXPECT_TRUE(std::isnan(back.route[1].posZ));
  back.route[1].posZ = file.route[1].posZ;  // NaN payloads are not kept through JSON
  EXPECT_TRUE(testing::SameBits(back, file));
  EXPECT_EQ(GhostFileJson::ToJson(GhostFile{}), R"({"timeScale": 1, "speedScale": 1, "car": {"id": null, "upgrade": 0}, "route": []})");
}

TEST(GhostFileJson, RejectsMalformedObjects) {
  // Among these, 3000000000 is above the 32-bit signed maximum of 2147483647, and the last route
  // entry has three numbers where a sample has eight.
  const char* cases[] = {
      "",
      "[]",
      R"({"timeScale": 1})",
      R"({"timeScale": "fast", "speedScale": 1, "car": {"id": "a", "upgrade": 0}, "route": []})",
      R"({"timeScale": 1, "speedScale": 1, "car": {"id": 5, "upgrade": 0}, "route": []})",
      R"({"timeScale": 1, "speedScale": 1, "car": {"id": "a", "upgrade": 3000000000}, "route": []})",
      R"({"timeScale": 1, "speedScale": 1, "car": {"id": "a", "upgrade": 0}, "route": [[1, 2, 3]]})",
  };
  for (const char* json : cases) EXPECT_THROW(GhostFileJson::FromJson(json), std::runtime_error) << json;
}

}  // namespace
}  // namespace vk::game

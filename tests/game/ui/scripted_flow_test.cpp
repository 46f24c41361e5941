// A whole window flow of the UI gallery, played headless from a script of keys and a click, checked
// against its trace line for line.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/config/game_app.h"
#include "game/config/run_options.h"
#include "game/ui/ui_gallery.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

std::vector<std::string> Lines(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Wired as the ui-gallery command wires the process.
using ScriptedFlowTest = testing::WiredApp;

TEST_F(ScriptedFlowTest, KeysAndAClickDriveTheGalleryThroughItsWindows) {
  engine::testing::TempFolder folder;
  const std::filesystem::path& dir = folder.Path();
  std::ofstream(dir / "flow.jsonl") << R"(# down to Free ride, open its message, back with Escape
{"frame": 5, "key": "Down"}
{"frame": 6, "key": "Return"}
{"frame": 8, "key": "Escape"}
# click Campaign (the mouse still under a hidden cursor, so the focus stays), then Yes in the dialog
{"frame": 10, "click": [340, 604]}
{"frame": 13, "key": "Right"}
{"frame": 14, "key": "Return"}
{"frame": 90, "quit": true}
)";
  RunOptions options = RunOptions::Parse({"--headless", "--script", (dir / "flow.jsonl").string(), "--trace",
                                          (dir / "trace.jsonl").string()});
  {
    GameApp app(nullptr, options);
    app.Boot();
    UiGallery::Register(app.Runtime().Scenes(), false);
    app.Runtime().Scenes().LoadScene(UiGallery::kSceneIndex);
    EXPECT_EQ(app.Run().frames, 89);
  }
  const std::vector<std::string> expected = {
      R"({"frame":1,"event":"scene","name":"Menu","index":0})",
      R"({"frame":2,"event":"scene","name":"UiGallery","index":900})",
      R"({"frame":3,"event":"window","stack":"UiGallery","action":"open","window":"UiGallery.Main","depth":1})",
      R"({"frame":3,"event":"focus","element":"Campaign"})",
      R"({"frame":5,"event":"focus","element":"FreeRide"})",
      R"({"frame":6,"event":"window","stack":"UiGallery","action":"create","window":"MessageWindow","depth":2})",
      R"({"frame":6,"event":"window","stack":"UiGallery","action":"suspend","window":"UiGallery.Main","depth":1})",
      R"({"frame":6,"event":"window","stack":"UiGallery","action":"open","window":"MessageWindow","depth":2})",
      R"({"frame":6,"event":"message","text":"Drive any section of any road without the clock."})",
      R"({"frame":6,"event":"focus","element":"OK"})",
      R"({"frame":8,"event":"window","stack":"UiGallery","action":"close","window":"MessageWindow","depth":2})",
      R"({"frame":8,"event":"window","stack":"UiGallery","action":"resume","window":"UiGallery.Main","depth":1})",
      // Back on the main window the selection is where it was.
      R"({"frame":8,"event":"focus","element":"FreeRide"})",
      // The click goes down in frame 10 and up in 11, where the button takes it.
      R"({"frame":11,"event":"window","stack":"UiGallery","action":"create","window":"ConfirmDialog","depth":2})",
      R"({"frame":11,"event":"window","stack":"UiGallery","action":"suspend","window":"UiGallery.Main","depth":1})",
      R"({"frame":11,"event":"window","stack":"UiGallery","action":"open","window":"ConfirmDialog","depth":2})",
      R"({"frame":11,"event":"focus","element":"No"})",
      R"({"frame":13,"event":"focus","element":"Yes"})",
      R"({"frame":14,"event":"window","stack":"UiGallery","action":"close","window":"ConfirmDialog","depth":2})",
      R"({"frame":14,"event":"window","stack":"UiGallery","action":"resume","window":"UiGallery.Main","depth":1})",
      R"({"frame":14,"event":"window","stack":"UiGallery.Popups","action":"create","window":"LoadingWindow","depth":1})",
      R"({"frame":14,"event":"window","stack":"UiGallery.Popups","action":"open","window":"LoadingWindow","depth":1})",
      // One second of real time later the download is done.
      R"({"frame":74,"event":"window","stack":"UiGallery.Popups","action":"close","window":"LoadingWindow","depth":1})",
      R"({"frame":74,"event":"toast","text":"The campaign is ready"})",
      // The loading window had nothing to select and switched navigation off, which forgets the
      // selections: the main window starts again at its first button.
      R"({"frame":74,"event":"focus","element":"Campaign"})",
  };
  EXPECT_EQ(Lines(dir / "trace.jsonl"), expected);
}

}  // namespace
}  // namespace vk::game

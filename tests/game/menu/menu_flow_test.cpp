// Whole menu flows played from scripts, as a player would: from the very first start to a campaign race
// with keys only, with the mouse only and with a gamepad's axes only; a free ride; and back from a race
// to the lists it came from.

#include <gtest/gtest.h>

#include "menu_fixture.h"

namespace vk::game::testing {
namespace {

// The piece ends inside the window's name, right after its opening quote, so a name can be
// appended directly.
constexpr const char* kOpen = R"("action":"open","window":")";

// The closing quote makes the match exact: Opened("MainMenu.Map") finds "window":"MainMenu.Map"
// but not "window":"MainMenu.MapType".
std::string Opened(const std::string& window) { return kOpen + window + "\""; }

// ReturningPlayer is left out here, so the profile is fresh and the first-run questions come up.
// They lie stacked over the main window, and each key acts on whichever window is on top at that
// frame, so the frame numbers must leave time for the previous step to finish.
TEST_F(MenuTest, KeysTakeAFirstStartThroughTheQuestionsAndTheMapSelectionToARace) {
  std::vector<std::string> trace = Play(R"(# the sign-in prompt: not now
{"frame": 10, "key": "Escape"}
# controls: from Arrows down to Keyboard; the screen stays, Escape leaves it
{"frame": 14, "key": "Down"}
{"frame": 16, "key": "Return"}
{"frame": 20, "key": "Escape"}
# physics and quality: the stored values
{"frame": 24, "key": "Return"}
{"frame": 28, "key": "Return"}
# campaign, the first road, section A, the garage's race button, no tutorial, the silver ghost
{"frame": 34, "key": "Return"}
{"frame": 40, "key": "Return"}
{"frame": 46, "key": "Return"}
{"frame": 54, "key": "Down"}
{"frame": 58, "key": "Return"}
{"frame": 64, "key": "Return"}
{"frame": 70, "key": "Return"}
{"frame": 80, "quit": true}
)");
  // Windows open from the bottom of the stack up: the main window first, the sign-in prompt last.
  // They are answered in the opposite order, so each "resume" names the window uncovered by the
  // one just left. InOrder skips unrelated lines between two pieces, but one line can't serve two
  // pieces.
  EXPECT_TRUE(InOrder(trace, {
                                 Opened("MainMenu.Main"),
                                 Opened("Quality"),
                                 Opened("MainMenu.Physics"),
                                 Opened("MainMenu.Control"),
                                 Opened("SignInWindow"),
                                 R"("action":"close","window":"SignInWindow")",
                                 R"("event":"preference","name":"control","value":6})",
                                 R"("resume","window":"MainMenu.Physics")",
                                 R"("name":"physics","value":0)",
                                 R"("name":"quality","value":1)",
                                 R"("resume","window":"MainMenu.Main")",
                                 R"("focus","element":"Campaign")",
                                 Opened("MainMenu.Map"),
                                 Opened("MainMenu.Section"),
                                 Opened("Garage.Garage"),
                                 Opened("ConfirmDialog"),
                                 Opened("CarGhost"),
                                 R"("name":"carGhost","value":3)",
                                 R"("event":"message","text":"Loading"})",
                                 R"("event":"selection","map":0,"direction":"downhill","section":"A","car":"Toreno","freeRide":false,"goal":"campaign")",
                                 R"("event":"scene","name":"Race","index":1})",
                             }));
  // The question is asked once per installation.
  EXPECT_TRUE(Storage::Get(BoolCell::VideoTutorialShown));
  // The trace writes the choice as the number 6; this ties that number to the enum. The value is
  // static, so it can still be read after Play has destroyed its game.
  EXPECT_EQ(Preference::control, Preference::Control::Keyboard);
}

// On a fresh profile, three presses of Return all have to land in the sign-in popup. One that
// reached the controls question beneath would store a preference or close that window.
TEST_F(MenuTest, AtTheFirstStartTheKeysWorkTheSignInPopupNotTheQuestionBehindIt) {
  // The controls question asks to begin on its current choice; the popup over it must not inherit that.
  std::vector<std::string> trace = Play(R"({"frame": 20, "key": "Return"}
{"frame": 40, "key": "Return"}
{"frame": 60, "key": "Return"}
{"frame": 70, "quit": true}
)");
  EXPECT_TRUE(InOrder(trace, {Opened("MainMenu.Control"), Opened("SignInWindow"), R"("focus","element":"Input0")"}));
  // Has searches the whole trace, so this covers all three presses. An answered controls question
  // would show up here, as it does in the test above with control 6.
  EXPECT_FALSE(Has(trace, R"("event":"preference")"));
  EXPECT_FALSE(Has(trace, R"("close","window":"MainMenu.Control")"));
}

// Six clicks lead from the main window to the race, and each has to hit a widget of the window the
// click before it opened. A change to the layout of any of these windows can therefore require new
// points here.
TEST_F(MenuTest, TheMouseAloneChoosesTheRoadTheSectionAndTheCar) {
  // This skips the first-run questions only. The tutorial question and the ghost window are still
  // to come, and the last two clicks answer them.
  ReturningPlayer();
  // Points on the 1920 x 1080 canvas from the bottom left.
  std::vector<std::string> trace = Play(R"({"frame": 6, "click": [340, 604]}
{"frame": 12, "click": [375, 600]}
{"frame": 18, "click": [1154, 370]}
{"frame": 30, "click": [1560, 120]}
{"frame": 36, "click": [760, 392]}
{"frame": 44, "click": [596, 473]}
{"frame": 54, "quit": true}
)");
  // Section C is not the one the keys reach without moving, which is A, so its name in the
  // selection shows that the click itself chose it.
  EXPECT_TRUE(InOrder(trace, {Opened("MainMenu.Map"), Opened("MainMenu.Section"), Opened("Garage.Garage"),
                              Opened("ConfirmDialog"), Opened("CarGhost"), R"("name":"carGhost","value":3)",
                              R"("event":"selection","map":0,"direction":"downhill","section":"C")",
                              R"("scene","name":"Race")"}));
}

TEST_F(MenuTest, AGamepadsAxesAloneReachARace) {
  ReturningPlayer();
  // With the tutorial marked as shown and the ghost disabled, no window comes between the garage
  // and the race, and the script needs no pushes to answer one.
  Storage::Set(BoolCell::VideoTutorialShown, true);
  Preference::Save(Preference::CarGhost::Disabled);
  // Every push returns to 0 one frame later, so it moves the focus by one place: one Horizontal
  // push goes from map 0 to map 1, the next from section A to B. Vertical at -1 does what the Down
  // key does in the garage.
  std::vector<std::string> trace = Play(R"({"frame": 6, "axis": "Submit", "value": 1}
{"frame": 7, "axis": "Submit", "value": 0}
{"frame": 12, "axis": "Horizontal", "value": 1}
{"frame": 13, "axis": "Horizontal", "value": 0}
{"frame": 16, "axis": "Submit", "value": 1}
{"frame": 17, "axis": "Submit", "value": 0}
{"frame": 22, "axis": "Horizontal", "value": 1}
{"frame": 23, "axis": "Horizontal", "value": 0}
{"frame": 26, "axis": "Submit", "value": 1}
{"frame": 27, "axis": "Submit", "value": 0}
{"frame": 34, "axis": "Vertical", "value": -1}
{"frame": 35, "axis": "Vertical", "value": 0}
{"frame": 44, "axis": "Submit", "value": 1}
{"frame": 45, "axis": "Submit", "value": 0}
{"frame": 54, "quit": true}
)");
  // The second road, section B: no tutorial question and no ghost window for this player.
  EXPECT_TRUE(InOrder(trace, {Opened("MainMenu.Map"), R"("focus","element":"Tile")", Opened("MainMenu.Section"),
                              R"("focus","element":"SectionB")", Opened("Garage.Garage"),
                              R"("event":"selection","map":1,"direction":"downhill","section":"B")",
                              R"("scene","name":"Race")"}));
  // InOrder passes over extra lines, so windows that must not appear need a check of their own.
  EXPECT_FALSE(Has(trace, Opened("CarGhost")));
  EXPECT_FALSE(Has(trace, Opened("ConfirmDialog")));
}

TEST_F(MenuTest, AFreeRideTestDrivesAShowroomCarOnTheFirstRoadAndComesBackToThatCar) {
  ReturningPlayer();
  std::vector<std::string> trace = Play(R"(# free ride, downhill, the next car of the showroom, its test drive
{"frame": 6, "key": "Down"}
{"frame": 8, "key": "Down"}
{"frame": 10, "key": "Return"}
{"frame": 16, "key": "Return"}
{"frame": 30, "key": "Down"}
{"frame": 32, "key": "Down"}
{"frame": 34, "key": "Right"}
{"frame": 36, "key": "Return"}
{"frame": 44, "key": "Up"}
{"frame": 46, "key": "Up"}
{"frame": 48, "key": "Right"}
{"frame": 60, "key": "Return"}
# pause the drive and leave for the main menu
{"frame": 330, "key": "Escape"}
{"frame": 340, "key": "Down"}
{"frame": 342, "key": "Down"}
{"frame": 344, "key": "Return"}
{"frame": 370, "quit": true}
)");
  // The last two pieces can only match after the return to the Menu scene, so the windows opened
  // on the way in don't count. Their depths show the rebuilt stack: the map type at 2 and the
  // showroom on top at 3.
  EXPECT_TRUE(InOrder(trace, {R"("focus","element":"FreeRide")", Opened("MainMenu.MapType"), Opened("Garage.Showroom"),
                              R"("action":"test-drive","car":"Pipit")",
                              R"("event":"selection","map":0,"direction":"downhill","section":"A","car":"Pipit","freeRide":true,"goal":"freeRide")",
                              R"("scene","name":"Race")", R"("scene","name":"Menu")",
                              R"("open","window":"MainMenu.MapType","depth":2)",
                              R"("open","window":"Garage.Showroom","depth":3)"}));
  // The selection is static and outlives both scenes, so the showroom can find the driven car
  // again.
  EXPECT_EQ(Info::carInfo.id, "Pipit");
}

TEST_F(MenuTest, BackFromACampaignRaceTheMapListAndTheSectionsOfThatRoadAreOpen) {
  ReturningPlayer();
  Storage::Set(BoolCell::VideoTutorialShown, true);
  Preference::Save(Preference::CarGhost::Disabled);
  // Set before Play builds the game, so the menu starts with the third road (maps count from 0)
  // and hillclimb already selected.
  Info::map = 2;
  Info::mapType = MapType::Hillclimb;
  std::vector<std::string> trace = Play(R"({"frame": 6, "key": "Return"}
{"frame": 12, "key": "Return"}
{"frame": 18, "key": "Return"}
{"frame": 24, "key": "Down"}
{"frame": 32, "key": "Return"}
{"frame": 300, "key": "Escape"}
{"frame": 310, "key": "Down"}
{"frame": 312, "key": "Down"}
{"frame": 314, "key": "Return"}
{"frame": 340, "quit": true}
)");
  // The "Menu" window is the pause menu that Escape opens during the race. The three windows after
  // the scene change must be reopened from the bottom up, at depths 1, 2 and 3.
  EXPECT_TRUE(InOrder(trace, {R"("scene","name":"Race")", R"("window":"Menu")", R"("scene","name":"Menu")",
                              R"("open","window":"MainMenu.Main","depth":1)", R"("open","window":"MainMenu.Map","depth":2)",
                              R"("open","window":"MainMenu.Section","depth":3)"}));
}

// The same script, finger included, runs once under a touch scheme and once under the keyboard
// scheme. Only the touch run may put an "input" object into its step lines.
TEST_F(MenuTest, WithATouchSchemeChosenEveryRaceStepCarriesWhatTheFingersDrive) {
  struct Case {
    Preference::Control control;
    // Whether the step lines are expected to carry the input.
    bool traced;
  };
  for (const Case& c : {Case{Preference::Control::Simple, true}, Case{Preference::Control::Keyboard, false}}) {
    // Both rounds share one fixture, with its profile and statics, so everything the first race
    // may have changed is set again before the second.
    ReturningPlayer();
    Storage::Set(BoolCell::VideoTutorialShown, true);
    Preference::Save(Preference::CarGhost::Disabled);
    Preference::Save(c.control);
    Info::map = 0;
    Info::mapType = MapType::Downhill;
    // Campaign, the first road, section A, the garage's race button; then, once it runs, a finger on the
    // left half of the screen (the simple scheme's left turn) for a while.
    std::vector<std::string> trace = Play(R"({"frame": 6, "key": "Return"}
{"frame": 12, "key": "Return"}
{"frame": 18, "key": "Return"}
{"frame": 24, "key": "Down"}
{"frame": 32, "key": "Return"}
{"frame": 250, "touch": {"id": 0, "phase": "Began", "x": 0.25, "y": 0.5}}
{"frame": 251, "touch": {"id": 0, "phase": "Stationary", "x": 0.25, "y": 0.5}}
{"frame": 280, "touch": {"id": 0, "phase": "Ended", "x": 0.25, "y": 0.5}}
{"frame": 300, "quit": true}
)",
                                          true);
    int steps = 0, withInput = 0, straightOnTheGas = 0, turningLeft = 0;
    for (const std::string& line : trace) {
      // These lines are here only because Play was called with withSteps set to true; by default
      // it drops them.
      if (line.find(R"("event":"step")") == std::string::npos) continue;
      ++steps;
      if (line.find(R"("input":{"gas":)") != std::string::npos) ++withInput;
      // The closing brace belongs to the match: "wheel":0} is exactly straight, while a value such
      // as 0.25 would not fit.
      if (line.find(R"("input":{"gas":true,"brake":false,"handBrake":false,"wheel":0})") != std::string::npos) {
        ++straightOnTheGas;
      }
      // A minus sign right after the colon means a turn to the left, by whatever amount.
      if (line.find(R"("handBrake":false,"wheel":-)") != std::string::npos) ++turningLeft;
    }
    // Without any steps, the comparisons of withInput below would hold as 0 == 0 and prove
    // nothing.
    ASSERT_GT(steps, 0) << static_cast<int>(c.control);
    if (c.traced) {
      // Every step counts, including those before the finger lands at frame 250 and after it lifts
      // at 280.
      EXPECT_EQ(withInput, steps);
      EXPECT_GT(straightOnTheGas, 0);
      EXPECT_GT(turningLeft, 0);
    } else {
      EXPECT_EQ(withInput, 0);
    }
    // The per-frame result lives in the steps only.
    EXPECT_FALSE(Has(trace, R"("event":"input")"));
  }
}

}  // namespace
}  // namespace vk::game::testing

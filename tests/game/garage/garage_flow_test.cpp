// Whole garage flows played headless from scripts of clicks, checked through the trace and the progress
// store: buying, refusals, selling, upgrading to the last level, repainting before a race and a test
// drive. The clicks are at the centres of the buttons on the 1920 x 1080 reference canvas (origin bottom
// left), as the windows lay them out.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/text.h"
#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/config/game_app.h"
#include "game/config/run_options.h"
#include "game/config/scene.h"
#include "game/garage/car_deal.h"
#include "game/garage/car_stage.h"
#include "game/garage/garage_menu.h"
#include "game/garage/skin.h"
#include "game/garage/skin_library.h"
#include "game/garage/color_palette.h"
#include "game/garage/workshop.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/menu.h"
#include "game/ui/event_controller.h"
#include "game/ui/pointers_controller.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/game/progression/progression_fixture.h"

namespace vk::game {
namespace {

using nlohmann::json;

// Button centres.
constexpr const char* kNext = "[770, 92]";
constexpr const char* kPrevious = "[470, 92]";
constexpr const char* kLeft = "[1418, 232]";   // showroom: buy or upgrade; garage: upgrade
constexpr const char* kRight = "[1702, 232]";  // showroom: test drive or sell; garage: paint
constexpr const char* kWide = "[1560, 120]";   // showroom: paint; garage: race with this car
constexpr const char* kYes = "[1160, 392]";
constexpr const char* kSwatch0 = "[1698, 816]";
constexpr const char* kHueGreen = "[470, 784]";     // hue cell 16: (7, 248, 0)
constexpr const char* kShadeBottomRight = "[628, 176]";  // the board's base colour itself
constexpr const char* kPay = "[1560, 180]";

class GarageFlowTest : public testing::ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    Progress::CreateProfile();
  }
  void TearDown() override {
    app.reset();
    ProgressionFixture::TearDown();
  }

  // Clicks, one every three frames from frame 5, then a few frames for the last one and the end.
  static std::string Clicks(const std::vector<std::string>& points, int settle = 6) {
    std::string script;
    int frame = 5;
    for (const std::string& p : points) {
      if (p.rfind("wait ", 0) == 0) {
        frame += std::stoi(p.substr(5));
        continue;
      }
      if (p.rfind("key ", 0) == 0) {
        script += "{\"frame\": " + std::to_string(frame) + ", \"key\": \"" + p.substr(4) + "\"}\n";
      } else {
        script += "{\"frame\": " + std::to_string(frame) + ", \"click\": " + p + "}\n";
      }
      frame += 3;
    }
    script += "{\"frame\": " + std::to_string(frame + settle) + ", \"quit\": true}\n";
    return script;
  }

  // Plays the script through the stand-in menu; the app stays alive for checks until TearDown.
  std::vector<json> Play(const GarageMenu::Request& request, const std::string& script) {
    std::ofstream(folder.Path() / "flow.jsonl") << script;
    RunOptions options = RunOptions::Parse({"--headless", "--script", (folder.Path() / "flow.jsonl").string(),
                                            "--trace", (folder.Path() / "trace.jsonl").string()});
    app = std::make_unique<GameApp>(nullptr, options);
    app->SetMenuStart([request] { GarageMenu::AddToMenu(request); });
    app->Boot();
    app->Run();
    std::vector<json> events;
    std::ifstream in(folder.Path() / "trace.jsonl");
    for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
    return events;
  }
  static std::vector<json> Of(const std::vector<json>& events, const std::vector<std::string>& names) {
    std::vector<json> out;
    for (const json& e : events) {
      for (const std::string& n : names) {
        if (e["event"] == n) out.push_back(e);
      }
    }
    return out;
  }
  static json Deal(const char* action, const char* car, int upgrade, int price, int before, int after) {
    return {{"event", "garage"}, {"action", action}, {"car", car}, {"upgrade", upgrade},
            {"price", price},    {"cash", {before, after}}};
  }
  static json Refused(const char* action, const char* car, const char* reason) {
    return {{"event", "refused"}, {"action", action}, {"car", car}, {"reason", reason}};
  }
  static std::vector<json> WithoutFrames(std::vector<json> events) {
    for (json& e : events) e.erase("frame");
    return events;
  }

  engine::testing::TempFolder folder;
  std::unique_ptr<GameApp> app;
};

TEST_F(GarageFlowTest, ShowroomBuysRefusesAndSells) {
  Progress::Pay(-30000);
  GarageMenu::Request showroom;
  showroom.showroom = true;
  // Downhill by price: Toreno (owned), Pipit 9000, Kestrel 24000, Veyra 48000.
  std::vector<json> events = Play(showroom, Clicks({kNext, kLeft, kYes,    // buy Pipit
                                                    kNext, kLeft,          // Kestrel: not enough cash
                                                    kPrevious, kRight, kYes,  // sell Pipit again
                                                    kPrevious, kRight}));  // Toreno: the last Downhill car
  EXPECT_EQ(WithoutFrames(Of(events, {"garage", "refused"})),
            (std::vector<json>{Deal("buy", "Pipit", 0, 9000, 30000, 21000),
                               Refused("buy", "Kestrel", CarDeal::notEnoughCash),
                               Deal("sell", "Pipit", -1, -7200, 21000, 28200),
                               Refused("sell", "Toreno", CarDeal::lastCar)}));
  // Each refusal is told to the player.
  std::vector<json> toasts = Of(events, {"toast"});
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[1]["text"], CarDeal::lastCar);
  EXPECT_EQ(Progress::Cash(), 28200);
  EXPECT_EQ(Storage::Get(IntCell::Cash), 28200);
  EXPECT_EQ(Progress::GetCarUpgrade("Pipit"), -1);
  EXPECT_EQ(Progress::GetCarUpgrade("Kestrel"), -1);
  EXPECT_EQ(Progress::GetCarUpgrade("Toreno"), 0);
}

TEST_F(GarageFlowTest, GarageUpgradesToTheLastLevelAndRefusesBeyond) {
  Progress::Pay(-20000);
  GarageMenu::Request garage;
  // Toreno's upgrades cost 2800, 5600 and 8400.
  std::vector<json> events = Play(garage, Clicks({kLeft, kYes, kLeft, kYes, kLeft, kYes, kLeft}));
  EXPECT_EQ(WithoutFrames(Of(events, {"garage", "refused"})),
            (std::vector<json>{Deal("upgrade", "Toreno", 1, 2800, 20000, 17200),
                               Deal("upgrade", "Toreno", 2, 5600, 17200, 11600),
                               Deal("upgrade", "Toreno", 3, 8400, 11600, 3200),
                               Refused("upgrade", "Toreno", CarDeal::lastLevel)}));
  EXPECT_EQ(Progress::GetCarUpgrade("Toreno"), 3);
  EXPECT_EQ(Progress::Cash(), 3200);
}

TEST_F(GarageFlowTest, RepaintedCarRacesInItsNewColour) {
  Progress::Pay(-1000);
  GarageMenu::Request garage;
  std::vector<json> events =
      Play(garage, Clicks({kRight, kSwatch0, kHueGreen, kShadeBottomRight, kPay, kYes, kWide}, 120));
  std::vector<json> deals = WithoutFrames(Of(events, {"garage", "refused"}));
  ASSERT_EQ(deals.size(), 2u);
  EXPECT_EQ(deals[0], Deal("paint", "Toreno", 0, 500, 1000, 500));
  EXPECT_EQ(deals[1], Deal("choose", "Toreno", 0, 0, 500, 500));
  const Progress::Car::Color green{7, 248, 0, 255};
  std::vector<Progress::Car::Color> colors = Progress::GetCarSave("Toreno").colors;
  ASSERT_FALSE(colors.empty());
  EXPECT_EQ(colors[0], green);
  // The race scene loaded with the chosen car, and its body wears the stored colour.
  std::vector<std::string> scenes;
  for (const json& e : Of(events, {"scene"})) scenes.push_back(e["name"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Menu", "Race", "Map01A"}));
  EXPECT_EQ(Info::carInfo.id, "Toreno");
  ASSERT_NE(Library::car, nullptr);
  bool painted = false;
  for (engine::MeshRenderer* r : Library::car->gameObject().GetComponentsInChildren<engine::MeshRenderer>(true)) {
    for (const auto& m : r->Materials()) {
      if (m != nullptr && m->Name() == "Paint0") {
        engine::Color c = m->GetColor();
        painted = engine::Color::ToByte(c.r) == green.r && engine::Color::ToByte(c.g) == green.g &&
                  engine::Color::ToByte(c.b) == green.b;
      }
    }
  }
  EXPECT_TRUE(painted) << "the race car's first paint material is not the stored colour";
}

TEST_F(GarageFlowTest, TestDriveOfACarNotOwnedEndsInThePauseMenuWithoutContinue) {
  GarageMenu::Request showroom;
  showroom.showroom = true;
  std::vector<json> events = Play(showroom, Clicks({kNext, kRight, "wait 200", "key Escape"}, 30));
  std::vector<json> deals = WithoutFrames(Of(events, {"garage", "refused"}));
  ASSERT_EQ(deals.size(), 1u);
  EXPECT_EQ(deals[0], Deal("test-drive", "Pipit", -1, 0, 0, 0));
  EXPECT_TRUE(Info::freeRide);
  EXPECT_EQ(Info::map, 0);
  EXPECT_EQ(Info::mapSection, 0);
  EXPECT_EQ(Info::carInfo.id, "Pipit");
  // Nothing was bought.
  EXPECT_EQ(Progress::GetCarUpgrade("Pipit"), -1);
  EXPECT_EQ(Progress::Cash(), 0);
  bool paused = false;
  for (const json& e : Of(events, {"window"})) {
    if (e["window"] == "Menu" && e["action"] == "open") paused = true;
  }
  EXPECT_TRUE(paused) << "the pause menu did not open";
  Menu* menu = nullptr;
  for (const auto& scene : app->Runtime().Scenes().LoadedScenes()) {
    for (const auto& root : scene->RootObjects()) {
      if (auto found = root->GetComponentsInChildren<Menu>(true); !found.empty()) menu = found[0];
    }
  }
  ASSERT_NE(menu, nullptr);
  EXPECT_FALSE(menu->ContinueShown());
}

TEST_F(GarageFlowTest, EscapeClosesThePaletteThenTheWorkshopAndLeavesThePaintAsStored) {
  Progress::Pay(-1000);
  GarageMenu::Request garage;
  std::vector<json> events =
      Play(garage, Clicks({kRight, kSwatch0, kHueGreen, kShadeBottomRight, kSwatch0, "key Escape", "key Escape"}));
  std::vector<std::string> windows;
  for (const json& e : Of(events, {"window"})) {
    if (e["action"] == "open" || e["action"] == "close") {
      windows.push_back(e["action"].get<std::string>() + " " + e["window"].get<std::string>());
    }
  }
  EXPECT_EQ(windows, (std::vector<std::string>{
                         "open Garage.Garage", "open Garage.Workshop", "open Garage.ColorPalette",
                         "close Garage.ColorPalette",  // the pick
                         "open Garage.ColorPalette",
                         "close Garage.ColorPalette",  // the first Escape
                         "close Garage.Workshop",      // the second
                     }));
  // The picked green was only a preview: nothing paid, nothing stored, the car painted as before.
  EXPECT_TRUE(Of(events, {"garage", "refused"}).empty());
  EXPECT_EQ(Progress::Cash(), 1000);
  const CarInfo toreno = CarInfo::Find(CarDataFolder::CarsFolder(), "Toreno");
  std::vector<Progress::Car::Color> stored = Progress::GetCarSave("Toreno").colors;
  ASSERT_FALSE(stored.empty()) << "opening the workshop stores the completed colour list";
  EXPECT_NE(stored[0], (Progress::Car::Color{7, 248, 0, 255}));
  engine::Color shown = SkinLibrary::CurrentSkin(toreno).paintwork.materials[0]->GetColor();
  EXPECT_EQ(engine::Color::ToByte(shown.g), stored[0].g);
  EXPECT_EQ(engine::Color::ToByte(shown.r), stored[0].r);
}

TEST_F(GarageFlowTest, ACarNotOwnedIsPaintedForFreeAndKeepsItsPaintWhenBought) {
  Progress::Pay(-9000);
  GarageMenu::Request showroom;
  showroom.showroom = true;
  // Pipit: paint (the wide button), swatch 0, green, save without a question, then buy it.
  std::vector<json> events =
      Play(showroom, Clicks({kNext, kWide, kSwatch0, kHueGreen, kShadeBottomRight, kPay, kLeft, kYes}));
  std::vector<json> deals = WithoutFrames(Of(events, {"garage", "refused"}));
  ASSERT_EQ(deals.size(), 2u);
  EXPECT_EQ(deals[0], Deal("paint", "Pipit", -1, 0, 9000, 9000));
  EXPECT_EQ(deals[1], Deal("buy", "Pipit", 0, 9000, 9000, 0));
  Progress::Car pipit = Progress::GetCarSave("Pipit");
  ASSERT_FALSE(pipit.colors.empty());
  EXPECT_EQ(pipit.colors[0], (Progress::Car::Color{7, 248, 0, 255}));
  EXPECT_EQ(pipit.upgrade, 0);
}

// Stored colour lists that do not fit the car's paint slots: a short one is completed from the
// materials and stored when the workshop opens; the extra entries of a long one are ignored.
TEST_F(GarageFlowTest, TheWorkshopCompletesShortColourListsAndIgnoresExtraColours) {
  const CarInfo toreno = CarInfo::Find(CarDataFolder::CarsFolder(), "Toreno");
  const size_t slots = SkinLibrary::CurrentSkin(toreno).paintwork.materials.size();
  ASSERT_GE(slots, 2u);
  ASSERT_LT(slots, Workshop::holderCount);
  struct Row {
    const char* what;
    size_t stored;
  };
  for (const Row& row : {Row{"short", 1}, Row{"long", slots + 3}}) {
    SCOPED_TRACE(row.what);
    SkinLibrary::Clear();  // the row's workshop opens on a freshly read skin, as in a new run of the game
    Progress::Car record = Progress::GetCarSave("Toreno");
    record.colors.assign(row.stored, Progress::Car::Color{200, 10, 10, 255});
    Progress::SetCarSave("Toreno", record);
    GarageMenu::Request garage;
    garage.pose = "workshop";
    Play(garage, Clicks({}));
    Workshop* workshop = nullptr;
    for (const auto& scene : app->Runtime().Scenes().LoadedScenes()) {
      for (const auto& root : scene->RootObjects()) {
        if (auto found = root->GetComponentsInChildren<Workshop>(true); !found.empty()) workshop = found[0];
      }
    }
    ASSERT_NE(workshop, nullptr);
    EXPECT_EQ(workshop->CarSave().colors.size(), slots);
    for (size_t i = 0; i < Workshop::holderCount; ++i) {
      EXPECT_EQ(workshop->Holder(i).picker->gameObject().ActiveSelf(), i < slots) << "holder " << i;
      EXPECT_EQ(workshop->Holder(i).message->gameObject().ActiveSelf(), i >= slots) << "holder " << i;
    }
    std::vector<Progress::Car::Color> stored = Progress::GetCarSave("Toreno").colors;
    EXPECT_EQ(stored.size(), std::max(row.stored, slots));
    EXPECT_EQ(stored[0], (Progress::Car::Color{200, 10, 10, 255}));
    // Every slot is painted from the list; the first with the stored red.
    engine::Color body = SkinLibrary::CurrentSkin(toreno).paintwork.materials[0]->GetColor();
    EXPECT_EQ(engine::Color::ToByte(body.r), 200);
    app.reset();
  }
}

TEST_F(GarageFlowTest, DraggingOverTheCarTurnsItByTheScaledMovement) {
  GarageMenu::Request showroom;
  showroom.showroom = true;
  // A finger on the turntable moves a fifth of the screen to the right; a press on the panel turns
  // nothing.
  Play(showroom, R"({"frame": 5, "touch": {"id": 0, "phase": "Began", "x": 0.3, "y": 0.5}}
{"frame": 6, "touch": {"id": 0, "phase": "Moved", "x": 0.4, "y": 0.5}}
{"frame": 7, "touch": {"id": 0, "phase": "Moved", "x": 0.5, "y": 0.52}}
{"frame": 8, "touch": {"id": 0, "phase": "Ended", "x": 0.5, "y": 0.52}}
{"frame": 10, "touch": {"id": 0, "phase": "Began", "x": 0.8, "y": 0.6}}
{"frame": 11, "touch": {"id": 0, "phase": "Moved", "x": 0.9, "y": 0.6}}
{"frame": 12, "touch": {"id": 0, "phase": "Ended", "x": 0.9, "y": 0.6}}
{"frame": 16, "quit": true}
)");
  engine::GameObject* stageObject = engine::GameObject::Find("GarageStage");
  ASSERT_NE(stageObject, nullptr);
  CarStage* stage = stageObject->GetComponent<CarStage>();
  ASSERT_NE(stage, nullptr);
  float expected = CarStage::startRotation - CarStage::rotationSpeed * 0.2f * PointersController::aspectRatio *
                                                 PointersController::screenSize;
  EXPECT_NEAR(stage->LocalRotation(), expected, 0.05f);
  ASSERT_NE(stage->Model(), nullptr);
  EXPECT_NEAR(stage->Model()->transform().LocalRotation().EulerAngles().y, std::fmod(expected + 360.0f, 360.0f), 0.05f);
  // Four frames after the last change the stage's camera rests; the picture keeps its last drawing.
  EXPECT_FALSE(stage->Drawing());
}

}  // namespace
}  // namespace vk::game

// The ghost component on its own: the choice of the file, the replay's pace and path, the fade, and
// the failures that leave a race without a ghost. A small runtime runs the physics steps.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/platform/file_system.h"
#include "engine/render/material.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "game/car/car.h"
#include "game/car/car_data_folder.h"
#include "game/config/trace_writer.h"
#include "game/garage/car_template.h"
#include "game/garage/skin_library.h"
#include "game/ghost/ghost.h"
#include "tests/game/progression/progression_fixture.h"

namespace vk::game {
namespace {

using Option = Preference::CarGhost;
using engine::Vector3;

// Sample i lies at x = i and z = i * i, so the shown x tells the progress through the run and z checks
// that the curve through the window is the polynomial; the wheel angle is i degrees.
GhostFile Line(int samples, std::string car = "Toreno") {
  GhostFile file;
  file.car.id = std::move(car);
  for (int i = 0; i < samples; ++i) {
    float f = static_cast<float>(i);
    file.route.push_back(GhostData({f, 0.0f, f * f}, engine::Quaternion::Euler(0.0f, 10.0f * f, 0.0f), f));
  }
  return file;
}

class GhostReplay : public testing::ProgressionFixture {
 protected:
  static constexpr const char* kMap = "PassDA";

  void SetUp() override {
    ProgressionFixture::SetUp();
    runtime = std::make_unique<engine::Runtime>();
    engine::Time::SetFixedDeltaTime(0.02f);
    world = std::make_unique<engine::PhysicsWorld>();
    runtime->AddSystem(*world);
    trace = std::make_unique<TraceWriter>(traced);
    TraceWriter::SetCurrent(trace.get());
    Select(0, 0, 0);
    cars = CarInfo::LoadAll(CarDataFolder::CarsFolder());
    if (const char* bin = std::getenv("VK_BINARY_DIR")) SkinLibrary::SetFolder(std::filesystem::path(bin) / "share/vellimorsk/car_models");
    engine::GameObject& object = engine::GameObject::Create("Race");
    ghost = &object.AddComponent<Ghost>();
    ghost->selection = {kMap, MapType::Downhill, false};
    ghost->cars = &cars;
  }

  void TearDown() override {
    runtime->Scenes().DestroyAll();
    world.reset();
    runtime.reset();
    TraceWriter::SetCurrent(nullptr);
    ProgressionFixture::TearDown();
  }

  void WriteBuiltIn(const GhostFile& file) {
    std::filesystem::path path = root / "packed" / (GhostFile::GetFileName(true, kMap) + ".bin");
    engine::FileSystem::CreateFolders(path.parent_path());
    engine::FileSystem::WriteBytesAtomically(path, file.ToBytes());
  }
  void WriteOwn(const GhostFile& file) { Storage::SerializeToFile(GhostFile::GetFileName(false, kMap), file); }
  void WriteOwnBytes(const std::vector<uint8_t>& bytes) { Storage::SaveBinaryFile(GhostFile::GetFileName(false, kMap), bytes); }

  // Starts replay and shows the model at once, then the shown x of every physics step until the end.
  std::vector<float> ReplayXs(int maxSteps = 400) {
    ghost->Play();
    ghost->CreateModel();
    std::vector<float> xs;
    for (int i = 0; i < maxSteps && ghost->IsPlaying(); ++i) {
      runtime->Frame(0.02f);
      xs.push_back(ghost->ShownPosition().x);
    }
    return xs;
  }

  // The race car's skeleton, its body and record readable before the driving model is set up.
  CarTemplate& Skeleton() {
    CarTemplate& skeleton = CarTemplate::Create(cars.front());
    skeleton.car->rigidBody = skeleton.rigidBody;
    skeleton.car->info = cars.front();
    return skeleton;
  }

  std::vector<nlohmann::json> GhostEvents() const {
    std::vector<nlohmann::json> out;
    std::istringstream lines(traced.str());
    for (std::string line; std::getline(lines, line);) {
      auto j = nlohmann::json::parse(line);
      if (j["event"] == "ghost") out.push_back(j);
    }
    return out;
  }

  std::unique_ptr<engine::Runtime> runtime;
  std::unique_ptr<engine::PhysicsWorld> world;
  std::ostringstream traced;
  std::unique_ptr<TraceWriter> trace;
  std::vector<CarInfo> cars;
  Ghost* ghost = nullptr;
};

TEST_F(GhostReplay, EachSegmentShowsItsProgressInTenthsAndTheFirstIsNeverShown) {
  Preference::carGhost = Option::Platinum;
  WriteBuiltIn(Line(8));
  std::vector<float> xs = ReplayXs();
  ASSERT_FALSE(ghost->IsPlaying());
  // The routine's first pass ran inside Play, before the model: segment 1 to 2 is seen from 2/10 on,
  // then every later segment from 1/10 to 10/10, ending on the last sample.
  std::vector<float> expected;
  for (int j = 2; j <= 10; ++j) expected.push_back(1.0f + j / 10.0f);
  for (int s = 2; s < 7; ++s) {
    for (int j = 1; j <= 10; ++j) expected.push_back(static_cast<float>(s) + j / 10.0f);
  }
  ASSERT_EQ(xs.size(), expected.size());
  for (size_t i = 0; i < xs.size(); ++i) EXPECT_NEAR(xs[i], expected[i], 1e-4f) << "step " << i;
  // The Lagrange curve through five samples on a parabola is that parabola.
  EXPECT_NEAR(ghost->ShownPosition().z, 49.0f, 1e-3f);
  // After the end the model stays at the last sample.
  for (int i = 0; i < 5; ++i) runtime->Frame(0.02f);
  EXPECT_NEAR(ghost->ShownPosition().x, 7.0f, 1e-5f);
  std::vector<nlohmann::json> events = GhostEvents();
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["action"], "play");
  EXPECT_EQ(events[1]["action"], "model");
  EXPECT_EQ(events[2]["action"], "stop");
}

TEST_F(GhostReplay, TheCurveInsideASegmentFollowsThePolynomial) {
  Preference::carGhost = Option::Platinum;
  WriteBuiltIn(Line(12));
  ghost->Play();
  ghost->CreateModel();
  for (int i = 0; i < 33; ++i) {
    runtime->Frame(0.02f);
    float x = ghost->ShownPosition().x;
    EXPECT_NEAR(ghost->ShownPosition().z, x * x, 2e-3f) << "step " << i;
  }
}

TEST_F(GhostReplay, TheSilverDownhillGhostAlternatesElevenAndTwelveSteps) {
  Preference::carGhost = Option::Silver;
  WriteBuiltIn(Line(9));
  std::vector<float> xs = ReplayXs();
  // Steps per segment from the shown x: a segment ends where x reaches a whole sample.
  std::vector<int> lengths;
  int run = 1;  // the first pass inside Play belongs to the first segment
  for (float x : xs) {
    ++run;
    if (std::fabs(x - std::round(x)) < 1e-4f) {
      lengths.push_back(run);
      run = 0;
    }
  }
  ASSERT_GE(lengths.size(), 4u);
  EXPECT_EQ(lengths[0], 11);
  EXPECT_EQ(lengths[1], 12);
  EXPECT_EQ(lengths[2], 11);
  EXPECT_EQ(lengths[3], 12);
}

TEST_F(GhostReplay, RotationAndWheelsBlendAcrossTheSegment) {
  Preference::carGhost = Option::Platinum;
  WriteBuiltIn(Line(8));
  ghost->Play();
  ghost->CreateModel();
  for (int i = 0; i < 14; ++i) runtime->Frame(0.02f);  // nine steps of segment 1 to 2, then 5/10 of 2 to 3
  EXPECT_NEAR(ghost->ShownPosition().x, 2.5f, 1e-4f);
  engine::Quaternion r = ghost->GetModel().Object()->transform().Rotation();
  EXPECT_NEAR(r.EulerAngles().y, 25.0f, 0.05f);
}

TEST_F(GhostReplay, TheFadeFollowsTheDistanceToThePlayersCar) {
  // A ghost standing still at the origin, the player's car skeleton placed beside it.
  Preference::carGhost = Option::Platinum;
  GhostFile still = Line(8);
  for (auto& d : still.route) d = GhostData({0.0f, 0.0f, 0.0f}, engine::Quaternion::Identity(), 0.0f);
  WriteBuiltIn(still);
  CarTemplate& skeleton = Skeleton();
  ghost->car = skeleton.car;
  ghost->Play();
  ghost->CreateModel();
  ASSERT_TRUE(ghost->GetModel().IsSet());
  ASSERT_FALSE(ghost->GetModel().Materials().empty());
  const float base = ghost->GetModel().Materials().front()->GetColor().a;  // alpha 0 so far
  EXPECT_EQ(base, 0.0f);
  struct Row {
    float distance;
    float alpha;
  };
  for (Row row : {Row{0.0f, 0.0f}, Row{1.0f, 0.2f}, Row{2.5f, 0.5f}, Row{5.0f, 1.0f}, Row{12.0f, 1.0f}}) {
    skeleton.car->rigidBody->SetPosition({row.distance, 0.0f, 0.0f});
    runtime->Frame(0.02f);
    EXPECT_NEAR(ghost->ShownAlpha(), row.alpha, 1e-3f) << row.distance;
    EXPECT_NEAR(ghost->GetModel().Alpha(), row.alpha, 1e-3f) << row.distance;
  }
  // Opaque for the ghost means the translucent material's own alpha, never a solid car.
  float own = ghost->GetModel().Materials().front()->GetColor().a;
  EXPECT_GT(own, 0.0f);
  EXPECT_LT(own, 1.0f);
}

TEST_F(GhostReplay, RecordingSamplesAtGoThenEveryTenStepsFromStepNine) {
  CarTemplate& skeleton = Skeleton();
  ghost->car = skeleton.car;
  ghost->Record();
  for (int step = 1; step <= 40; ++step) {
    skeleton.car->rigidBody->SetPosition({static_cast<float>(step), 0.0f, 0.0f});
    runtime->Frame(0.02f);
  }
  ghost->StopRecording();
  for (int step = 0; step < 20; ++step) runtime->Frame(0.02f);
  // The body was moved to x = step before each step, so a sample's x names its step.
  std::vector<float> xs;
  for (const GhostData& d : ghost->GetRegister().Samples()) xs.push_back(d.posX);
  EXPECT_EQ(xs, (std::vector<float>{0.0f, 9.0f, 19.0f, 29.0f, 39.0f}));
}

// A save state keeps the recording's length; restoring it cuts the samples taken since, and the run
// then records on from there, so the saved ghost holds no stretch of the abandoned drive.
TEST_F(GhostReplay, ARestoredSaveStateCutsTheRecordingBackToItsLength) {
  CarTemplate& skeleton = Skeleton();
  ghost->car = skeleton.car;
  ghost->Record();
  auto drive = [&](int from, int to) {
    for (int step = from; step <= to; ++step) {
      skeleton.car->rigidBody->SetPosition({static_cast<float>(step), 0.0f, 0.0f});
      runtime->Frame(0.02f);
    }
  };
  drive(1, 20);
  const size_t saved = ghost->GetRegister().Count();
  ASSERT_EQ(saved, 3u);  // steps 0, 9, 19
  drive(21, 50);
  ghost->GetRegister().Reduce(saved);
  drive(51, 60);
  ghost->StopRecording();
  std::vector<float> xs;
  for (const GhostData& d : ghost->GetRegister().Samples()) xs.push_back(d.posX);
  EXPECT_EQ(xs, (std::vector<float>{0.0f, 9.0f, 19.0f, 59.0f}));
  ASSERT_TRUE(ghost->Save());
  GhostFile file = Storage::DeserializeFile<GhostFile>(GhostFile::GetFileName(false, kMap));
  EXPECT_EQ(file.route, ghost->GetRegister().Samples());
}

TEST(GhostRegisterReduce, KeepsTheFirstSamplesUpToTheLimit) {
  struct Case {
    size_t count, limit, left;
  };
  for (Case c : {Case{5, 3, 3}, Case{5, 5, 5}, Case{5, 9, 5}, Case{5, 0, 0}, Case{0, 2, 0}}) {
    Ghost::Register reg;
    for (size_t i = 0; i < c.count; ++i) reg.Add(GhostData({static_cast<float>(i), 0.0f, 0.0f}, {}, 0.0f));
    reg.Reduce(c.limit);
    ASSERT_EQ(reg.Count(), c.left) << c.count << " reduced to " << c.limit;
    for (size_t i = 0; i < reg.Count(); ++i) EXPECT_EQ(reg.Samples()[i].posX, static_cast<float>(i));
  }
}

// --- choosing the file -----------------------------------------------------------------------------

struct ChoiceCase {
  const char* name;
  Option option;
  bool recordInThisMode;
  bool recordInOtherMode;
  bool platinum;
  std::optional<int> ownSamples;  // none: no own file; 0: a damaged one
  bool builtIn;
  const char* expected;  // "own", "built-in" or "none"
};

class GhostChoice : public GhostReplay, public ::testing::WithParamInterface<ChoiceCase> {};

TEST_P(GhostChoice, TheOptionPicksTheFile) {
  const ChoiceCase& c = GetParam();
  Preference::carGhost = c.option;
  if (c.recordInOtherMode) {
    Preference::physics = Preference::Physics::Advanced;
    Progress::CurrentSection().SetRecord(61000);
    Preference::physics = Preference::Physics::Simple;
  }
  if (c.recordInThisMode) Progress::CurrentSection().SetRecord(60000);
  Progress::CurrentSection().medal.SetPlatinum(c.platinum);
  if (c.ownSamples) {
    if (*c.ownSamples == 0) {
      WriteOwnBytes({0x00, 0x01, 0x00, 0x00, 0x00, 0xff});
    } else {
      WriteOwn(Line(*c.ownSamples));
    }
  }
  if (c.builtIn) WriteBuiltIn(Line(40));
  ghost->Play();
  std::string expected = c.expected;
  const Ghost::Status& s = ghost->GetStatus();
  if (expected == "none") {
    EXPECT_FALSE(ghost->IsPlaying());
    EXPECT_FALSE(s.file.has_value());
    ASSERT_EQ(GhostEvents().size(), 1u);
    EXPECT_EQ(GhostEvents()[0]["action"], "none");
  } else {
    EXPECT_TRUE(ghost->IsPlaying());
    ASSERT_TRUE(s.file.has_value());
    EXPECT_EQ(*s.file, GhostFile::GetFileName(expected == "built-in", kMap) + ".bin");
    EXPECT_EQ(s.buildIn, expected == "built-in");
    EXPECT_EQ(GhostEvents().back()["action"], "play");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, GhostChoice,
    ::testing::Values(
        ChoiceCase{"Disabled", Option::Disabled, true, false, true, 40, true, "none"},
        ChoiceCase{"YourWithARecord", Option::Your, true, false, false, 40, true, "own"},
        // The own file is shared by both modes, the record is not.
        ChoiceCase{"YourWithARecordOfTheOtherModeOnly", Option::Your, false, true, false, 40, true, "none"},
        ChoiceCase{"YourWithoutAFile", Option::Your, true, false, false, std::nullopt, true, "none"},
        ChoiceCase{"YourDamaged", Option::Your, true, false, false, 0, true, "none"},
        ChoiceCase{"YourTooShort", Option::Your, true, false, false, 3, true, "none"},
        ChoiceCase{"FastestBeforePlatinum", Option::Fastest, true, false, false, 40, true, "built-in"},
        ChoiceCase{"FastestWithPlatinum", Option::Fastest, true, false, true, 40, true, "own"},
        ChoiceCase{"FastestWithPlatinumAndNoOwnFile", Option::Fastest, true, false, true, std::nullopt, true, "built-in"},
        ChoiceCase{"FastestWithPlatinumAndADamagedFile", Option::Fastest, true, false, true, 0, true, "built-in"},
        ChoiceCase{"FastestWithNothingToShow", Option::Fastest, true, false, true, std::nullopt, false, "none"},
        ChoiceCase{"SilverIgnoresTheOwnFile", Option::Silver, true, false, true, 40, true, "built-in"},
        ChoiceCase{"GoldWithoutABuiltInFile", Option::Gold, true, false, false, 40, false, "none"},
        ChoiceCase{"PlatinumWithoutARecord", Option::Platinum, false, false, false, std::nullopt, true, "built-in"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST_F(GhostReplay, FreeRideNeitherReplaysNorRecords) {
  ghost->selection.freeRide = true;
  Preference::carGhost = Option::Platinum;
  WriteBuiltIn(Line(40));
  CarTemplate& skeleton = Skeleton();
  ghost->car = skeleton.car;
  ghost->Play();
  ghost->Record();
  for (int i = 0; i < 30; ++i) runtime->Frame(0.02f);
  EXPECT_FALSE(ghost->IsPlaying());
  EXPECT_TRUE(ghost->GetRegister().Empty());
  EXPECT_EQ(GhostEvents().at(0)["reason"], "free ride");
}

TEST_F(GhostReplay, AnUnknownCarReplaysWithoutAModel) {
  Preference::carGhost = Option::Platinum;
  WriteBuiltIn(Line(30, "NoSuchCar"));
  ghost->Play();
  ghost->CreateModel();
  EXPECT_FALSE(ghost->GetModel().IsSet());
  EXPECT_FALSE(ghost->GetStatus().shown);
  for (int i = 0; i < 10; ++i) runtime->Frame(0.02f);
  EXPECT_TRUE(ghost->IsPlaying());
  EXPECT_FALSE(ghost->ModelShown());
  EXPECT_EQ(GhostEvents().back()["action"], "none");
}

TEST_F(GhostReplay, ATimeScaleNoFileCouldHoldGivesNoGhost) {
  Preference::carGhost = Option::Platinum;
  GhostFile file = Line(30);
  file.timeScale = std::nanf("");
  WriteBuiltIn(file);
  ghost->Play();
  EXPECT_FALSE(ghost->IsPlaying());
}

TEST_F(GhostReplay, SavingWritesTheWholeRecordingAsTheOwnGhost) {
  CarTemplate& skeleton = Skeleton();
  ghost->car = skeleton.car;
  EXPECT_FALSE(ghost->Save());  // nothing recorded yet
  ghost->Record();
  for (int i = 0; i < 25; ++i) runtime->Frame(0.02f);
  ghost->StopRecording();
  ASSERT_TRUE(ghost->Save());
  GhostFile saved = Storage::DeserializeFile<GhostFile>(GhostFile::GetFileName(false, kMap));
  EXPECT_EQ(saved.route, ghost->GetRegister().Samples());
  EXPECT_EQ(saved.timeScale, 1.0f);
  EXPECT_EQ(saved.car.id, cars.front().id);
}

}  // namespace
}  // namespace vk::game

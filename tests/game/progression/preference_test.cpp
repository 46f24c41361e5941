/*
 * Checks that the player's options survive a restart and fall back to sensible defaults, and that
 * the start and quit steps built on them work on the same store. Options live in static fields:
 * Save writes one to the store, Reset forgets the memory, and Load reads the store back. Calling
 * Reset before Load is thus what imitates a new start, since without it a test could pass on
 * values still in memory.
 */
#include "game/progression/preference.h"

#include <gtest/gtest.h>

#include "game/progression/progression_services.h"
#include "progression_fixture.h"

namespace vk::game {
namespace {

using PreferenceTest = testing::ProgressionFixture;

TEST_F(PreferenceTest, APlayerWhoNeverOpenedTheOptions) {
  // A value other than the default, so that Load has to overwrite it and cannot pass by leaving
  // the field alone.
  Preference::blur = Preference::Blur::Strong;  // whatever was in memory before
  Preference::Load();
  EXPECT_EQ(Preference::blur, Preference::Blur::Disabled);
  EXPECT_EQ(Preference::camera, Preference::Camera::Behind);
  EXPECT_EQ(Preference::carGhost, Preference::CarGhost::Silver);
  EXPECT_EQ(Preference::control, Preference::Control::Arrows);
  EXPECT_FALSE(Preference::fpsLimit);
  // The limit is a switch and not a number: off means 60 frames per second, on means 30.
  EXPECT_EQ(Preference::FPSLimit(), 60);
  EXPECT_EQ(Preference::measureUnit, Preference::MeasureUnit::KM);
  EXPECT_EQ(Preference::music, Preference::Music::Enabled);
  EXPECT_EQ(Preference::physics, Preference::Physics::Simple);
  EXPECT_TRUE(Preference::IsTouchControl());
}

TEST_F(PreferenceTest, TheMeasureUnitOfAFirstStartFollowsTheLanguage) {
  Preference::CreateProfile(true);
  EXPECT_EQ(Preference::measureUnit, Preference::MeasureUnit::Mile);
  Storage::SetStore(std::make_unique<engine::MemoryPreferenceStore>());  // another first start, its own store
  Preference::CreateProfile(false);
  EXPECT_EQ(Preference::measureUnit, Preference::MeasureUnit::KM);
}

// A stored zero must not be taken for a cell that was never set. Disabled for the ghost is such a
// choice, and a never-set cell would give Silver.
TEST_F(PreferenceTest, SavesAreRememberedEvenWhenTheyEqualZero) {
  Preference::Save(Preference::CarGhost::Disabled);
  Preference::Save(Preference::Camera::Bumper);
  // Saved over Bumper, so the zero has to replace a stored value that is not zero.
  Preference::Save(Preference::Camera::Behind);
  Preference::Save(Preference::Control::Keyboard);
  Preference::Save(Preference::Music::Disabled);
  Preference::Save(Preference::Blur::Weak);
  Preference::Save(Preference::Physics::Advanced);
  Preference::Save(Preference::MeasureUnit::Mile);
  Preference::SaveFPSLimit(true);
  Preference::Reset();  // memory forgotten, the store kept: the read-back is under test
  Preference::Load();
  EXPECT_EQ(Preference::carGhost, Preference::CarGhost::Disabled);  // not replaced by Silver
  EXPECT_EQ(Preference::camera, Preference::Camera::Behind);
  EXPECT_EQ(Storage::Get(ByteCell::Camera), 0);
  EXPECT_EQ(Preference::control, Preference::Control::Keyboard);
  EXPECT_FALSE(Preference::IsTouchControl());
  EXPECT_EQ(Preference::music, Preference::Music::Disabled);
  EXPECT_EQ(Preference::blur, Preference::Blur::Weak);
  EXPECT_EQ(Preference::physics, Preference::Physics::Advanced);
  EXPECT_EQ(Preference::measureUnit, Preference::MeasureUnit::Mile);
  EXPECT_EQ(Preference::FPSLimit(), 30);
}

TEST_F(PreferenceTest, ADamagedCellGivesTheDefaultAndStaysAsItIs) {
  // Neither 77 nor 9 is a value these options know. Each falls back to its own default, which for
  // the ghost is Silver.
  Storage::Set(ByteCell::CarGhost, uint8_t{77});
  Storage::Set(ByteCell::Camera, uint8_t{9});
  Preference::Load();
  EXPECT_EQ(Preference::carGhost, Preference::CarGhost::Silver);
  EXPECT_EQ(Preference::camera, Preference::Camera::Behind);
  // Loading does not write the default back, so the damaged value stays in the store.
  EXPECT_EQ(Storage::Get(ByteCell::CarGhost), 77);
  // One message for each damaged cell. The camera comes first although the ghost was stored first,
  // so the order is that of loading.
  ASSERT_EQ(logged.size(), 2u);
  EXPECT_NE(logged[0].find("camera setting 9"), std::string::npos) << logged[0];
}

using ServicesTest = testing::ProgressionFixture;

TEST_F(ServicesTest, AFirstStartCreatesTheProfileAndFolders) {
  ProgressionServices services;
  // A run id that was never stored reads as 0, and reading it does not create a profile.
  EXPECT_EQ(services.ReadRunId(), 0);
  EXPECT_FALSE(services.HasStoredProfile());
  services.CreateProfile();
  EXPECT_TRUE(services.HasStoredProfile());
  EXPECT_TRUE(std::filesystem::is_directory(Storage::DataPath() + "CarGhost/BuildIn"));
  EXPECT_TRUE(std::filesystem::is_directory(Storage::DataPath() + "CarGhost/Your"));
  EXPECT_EQ(Progress::Cars().size(), 2u);
}

TEST_F(ServicesTest, LaterStartsLoadAndQuitBookkeepingStores) {
  int aborted = 0;
  ProgressionServices first([&] { ++aborted; });
  first.CreateProfile();
  Preference::Save(Preference::Physics::Advanced);
  Progress::UpgradeCar("Toreno");
  Progress::SetLeftDailyRewardsCount(2);
  // The count set above is only in memory until this call writes it; the second start depends on
  // that.
  first.StoreDailyRewardsLeft();
  // Version 0 still counts as stored, which the IsSet check after the restart relies on.
  first.WriteAppVersion(0);
  first.AbortAllConnections();
  // Reads 0 on the first run and stores 1, the value the second start finds.
  first.WriteRunId(first.ReadRunId() + 1);
  EXPECT_EQ(aborted, 1);

  // The second start of the process: memory forgotten, the store kept.
  Progress::Reset();
  Preference::Reset();
  // Built without a callback, unlike the first, so it shares nothing with it but the store.
  ProgressionServices second;
  EXPECT_EQ(second.ReadRunId(), 1);
  second.LoadProfile();
  EXPECT_EQ(Preference::physics, Preference::Physics::Advanced);
  EXPECT_EQ(Progress::GetCarUpgrade("Toreno"), 1);
  EXPECT_EQ(Storage::Get(ByteCell::LeftDailyRewards), 2);
  EXPECT_TRUE(Storage::IsSet(ByteCell::AppVersion));
  second.SignInStoredAccount();  // nothing wired: does nothing
}

}  // namespace
}  // namespace vk::game

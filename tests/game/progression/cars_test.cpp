#include <gtest/gtest.h>

#include "engine/platform/file_system.h"
#include "game/persistence/txt_utils.h"
#include "progression_fixture.h"

namespace vk::game {
namespace {

using CarsTest = testing::ProgressionFixture;

TEST_F(CarsTest, AFreshProfileStoresTheTwoStartingCars) {
  Progress::CreateProfile();
  EXPECT_EQ(Storage::Get(StringCell::Cars), "{list [{id upgrade colors [{}]}]}{[{\"Toreno\" 0 []}{\"MRtoo\" 0 []}]}");
  EXPECT_FALSE(Storage::IsSet(IntCell::Cash));
  EXPECT_FALSE(Storage::IsSet(IntCell::Exp));
  Progress::Reset();  // memory forgotten, the store kept: the read-back is under test
  Progress::LoadCars();
  ASSERT_EQ(Progress::Cars().size(), 2u);
  EXPECT_EQ(Progress::Cars()[0], (Progress::Car{"Toreno", 0, {}}));
  EXPECT_EQ(Progress::Cars()[1], (Progress::Car{"MRtoo", 0, {}}));
  EXPECT_TRUE(Progress::HasStoredProfile());
}

// Asking for an unknown car adds it in memory with upgrade -1, but the stored text gains the row
// only once SaveCars runs.
TEST_F(CarsTest, ACarNeverSeenIsAddedAsNotOwned) {
  Progress::CreateProfile();
  EXPECT_EQ(Progress::GetCarUpgrade("Vekta"), -1);
  EXPECT_FALSE(Progress::GetCarSave("Vekta").IsPurchased());
  EXPECT_EQ(Storage::Get(StringCell::Cars).find("Vekta"), std::string::npos);
  Progress::SaveCars();
  EXPECT_NE(Storage::Get(StringCell::Cars).find("{\"Vekta\" -1 []}"), std::string::npos);
}

TEST_F(CarsTest, BuyingTuningAndSellingKeepPlaceAndPaint) {
  Progress::CreateProfile();
  Progress::UpgradeCar("Vekta");  // bought
  Progress::UpgradeCar("Vekta");  // tuned once
  Progress::Car car = Progress::GetCarSave("Vekta");
  EXPECT_EQ(car.upgrade, 1);
  car.colors = {{255, 0, 0, 255}, {1, 2, 3, 4}};
  Progress::SetCarSave("Vekta", car);
  Progress::RemoveCar("Vekta");  // sold
  Progress::UpgradeCar("Toreno");

  Progress::Reset();  // memory forgotten, the store kept: the read-back is under test
  Progress::LoadCars();
  ASSERT_EQ(Progress::Cars().size(), 3u);
  EXPECT_EQ(Progress::Cars()[0].id, "Toreno");  // replacing keeps the position
  EXPECT_EQ(Progress::Cars()[0].upgrade, 1);
  const Progress::Car& sold = Progress::Cars()[2];
  EXPECT_EQ(sold.upgrade, -1);
  EXPECT_EQ(sold.colors, car.colors);  // buying it again shows the old paint
  Progress::UpgradeCar("Vekta");
  EXPECT_EQ(Progress::GetCarSave("Vekta").colors, car.colors);
}

TEST_F(CarsTest, ACopyIsIndependentOfTheTable) {
  Progress::CreateProfile();
  Progress::Car copy = Progress::GetCarSave("Toreno");
  copy.colors.push_back({9, 9, 9, 9});
  copy.upgrade = 3;
  EXPECT_EQ(Progress::GetCarSave("Toreno"), (Progress::Car{"Toreno", 0, {}}));
}

TEST_F(CarsTest, PayingChangesAndStoresCash) {
  Storage::Set(IntCell::Cash, 100);
  Progress::Load();
  Progress::Pay(-500);
  EXPECT_EQ(Progress::Cash(), 600);
  EXPECT_EQ(Storage::Get(IntCell::Cash), 600);
  EXPECT_TRUE(Progress::HasEnough(600));
  EXPECT_FALSE(Progress::HasEnough(601));
  Progress::Pay(700);
  EXPECT_EQ(Progress::Cash(), -100);  // nothing checks cash before paying
  // Pay subtracts its argument: -100 - 2147483647 is -2147483747, which is 99 below INT32_MIN, so
  // the result is held at that limit.
  Progress::Pay(INT32_MAX);
  EXPECT_EQ(Progress::Cash(), INT32_MIN);  // saturates instead of wrapping
}

TEST_F(CarsTest, DuplicateIdsAreReportedAndTheStoredTextKept) {
  const std::string stored =
      "{list [{id upgrade colors [{r g b a }]}]}{[{\"Toreno\" 2 [{1 2 3 4 }]}{\"MRtoo\" 0 []}{\"Toreno\" 0 []}]}";
  Storage::Set(StringCell::Cars, stored);
  Progress::CreateProfile();  // a table in memory that loading must not disturb on failure
  // CreateProfile writes the Cars cell itself, so the damaged text has to be set again before
  // LoadCars reads it.
  Storage::Set(StringCell::Cars, stored);
  try {
    Progress::LoadCars();
    FAIL() << "loaded a table with a duplicate id";
  } catch (const Progress::DamagedData& error) {
    EXPECT_STREQ(error.what(), "the stored car table holds the car \"Toreno\" twice");
  }
  // Toreno still has upgrade 0 from CreateProfile, not 2 from the stored text, which shows that
  // the failed load left the table alone.
  EXPECT_EQ(Progress::Cars().size(), 2u);
  EXPECT_EQ(Progress::Cars()[0].upgrade, 0);

  EXPECT_NO_THROW(Progress::Load());
  ASSERT_EQ(Progress::LoadProblems().size(), 1u);
  EXPECT_NE(Progress::LoadProblems()[0].find("\"Toreno\" twice"), std::string::npos);
  EXPECT_EQ(Storage::Get(StringCell::Cars), stored);
  // The first record of each id is used.
  ASSERT_EQ(Progress::Cars().size(), 2u);
  EXPECT_EQ(Progress::Cars()[0].upgrade, 2);
  // The damaged text was copied before anything could replace it.
  bool kept = false;
  for (const auto& entry : std::filesystem::directory_iterator(Storage::DataPath() + "Backup")) {
    kept = kept || engine::FileSystem::ReadText(entry.path()) == stored;
  }
  EXPECT_TRUE(kept);
}

TEST_F(CarsTest, AnUnreadableCarTextNeverStopsLoading) {
  for (const char* text : {"{list [{id upgrade", "garbage", "{list [{id upgrade colors [{r g b a }]}]}{[{\"A\" 0 [{1 2 3 999 }]}]}"}) {
    Progress::Reset();  // each damaged text is read as a fresh start would read it
    Storage::Set(StringCell::Cars, text);
    EXPECT_NO_THROW(Progress::Load()) << text;
    EXPECT_EQ(Progress::LoadProblems().size(), 1u) << text;
    EXPECT_EQ(Storage::Get(StringCell::Cars), text);
  }
}

}  // namespace
}  // namespace vk::game

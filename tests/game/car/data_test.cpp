// The shipped car records and physics property tree, and how bad ones are refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/car/car_data_folder.h"
#include "game/car/car_info.h"
#include "game/car/car_physics_property.h"
#include "game/persistence/json_object.h"

namespace vk::game {
namespace {

TEST(CarRecordsTest, SevenCarsWithBothStartingCarsAndATurbo) {
  std::vector<CarInfo> cars = CarInfo::LoadAll(CarDataFolder::CarsFolder());
  ASSERT_EQ(cars.size(), 7u);
  auto find = [&](const std::string& id) {
    auto it = std::find_if(cars.begin(), cars.end(), [&](const CarInfo& c) { return c.id == id; });
    // Points into the vector, so it holds as long as the list isn't changed. An unknown id gives
    // null, which is why the two cars are asserted before their fields are read.
    return it == cars.end() ? nullptr : &*it;
  };
  ASSERT_NE(find("Toreno"), nullptr);
  ASSERT_NE(find("MRtoo"), nullptr);
  EXPECT_EQ(find("Toreno")->mapType, MapType::Downhill);
  EXPECT_EQ(find("MRtoo")->mapType, MapType::Hillclimb);
  EXPECT_TRUE(std::any_of(cars.begin(), cars.end(), [](const CarInfo& c) { return c.motor == MotorType::Turbo; }));
  for (const CarInfo& c : cars) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(c.upgrades.size(), 4u);
    // Each upgrade level is at least as quick as the one before.
    for (size_t i = 1; i < c.upgrades.size(); ++i) {
      // Equal values pass: a level may improve one figure and leave the other as it was.
      EXPECT_GE(c.upgrades[i].stats.maxSpeed, c.upgrades[i - 1].stats.maxSpeed);
      EXPECT_GE(c.upgrades[i].stats.acceleration, c.upgrades[i - 1].stats.acceleration);
    }
  }
}

TEST(CarRecordsTest, NoOwnedUpgradeDrivesWithLevelZero) {
  CarInfo toreno = CarInfo::Find(CarDataFolder::CarsFolder(), "Toreno");
  // An index of -1 stands for no upgrade owned and must fall back to level 0 instead of indexing
  // the list.
  EXPECT_EQ(toreno.CurrentStats(-1).maxSpeed, toreno.upgrades[0].stats.maxSpeed);
  EXPECT_EQ(toreno.CurrentStats(2).maxSpeed, toreno.upgrades[2].stats.maxSpeed);
  EXPECT_THROW(CarInfo::Find(CarDataFolder::CarsFolder(), "Nope"), CarInfoError);
}

TEST(CarRecordsTest, BrokenRecordNamesItsField) {
  nlohmann::json good = nlohmann::json::parse(std::ifstream(CarDataFolder::CarsFolder() / "Toreno.json"));
  // The untouched record has to be accepted first; otherwise a refusal below could come from
  // something other than the field under test.
  ASSERT_NO_THROW(CarInfo::FromJson(good));
  struct Case {
    const char* pointer;
    nlohmann::json value;  // null removes the field
    const char* named;
  };
  const Case cases[] = {
      {"/wheelbase", nullptr, "\"wheelbase\""},
      {"/wheelbase", -1.0, "\"wheelbase\" must be above 0"},
      {"/motor", "Diesel", "\"motor\" has the unknown value \"Diesel\""},
      {"/upgrades/2/stats/brake", "hard", "\"upgrades[2].stats.brake\" must be a number"},
      {"/upgrades/1/price", 4294967296u, "\"upgrades[1].price\" is out of range"},  // wrapped to 0 before
      {"/sound/gears/1", nullptr, "\"sound.gears\" needs at least three"},
      {"/wheelsRotation/max", nullptr, "\"wheelsRotation.max\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    // Each case starts from a fresh copy, so a record carries one fault at a time and the message
    // can be tied to it.
    nlohmann::json bad = good;
    nlohmann::json::json_pointer p(c.pointer);
    if (c.value.is_null()) {
      nlohmann::json& parent = bad[p.parent_pointer()];
      if (parent.is_array()) {
        // An array is erased by index, so the last part of the pointer is turned into a number.
        // The later elements move up, which leaves the gear list one short instead of holding a
        // null.
        parent.erase(std::stoul(p.back()));
      } else {
        parent.erase(p.back());
      }
    } else {
      bad[p] = c.value;
    }
    try {
      CarInfo::FromJson(bad);
      // Records the failure without leaving the loop, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const CarInfoError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(WheelsRotationTest, CopiesCapPhasesAtTheMax) {
  // The first number is the maximum and the other three are the phases. Doubling gives 48, 24 and
  // 12, and the 48 is cut to 45.
  CarInfo::WheelsRotation r{45, 24, 12, 6};
  CarInfo::WheelsRotation wide = r.GetCopy(2.0f);
  EXPECT_FLOAT_EQ(wide.firstPhase, 45.0f);
  EXPECT_FLOAT_EQ(wide.secondPhase, 24.0f);
  EXPECT_FLOAT_EQ(wide.thirdPhase, 12.0f);
  // Every phase of this copy sits at the maximum, so even the last one, 6 in the original, reads
  // 45.
  EXPECT_FLOAT_EQ(r.GetMax()[3], 45.0f);
  // Index 0 is the maximum, so index 2 is the second phase. It still reads 12, which shows that
  // the copies left the original alone. The valid indexes end at 3.
  EXPECT_FLOAT_EQ(r[2], 12.0f);
  EXPECT_THROW(r[4], std::out_of_range);
}

TEST(PropertyTest, ShippedTreeReadsWithPerStepUnits) {
  std::string text = CarDataFolder::ReadResource("CarPhysics");
  CarPhysicsProperty p = CarPhysicsProperty::FromResourceText(text);
  // The same text is read a second time without the conversion, so the expected values follow the
  // shipped file and new tuning doesn't break the test.
  JsonObject car = JsonObject(text).GetObject("car");
  // The file gives amounts per second and physics runs 50 steps a second, so the value is divided
  // by 50; the factor 0.02 further down is the same conversion.
  EXPECT_FLOAT_EQ(p.airResistance, car.GetFloat("airResistance") / 50.0f);
  EXPECT_FLOAT_EQ(p.landSlopeBoost, car.GetFloat("landSlopeBoost") / 50.0f);
  JsonObject oversteer = car.GetObject("drift").GetObject("advanced").GetObject("oversteer");
  // The file holds the border relative to the start, and the loaded value is their sum.
  EXPECT_FLOAT_EQ(p.drift.advanced.oversteer.multiplierBorder,
                  oversteer.GetFloat("multiplierBorder") + oversteer.GetFloat("multiplierStart"));
  EXPECT_FLOAT_EQ(p.drift.advanced.oversteer.rotationSpeedIncreaser.difference,
                  oversteer.GetObject("rotationSpeedIncreaser").GetFloat("difference") * 0.02f);
  EXPECT_FALSE(p.drift.simple.losingGrip.sidePower.steps.empty());
  EXPECT_GT(p.drift.simple.losingGrip.maxedOutCounterTimeRequiredToCancelDrift, 0.0f);
}

TEST(PropertyTest, PerSecondValuesBecomePerStep) {
  std::string text = CarDataFolder::ReadResource("CarPhysics");
  nlohmann::json j = nlohmann::json::parse(text);
  // Fixed inputs give results that can be checked by hand, whatever the shipped numbers are: 5 /
  // 50 = 0.1 and 100 / 50 = 2.
  j["car"]["airResistance"] = 5;
  j["car"]["drift"]["advanced"]["intermediateStage"]["directionAngleSpeed"] = 100;
  CarPhysicsProperty p = CarPhysicsProperty::FromResourceText(j.dump(2));
  EXPECT_FLOAT_EQ(p.airResistance, 0.1f);  // 5 km/h per second
  EXPECT_FLOAT_EQ(p.drift.advanced.intermediateStage.directionAngleSpeed, 2.0f);  // degrees per step
}

TEST(PropertyTest, MissingOrBrokenKeyNamesItsPath) {
  std::string text = CarDataFolder::ReadResource("CarPhysics");
  struct Case {
    nlohmann::json::json_pointer at;
    bool remove;
    const char* path;
  };
  const Case cases[] = {
      {nlohmann::json::json_pointer("/car/drift/advanced/oversteer/exitTime"), true, "car.drift.advanced.oversteer.exitTime"},
      {nlohmann::json::json_pointer("/car/ride"), true, "car.ride"},
      {nlohmann::json::json_pointer("/car/drift/simple/losingGrip/maxedOutCounterTimeRequiredToCancelDrift"), true,
       "car.drift.simple.losingGrip.maxedOutCounterTimeRequiredToCancelDrift"},
      {nlohmann::json::json_pointer("/car/speedScale"), false, "car.speedScale"},
      {nlohmann::json::json_pointer("/car/drift/advanced/losingGrip/assistance"), false, "car.drift.advanced.losingGrip.assistance"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    nlohmann::json j = nlohmann::json::parse(text);
    if (c.remove) {
      // The parents in these cases are all records, so erasing by key is enough. Taking out "ride"
      // removes a whole branch, and the error must then name the branch.
      j[c.at.parent_pointer()].erase(c.at.back());
    } else {
      j[c.at] = "fast";  // not a number, not a record
    }
    try {
      CarPhysicsProperty::FromResourceText(j.dump());
      ADD_FAILURE() << "accepted";
    } catch (const CarPhysicsPropertyError& e) {
      // The full dotted path is looked for, because a bare key such as "losingGrip" occurs in more
      // than one branch.
      EXPECT_NE(std::string(e.what()).find(c.path), std::string::npos) << e.what();
    }
  }
  // Valid JSON without the top record must be refused with the same error type, not read as a tree
  // of defaults.
  EXPECT_THROW(CarPhysicsProperty::FromResourceText(R"({"bike": {}})"), CarPhysicsPropertyError);
}

TEST(DataFolderTest, MissingResourceIsAClearError) {
  try {
    CarDataFolder::ReadResource("NoSuchResource");
    // Without this line the test would pass when nothing is thrown.
    FAIL();
  } catch (const CarDataError& e) {
    EXPECT_NE(std::string(e.what()).find("NoSuchResource"), std::string::npos);
  }
}

}  // namespace
}  // namespace vk::game

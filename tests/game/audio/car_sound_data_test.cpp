// The sound fields of the shipped car records and the errors for damaged ones.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "game/car/car_data_folder.h"
#include "game/car/car_info.h"

namespace vk::game {
namespace {

// Holds the loaded car records to relations between their pitch ramps, then damages one sound
// field at a time and matches the loader's error. Both tests read CarDataFolder::CarsFolder(), so
// that folder must be in place. A ramp is a pair of pitches, x to y. Clip names go into a set,
// whose size equals the car count only when no two cars share one.
TEST(CarSoundData, EveryCarHasItsOwnEngineAndACoastingRampThatStartsAboveItsGears) {
  std::vector<CarInfo> cars = CarInfo::LoadAll(CarDataFolder::CarsFolder());
  ASSERT_EQ(cars.size(), 7u);
  std::set<std::string> clips;
  for (const CarInfo& car : cars) {
    SCOPED_TRACE(car.id);
    clips.insert(car.sound.clip);
    float highest = 0.0f;
    for (const engine::Vector2& ramp : car.sound.gears) {
      EXPECT_LT(ramp.x, ramp.y) << "a gear's pitch rises";
      highest = std::max(highest, ramp.y);
    }
    // Coasting starts where the pitch is heard only when that pitch lies on its ramp.
    EXPECT_GE(car.sound.slow.x, highest);
    EXPECT_LE(car.sound.slow.y, car.sound.idle.front().x + 0.05f) << "coasting ends near idle";
    // Index 2 relies on the loader refusing a record with fewer than three gear ramps.
    EXPECT_GT(car.sound.vmax.front().x, car.sound.gears[2].x);
  }
  EXPECT_EQ(clips.size(), cars.size());
}

TEST(CarSoundData, DamagedSoundFieldsAreNamed) {
  nlohmann::json good = nlohmann::json::parse(R"({"clip": "engine_x", "idle": [[0.3, 0.32]], "vmax": [[1.8, 1.9]],
      "gears": [[0.5, 1.5], [0.8, 1.6], [1.0, 1.7]], "slow": [1.8, 0.3]})");
  struct Row {
    const char* field;
    nlohmann::json value;
    const char* message;
  } rows[] = {
      {"gears", nlohmann::json::parse("[[0.5, 1.5], [0.8, 1.6]]"), "field \"sound.gears\" needs at least three pitch ramps"},
      {"idle", nlohmann::json::array(), "field \"sound.idle\" needs at least one pitch ramp"},
      {"vmax", nlohmann::json::parse("[[0, 1.9]]"), "field \"sound.vmax\" needs pitches above 0"},
      {"slow", nlohmann::json::parse("[0.3, 1.8]"), "field \"sound.slow\" must fall"},
      {"slow", nlohmann::json::parse("[1.8]"), "field \"sound.slow\" must be a pair of numbers"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.field);
    std::ifstream in(CarDataFolder::CarsFolder() / "Toreno.json");
    nlohmann::json car = nlohmann::json::parse(in);
    car["sound"] = good;
    // Shows that the undamaged block loads, so the error below comes from the one replaced field.
    // The record is parsed afresh for each row, so no damage carries over.
    ASSERT_NO_THROW(CarInfo::FromJson(car));
    car["sound"][row.field] = row.value;
    try {
      CarInfo::FromJson(car);
      ADD_FAILURE() << "accepted";
    } catch (const CarInfoError& error) {
      // Looks for the row's text anywhere in the message, so other words may stand around it.
      EXPECT_NE(std::string(error.what()).find(row.message), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace vk::game

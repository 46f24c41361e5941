// The map and land records: the shipped set, damaged records, and the race selection built on them.

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/stock.h"
#include "tests/game/config/wired_app.h"

namespace vk::game {
namespace {

// Map records are loaded from two places: the data folder under VK_SOURCE_DIR, which must be set
// in the environment, and a small temporary copy that gets spoiled one file at a time. The damaged
// copy is judged by the message of the MapDataError it raises. The selection tests keep the
// shipped records in a Stock of their own, point Library::stock at it, then set the static map,
// mapType and mapSection of Info and check what Info derives from them.
std::filesystem::path SourceData() { return std::filesystem::path(std::getenv("VK_SOURCE_DIR")) / "data"; }

TEST(MapData, ShipsTwentyOneMapsInSevenLandsWithDistinctIds) {
  auto maps = Stock::LoadMaps(SourceData());
  ASSERT_EQ(maps.size(), Stock::mapCount);
  std::set<int32_t> ids;
  std::map<std::string, int> perLand;
  std::set<std::string> nightLands;
  for (const auto& m : maps) {
    ids.insert(m.uniqueId);
    ++perLand[m.landInfo.id];
    // A set counts lands, not maps: three night maps of one land add a single entry, so the check
    // below needs two different night lands.
    if (m.landInfo.night) nightLands.insert(m.landInfo.id);
    ASSERT_EQ(m.previews.size(), 4u);
  }
  // The set drops repeats, so one shared uniqueId would leave it smaller than the list.
  EXPECT_EQ(ids.size(), maps.size());
  EXPECT_EQ(perLand.size(), 7u);
  for (const auto& [land, count] : perLand) EXPECT_EQ(count, 3) << land;
  EXPECT_GE(nightLands.size(), 2u);
}

// Holds the smallest folder that loads: two maps on one shipped land. A test overwrites one file,
// then loads.
class DamagedRecord : public ::testing::Test {
 protected:
  // Also called by hand between cases, so it deletes the old folder before writing the intact
  // files again.
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("vk_map_data_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "maps");
    std::filesystem::create_directories(folder_ / "lands");
    std::filesystem::copy_file(SourceData() / "lands" / "alpine.json", folder_ / "lands" / "alpine.json");
    Write("maps/index.json", R"({"order": ["One", "Two"]})");
    Write("maps/One.json", R"({"uniqueId": 5, "name": "One", "land": "alpine"})");
    Write("maps/Two.json", R"({"uniqueId": 6, "name": "Two", "land": "alpine"})");
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next load; an existing file is replaced whole.
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }
  // Catches MapDataError alone; another exception type escapes and fails the test.
  std::string Error() {
    try {
      Stock::LoadMaps(folder_);
    } catch (const MapDataError& e) {
      return e.what();
    }
    return "";
  }
  std::filesystem::path folder_;
};

TEST_F(DamagedRecord, EachFaultIsNamed) {
  struct Case {
    const char* file;
    const char* text;
    const char* expected;
  };
  // The text in `expected` need only occur somewhere in the message. The last row's 4294967336 is
  // 2^32 + 40: cut to 32 bits it would pass as a plausible 40, so it must be refused.
  const Case cases[] = {
      {"maps/Two.json", R"({"uniqueId": 5, "name": "Two", "land": "alpine"})", "used twice"},
      {"maps/Two.json", R"({"name": "Two", "land": "alpine"})", "\"uniqueId\""},
      {"maps/Two.json", R"({"uniqueId": 6, "name": "Two", "land": "nowhere"})", "nowhere.json"},
      {"maps/Two.json", R"({"uniqueId": 6, "name": "Two", "land": "alpine", "medals": {"downhill": {"B": [1, 2]}}})",
       "medals.downhill.B"},
      {"maps/Two.json", R"({"uniqueId": 6, "name": "Two", "land": "alpine", "medals": {"hillclimb": {"A": [1, 2, 3, -4]}}})",
       "medals.hillclimb.A"},
      // Before, numbers past 32 bits wrapped: uniqueId 6 and a medal time of 1 ms.
      {"maps/Two.json", R"({"uniqueId": 4294967302, "name": "Two", "land": "alpine"})", "\"uniqueId\" is out of range"},
      {"maps/Two.json",
       R"({"uniqueId": 6, "name": "Two", "land": "alpine", "medals": {"hillclimb": {"A": [1, 2, 3, 4294967297]}}})",
       "medals.hillclimb.A"},
      {"maps/Two.json", R"({"uniqueId": 6, "name": "Two", )", "not valid JSON"},
      {"maps/index.json", R"({"list": []})", "\"order\""},
      {"lands/alpine.json", R"({"name": "A", "night": false, "fog": {"color": [0, 0, 0, 1], "distance": [80, 60]}})",
       "fog.distance"},
      {"lands/alpine.json", R"({"name": "A", "night": false, "fog": {"color": [0, 2, 0, 1], "distance": [0, 60]}})",
       "fog.color"},
      {"lands/alpine.json", R"({"name": "A", "night": false, "fog": {"color": [0, 0, 0, 1], "distance": [0, 1e300]}})",
       "fog.distance"},
      {"lands/alpine.json", R"({"name": "A", "night": false, "fog": {"color": [0, 0, 0, 1], "distance": [0, 4294967336]}})",
       "fog.distance"},
  };
  for (const Case& c : cases) {
    // Without this, damage would pile up: the broken index.json would still be there for the
    // alpine.json rows, which would then report "order" instead of the fog field.
    SetUp();
    Write(c.file, c.text);
    EXPECT_NE(Error().find(c.expected), std::string::npos) << c.file << " " << c.text << " -> " << Error();
  }
}

TEST_F(DamagedRecord, MedalTimesAreReadPerDirectionAndSection) {
  Write("maps/Two.json",
        R"({"uniqueId": 6, "name": "Two", "land": "alpine", "medals": {"hillclimb": {"F": [90000, 80000, 70000, 65000]}}})");
  auto maps = Stock::LoadMaps(folder_);
  // F fills the full route, and index 3 is the fourth number given. The direction without medals
  // keeps 0.
  EXPECT_EQ(maps[1].uphill.fullRoute.times[3], 65000);
  EXPECT_EQ(maps[1].downhill.fullRoute.times[3], 0);
  EXPECT_EQ(&maps[1].GetType(1), &maps[1].uphill);
  // Numbers outside the known range fall back, 7 to uphill and section 9 to the full route.
  // Comparing addresses shows the record itself is returned, not a copy.
  EXPECT_EQ(&maps[1].GetType(7), &maps[1].uphill);
  EXPECT_EQ(&maps[1].uphill.GetSectionById(9), &maps[1].uphill.fullRoute);
}

class Selection : public testing::WiredApp {
 protected:
  void SetUp() override {
    WiredApp::SetUp();
    stock_.maps = Stock::LoadMaps(SourceData());
    // Only the address is stored, so the records last no longer than the fixture.
    Library::stock = &stock_;
  }
  Stock stock_;
};

TEST_F(Selection, NextMapWalksSectionsInDrivingOrder) {
  struct Case {
    MapType type;
    int map, section;
    int nextMap, nextSection;
  };
  // Downhill runs 0, 1, 2, 3 and Hillclimb 2, 1, 0, 3, then the next map's first section:
  // Hillclimb 4/3 leads to 5/2. After the last map, index 20, the selection stays put.
  const Case cases[] = {
      {MapType::Downhill, 0, 0, 0, 1}, {MapType::Downhill, 0, 2, 0, 3}, {MapType::Downhill, 4, 3, 5, 0},
      {MapType::Hillclimb, 0, 2, 0, 1}, {MapType::Hillclimb, 0, 0, 0, 3}, {MapType::Hillclimb, 4, 3, 5, 2},
      {MapType::Downhill, 20, 3, 20, 3}, {MapType::Hillclimb, 20, 3, 20, 3},
  };
  for (const Case& c : cases) {
    Info::mapType = c.type;
    Info::map = c.map;
    Info::mapSection = c.section;
    // Asked before GetNextMap, which overwrites the selection this answer depends on.
    EXPECT_EQ(Info::IsNextMapExists(), !(c.map == 20 && c.section == 3));
    Info::GetNextMap();
    EXPECT_EQ(Info::map, c.nextMap);
    EXPECT_EQ(Info::mapSection, c.nextSection);
  }
}

TEST_F(Selection, NamesAndIdsFollowTheSelectedSection) {
  Info::map = 6;
  Info::mapType = MapType::Hillclimb;
  Info::mapSection = 3;
  const MapInfo& m = stock_.maps[6];
  EXPECT_EQ(Info::MapName(), m.assetName + "UF");
  // A uniqueId of 10 would give 80 + 4 + 3 + 1 = 88. This id follows the record's own number,
  // while the scene id below follows the list position: 24 + 3 + 2 = 29.
  EXPECT_EQ(Info::MapId(), m.uniqueId * 8 + 4 + 3 + 1);
  EXPECT_EQ(Info::MapSceneId(), 6 * 4 + 3 + 2);
  EXPECT_EQ(&Info::Section(), &m.uphill.fullRoute);
  Info::mapType = MapType::Downhill;
  Info::mapSection = 1;
  EXPECT_EQ(Info::MapName(), m.assetName + "DB");
  EXPECT_EQ(Info::IsNight(), m.landInfo.night);
}

using SelectionWithoutStock = testing::WiredApp;

// This fixture loads no records, so asking for a name must throw.
TEST_F(SelectionWithoutStock, DerivedValuesNeedTheRecords) {
  EXPECT_THROW(Info::MapName(), std::logic_error);
}

}  // namespace
}  // namespace vk::game

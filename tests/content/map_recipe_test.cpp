// A map record's own look: it replaces its land's snow line, woods and rocks, and a wrong field is
// refused with its name.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "content/maps/map_recipe.h"

namespace vk::content {
namespace {

namespace fs = std::filesystem;

// Gives each test a small data folder of its own, with the real alpine land, an index naming one
// map and a record that Load writes anew on every call. The tests pass different "look" texts to
// Load and check the recipe or the error that comes back.
class MapRecipeLook : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folder.
    folder_ = fs::temp_directory_path() / ("vk_recipe_" + std::to_string(::getpid()));
    fs::create_directories(folder_ / "maps");
    fs::create_directories(folder_ / "lands");
    const fs::path data = fs::path(std::getenv("VK_SOURCE_DIR")) / "data";
    fs::copy_file(data / "lands" / "alpine.json", folder_ / "lands" / "alpine.json");
    std::ofstream(folder_ / "maps" / "index.json") << R"({"order": ["Test"]})";
  }
  void TearDown() override { fs::remove_all(folder_); }

  MapRecipe Load(const std::string& look) {
    std::ofstream(folder_ / "maps" / "Test.json", std::ios::trunc)
        << R"({"uniqueId": 1, "name": "Test", "land": "alpine", "seed": 5, "road": {"climb": 300, "hairpins": 3,
              "twist": 1, "widthMin": 6, "widthMax": 8, "camber": 5})"
        << (look.empty() ? "" : ", \"look\": " + look) << "}";
    return MapRecipe::Load(folder_, "Test");
  }

  fs::path folder_;
};

TEST_F(MapRecipeLook, AMapsOwnLookReplacesItsLandsAndTheRestStays) {
  // An empty text leaves the "look" key out of the record, so this recipe shows the land's own
  // values to compare with.
  const MapRecipe land = Load("");
  const MapRecipe own = Load(R"({"snowLine": 1.3, "treeDensity": 0.7})");
  EXPECT_FLOAT_EQ(own.land.snowLine, 1.3f);
  EXPECT_FLOAT_EQ(own.land.treeDensity, 0.7f);
  EXPECT_FLOAT_EQ(own.land.rockDensity, land.land.rockDensity);
  // If the land's snow line were 1.3 already, the first check would prove nothing.
  EXPECT_NE(land.land.snowLine, 1.3f);
}

TEST_F(MapRecipeLook, AWrongLookIsRefusedNamingItsField) {
  const struct {
    const char* look;
    const char* says;
  } cases[] = {
      {R"({"snow": 1})", "\"snow\""},
      {R"({"treeDensity": 2})", "treeDensity"},
      {R"({"rockDensity": "many"})", "rockDensity"},
      {"[1]", "\"look\" must be an object"},
  };
  for (const auto& c : cases) {
    try {
      Load(c.look);
      ADD_FAILURE() << c.look << " was taken";
    } catch (const game::MapDataError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.look << ": " << e.what();
    }
  }
}

}  // namespace
}  // namespace vk::content

// The generated car models: every shape file builds, the wheels sit where the driving model puts them,
// faces wind the way their normals point, the materials come in their fixed order with a translucent
// variant each, the seven cars differ in shape, and damaged shape files are refused by name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "content/cars/car_builder.h"
#include "content/cars/car_models.h"
#include "content/cars/car_shape.h"

namespace vk::content {
namespace {

using engine::Vector3;

// Checks the car generator against the shape files in the data folder, which is VK_DATA_DIR or
// else "data" under the working directory. The fixture loads the shapes once for the whole suite,
// and its tests share that list and only read it. Most tests build car assets in memory, then
// measure the boxes, triangles and materials of their parts. One test writes a car's files to a
// temporary folder, and the last leaves the fixture alone and damages a small shape text instead.
std::filesystem::path DataFolder() {
  const char* dir = std::getenv("VK_DATA_DIR");
  return dir != nullptr ? dir : "data";
}

// Starts inside out, so the first Add sets both corners. A box nothing was added to has a Size of
// about -2e9 on each axis.
struct Box {
  Vector3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  void Add(Vector3 p) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
  Vector3 Size() const { return hi - lo; }
};

// Positions are stored relative to the part's translation; adding it gives a box in the car's own
// space, where the ground is y = 0.
Box PartBox(const CarPart& part) {
  Box b;
  for (const Vector3& p : part.positions) b.Add(p + part.translation);
  return b;
}

class CarModelsTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { shapes = CarShape::LoadAll(DataFolder()); }
  static std::vector<CarShape> shapes;
  // Looks the car up by its exact name. An unknown name throws, which fails the calling test, and
  // the reference stays good as long as the shared list isn't reloaded.
  const CarShape& Shape(const std::string& car) {
    for (const CarShape& s : shapes) {
      if (s.car == car) return s;
    }
    throw std::runtime_error("no shape for " + car);
  }
};
std::vector<CarShape> CarModelsTest::shapes;

TEST_F(CarModelsTest, EveryCarRecordHasAShapeWhoseFirstSkinIsTheRecordsModel) {
  nlohmann::json index = nlohmann::json::parse(std::ifstream(DataFolder() / "cars" / "index.json"));
  std::set<std::string> cars;
  for (const CarShape& s : shapes) cars.insert(s.car);
  for (const std::string& id : index["order"].get<std::vector<std::string>>()) {
    SCOPED_TRACE(id);
    // Must hold before Shape(id) is called below, which would throw for a missing car.
    ASSERT_EQ(cars.count(id), 1u);
    nlohmann::json record = nlohmann::json::parse(std::ifstream(DataFolder() / "cars" / (id + ".json")));
    EXPECT_EQ(Shape(id).skins[0].name, record["skins"][0]["model"].get<std::string>());
    EXPECT_LE(Shape(id).skins.size(), CarShape::maxSkins);
  }
  // The loop goes from records to shapes; this count also notices a surplus shape, or two shapes
  // for one car, which the set above would merge.
  EXPECT_EQ(shapes.size(), 7u);
}

TEST_F(CarModelsTest, WheelsSitOnTheGroundAtTheRecordsWheelbase) {
  for (const CarShape& s : shapes) {
    SCOPED_TRACE(s.car);
    CarAsset a = CarBuilder::Build(s, 0);
    const CarPart* body = a.FindPart("Body");
    ASSERT_NE(body, nullptr);
    // The car's origin lies midway between the axles with +z forward: a wheelbase of 2.4 puts the
    // body's origin at z = -1.2.
    EXPECT_FLOAT_EQ(body->translation.z, -s.wheelbase * 0.5f);  // the rear axle
    for (int i = 0; i < 4; ++i) {
      const CarPart* w = a.FindPart("Wheel" + std::to_string(i));
      ASSERT_NE(w, nullptr);
      EXPECT_FLOAT_EQ(w->translation.y, s.wheelRadius);
      // Wheels 0 and 1 are in front, 2 and 3 behind; even numbers take negative x. With wheelbase
      // 2.4 and track 1.5, Wheel0 is at x = -0.75, z = 1.2 and Wheel3 at x = 0.75, z = -1.2.
      EXPECT_FLOAT_EQ(w->translation.z, i < 2 ? s.wheelbase * 0.5f : -s.wheelbase * 0.5f);
      EXPECT_FLOAT_EQ(w->translation.x, (i % 2 == 0 ? -0.5f : 0.5f) * s.track);
      Box b = PartBox(*w);
      EXPECT_NEAR(b.lo.y, 0.0f, 0.01f);  // the tyre touches the ground
      EXPECT_NEAR(b.Size().z, 2.0f * s.wheelRadius, 0.01f);
    }
    // The body clears the ground and reaches past both axles.
    Box b = PartBox(*body);
    EXPECT_GT(b.lo.y, 0.0f);
    // Past the tyre's edge, not just the axle: wheelbase 2.4 and radius 0.3 ask for more than 1.5.
    EXPECT_GT(b.hi.z, s.wheelbase * 0.5f + s.wheelRadius);
    EXPECT_LT(b.lo.z, -s.wheelbase * 0.5f - s.wheelRadius);
  }
}

TEST_F(CarModelsTest, EveryFaceWindsTheWayItsNormalPoints) {
  for (const CarShape& s : shapes) {
    CarAsset a = CarBuilder::Build(s, 0);
    for (const CarPart& part : a.parts) {
      SCOPED_TRACE(s.car + " " + part.name);
      // The position indices below are used for the normals too, so the two lists must match in
      // length.
      ASSERT_EQ(part.normals.size(), part.positions.size());
      size_t wrong = 0;
      for (const auto& prim : part.primitives) {
        ASSERT_EQ(prim.indices.size() % 3, 0u);
        for (size_t t = 0; t < prim.indices.size(); t += 3) {
          Vector3 p0 = part.positions[prim.indices[t]], p1 = part.positions[prim.indices[t + 1]],
                  p2 = part.positions[prim.indices[t + 2]];
          Vector3 n = Vector3::Cross(p1 - p0, p2 - p0);
          // The first corner's normal stands for the whole face. A triangle without area has a
          // zero cross product and counts as wrong as well.
          if (Vector3::Dot(n, part.normals[prim.indices[t]]) <= 0.0f) ++wrong;
        }
      }
      EXPECT_EQ(wrong, 0u);
    }
  }
}

TEST_F(CarModelsTest, LowerBodyFacesPointOutOfTheCar) {
  // The flanks of the painted shell face away from the centre line.
  for (const CarShape& s : shapes) {
    SCOPED_TRACE(s.car);
    CarAsset a = CarBuilder::Build(s, 0);
    const CarPart& body = *a.FindPart("Body");
    int flanks = 0;
    for (const auto& prim : body.primitives) {
      if (prim.material != "Paint0") continue;
      for (size_t t = 0; t < prim.indices.size(); t += 3) {
        Vector3 n = body.normals[prim.indices[t]];
        // Body positions start from the rear axle, so the body's translation is added before the
        // shape is asked for its half width at that z.
        Vector3 p = body.positions[prim.indices[t]];
        // Faces on the shell's flank (the pick-up's bed walls also face inward).
        float flank = s.At(p.z + body.translation.z).halfWidth;
        // Takes faces that look mostly sideways and lie within 2 cm of the shell's half width: at
        // 0.8, only |x| above 0.78 counts.
        if (std::fabs(n.x) > 0.9f && std::fabs(p.x) > flank - 0.02f) {
          // Normal and position share a sign when the face looks outward, on the left (both
          // negative) as on the right.
          EXPECT_GT(n.x * p.x, 0.0f);
          ++flanks;
        }
      }
    }
    // Without a count, a filter that matched no face would let the test pass.
    EXPECT_GT(flanks, 4);
  }
}

TEST_F(CarModelsTest, MaterialsInTheirFixedOrderWithAGhostVariantEach) {
  for (const CarShape& s : shapes) {
    SCOPED_TRACE(s.car);
    for (size_t skin = 0; skin < s.skins.size(); ++skin) {
      CarAsset a = CarBuilder::Build(s, skin);
      ASSERT_GE(a.materials.size(), 3u);
      EXPECT_EQ(a.materials[0].name, "Paint0");
      EXPECT_EQ(a.materials[1].name, "Paint1");
      EXPECT_EQ(a.materials[2].name, "Paint2");
      EXPECT_FLOAT_EQ(a.materials[0].color[0], s.skins[skin].paint[0][0]);
      std::set<std::string> used;
      for (const CarPart& p : a.parts) {
        for (const auto& prim : p.primitives) used.insert(prim.material);
      }
      // Only materials that some primitive uses are looked up, each by its plain name and again as
      // the ghost.
      for (const std::string& name : used) {
        const CarMaterial* shown = a.FindMaterial(name);
        const CarMaterial* ghost = a.FindMaterial(name, true);
        ASSERT_NE(shown, nullptr) << name;
        ASSERT_NE(ghost, nullptr) << name;
        EXPECT_LT(ghost->color[3], 0.5f);
      }
      for (const char* lamp : {"BrakeLamp", "ReverseLamp", "FrontLamp"}) {
        ASSERT_TRUE(used.count(lamp)) << lamp;
        // Not null here: the lamp is in `used`, and the loop above has asserted a material for
        // every name in it.
        const CarMaterial* m = a.FindMaterial(lamp);
        EXPECT_GT(m->emissive[0], 0.4f) << lamp;
      }
    }
  }
}

TEST_F(CarModelsTest, PopUpLampsAndASpareWheelWhereTheShapesAskForThem) {
  int popUps = 0, spares = 0;
  for (const CarShape& s : shapes) {
    SCOPED_TRACE(s.car);
    CarAsset a = CarBuilder::Build(s, 0);
    const CarPart* pivot = a.FindPart("LightPivot");
    // Compared as two booleans, so a pivot nobody asked for fails just like a missing one.
    EXPECT_EQ(pivot != nullptr, s.popUp.present);
    if (pivot != nullptr) {
      ++popUps;
      // Folded flat, lenses underneath, hinged at the pivot and reaching forward.
      Box b = PartBox(*pivot);
      EXPECT_NEAR(b.hi.y, s.popUp.y, 0.01f);
      EXPECT_NEAR(b.lo.z, s.popUp.z, 0.01f);
    }
    const CarPart* spare = a.FindPart("Wheel4");
    EXPECT_EQ(spare != nullptr, s.spare);
    if (spare != nullptr) {
      ++spares;
      Box b = PartBox(*spare);
      EXPECT_LT(b.Size().y, b.Size().x);  // lying flat
      EXPECT_GE(b.lo.y, s.bed.floor - 0.01f);
    }
  }
  // Guards the branches above, which would test nothing if no shape had a pop-up lamp or a spare.
  EXPECT_GE(popUps, 1);
  EXPECT_GE(spares, 1);
}

TEST_F(CarModelsTest, TheSevenCarsAreShapedApart) {
  std::map<std::string, Vector3> size;
  std::map<std::string, float> roof;
  for (const CarShape& s : shapes) {
    // The built asset is a temporary that lives to the end of this statement; the box is a copy
    // and outlasts it.
    Box b = PartBox(*CarBuilder::Build(s, 0).FindPart("Body"));
    size[s.car] = b.Size();
    roof[s.car] = b.hi.y;
  }
  // The pick-up stands tallest, the open roadster and the sports car lowest, the kei hatchback is shortest.
  for (const auto& [car, top] : roof) {
    if (car != "Baltar") {
      EXPECT_GT(roof["Baltar"], top) << car;
    }
  }
  for (const auto& [car, s] : size) {
    if (car != "Pipit") {
      EXPECT_GT(s.z, size["Pipit"].z) << car;
    }
  }
  EXPECT_LT(roof["Veyra"], roof["Toreno"]);
  EXPECT_LT(roof["MRtoo"], roof["Toreno"]);
  EXPECT_GT(roof["Pipit"], roof["Kestrel"]);  // a tall little box
  // No two cars share their proportions.
  for (const auto& [a, sa] : size) {
    for (const auto& [b, sb] : size) {
      // Visits each pair once and never a car against itself: seven cars make 21 pairs.
      if (a < b) {
        // The length of the difference over all three axes: two cars 4 cm apart in both height and
        // length differ by about 0.057 and pass.
        EXPECT_GT((sa - sb).Magnitude(), 0.05f) << a << " " << b;
      }
    }
  }
}

TEST_F(CarModelsTest, WriteGivesAModelAndSettingsPerSkin) {
  std::filesystem::path out = std::filesystem::temp_directory_path() / "vk-car-models-test";
  // Files left by an earlier run could otherwise satisfy the existence check below.
  std::filesystem::remove_all(out);
  std::vector<std::string> models;
  // The callback takes the place of the model exporter: it notes each asset's name and writes that
  // name as the file's content.
  auto written = CarModels::Write(out, DataFolder(), "toreno", [&](const CarAsset& a, const std::filesystem::path& f) {
    models.push_back(a.name);
    std::ofstream(f) << a.name;
  });
  EXPECT_EQ(models.size(), Shape("Toreno").skins.size());
  // Two files for each skin, the model and its settings.
  EXPECT_EQ(written.size(), 2 * models.size());
  nlohmann::json settings = nlohmann::json::parse(std::ifstream(out / "car_models" / "toreno.json"));
  EXPECT_EQ(settings["popUpDegree"], Shape("Toreno").popUp.degree);
  EXPECT_EQ(settings["bonnetPosition"].size(), 3u);
  EXPECT_TRUE(std::filesystem::exists(out / "car_models" / "toreno.glb"));
  std::filesystem::remove_all(out);
}

TEST(CarShapeTest, DamagedShapesAreRefusedByName) {
  nlohmann::json record = {{"wheelbase", 2.4}, {"wheel", {{"size", 0.3}}}};
  // Returns a fresh document on each call, so the damage of one case doesn't reach the next.
  auto good = [] {
    return nlohmann::json::parse(R"({"car": "X", "track": 1.5,
      "body": [[2, 0.2, 0.7, 0.8], [-2, 0.2, 0.8, 0.8]],
      "headlamps": {"y": 0.5, "x": 0.5, "width": 0.2, "height": 0.1},
      "taillamps": {"y": 0.5, "x": 0.5, "width": 0.2, "height": 0.1},
      "skins": [{"name": "x", "paint": [[1, 0, 0], [0, 0, 0], [1, 1, 1]]}]})");
  };
  // The undamaged shape has to load, or the refusals below would prove nothing about the damage.
  EXPECT_NO_THROW(CarShape::FromJson(good(), record, "x.json"));
  struct Case {
    const char* name;
    std::function<void(nlohmann::json&)> damage;
    const char* message;
  };
  // Each case breaks one rule. Four copies added to the one skin make five, one over the limit,
  // and the empty section has its bottom at 0.7 above its top at 0.2.
  const Case cases[] = {
      {"no car", [](nlohmann::json& j) { j.erase("car"); }, "missing \"car\""},
      {"sections out of order", [](nlohmann::json& j) { j["body"] = {{-2, 0.2, 0.7, 0.8}, {2, 0.2, 0.8, 0.8}}; },
       "front to rear"},
      {"an empty section", [](nlohmann::json& j) { j["body"][0] = {2, 0.7, 0.2, 0.8}; }, "empty section"},
      {"five skins", [](nlohmann::json& j) { for (int i = 0; i < 4; ++i) j["skins"].push_back(j["skins"][0]); },
       "1 to 4 skins"},
      {"two paint colours", [](nlohmann::json& j) { j["skins"][0]["paint"].erase(2); }, "three colours"},
      {"a text for a number", [](nlohmann::json& j) { j["track"] = "wide"; }, "\"track\" must be a number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json j = good();
    c.damage(j);
    try {
      CarShape::FromJson(j, record, "x.json");
      ADD_FAILURE() << "accepted";
    } catch (const CarShapeError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find("x.json"), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace vk::content

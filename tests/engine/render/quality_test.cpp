// Graphics quality levels, chunked meshes and what each level still draws (real OpenGL for the pictures).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <tuple>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_blur.h"
#include "engine/render/primitives.h"
#include "engine/render/quality_settings.h"
#include "engine/render/render_settings.h"
#include "engine/scene/game_object.h"
#include "tests/engine/render/gl_fixture.h"

namespace vk::engine {
namespace {

// A flat square grid of `cells` x `cells` quads of `size` metres on the XZ plane, centred on the origin.
std::shared_ptr<Mesh> Grid(int cells, float size) {
  // Vertices go in row by row along Z, `cells` + 1 to a row, so the vertex at column x of row z
  // has index z * row + x. The triangle loop relies on that order.
  std::vector<Vector3> vertices;
  float half = static_cast<float>(cells) * size * 0.5f;
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) vertices.emplace_back(static_cast<float>(x) * size - half, 0.0f, static_cast<float>(z) * size - half);
  }
  std::vector<uint32_t> triangles;
  const uint32_t row = static_cast<uint32_t>(cells) + 1;
  for (uint32_t z = 0; z < static_cast<uint32_t>(cells); ++z) {
    for (uint32_t x = 0; x < static_cast<uint32_t>(cells); ++x) {
      // `a` is the quad's corner with the lowest x and z, and `c` is the vertex one row further
      // along Z. With 100 cells the first quad has a = 0 and c = 101, giving triangles 0, 101, 102
      // and 0, 102, 1. Both wind the same way, with (c - a) x (c + 1 - a) pointing to +Y, so the
      // grid faces up towards the cameras that look down on it.
      uint32_t a = z * row + x, c = a + row;
      triangles.insert(triangles.end(), {a, c, c + 1, a, c + 1, a + 1});
    }
  }
  auto mesh = std::make_shared<Mesh>("Grid");
  mesh->SetVertices(std::move(vertices));
  mesh->SetTriangles(std::move(triangles));
  // Normals are worked out from positions and triangles, so both must be set first.
  mesh->RecalculateNormals();
  return mesh;
}

class QualitySettingsTest : public ::testing::Test {
 protected:
  // The level is shared by all tests in the binary, and the first test expects to start from the
  // default. Only the level is restored here; a test that changes the resolution factor must put
  // that back itself.
  void TearDown() override { QualitySettings::SetLevel(QualitySettings::kDefaultLevel); }
};

TEST_F(QualitySettingsTest, LevelsAreChosenByIndexOrNameAndSetTheLodScale) {
  ASSERT_EQ(QualitySettings::Count(), 4);
  EXPECT_EQ(QualitySettings::GetLevel(), QualitySettings::kDefaultLevel);
  struct Case {
    const char* name;
    int level;
  };
  // The mixed capitals show that names are matched without regard to case.
  for (Case c : {Case{"Lowest", 0}, Case{"low", 1}, Case{"MEDIUM", 2}, Case{"High", 3}}) {
    EXPECT_EQ(QualitySettings::Find(c.name), c.level) << c.name;
    EXPECT_TRUE(QualitySettings::SetLevel(std::string_view(c.name)));
    EXPECT_EQ(QualitySettings::GetLevel(), c.level);
    EXPECT_FLOAT_EQ(RenderSettings::LodDistanceScale(), QualitySettings::Current().lodDistanceScale) << c.name;
  }
  EXPECT_FALSE(QualitySettings::SetLevel(std::string_view("Ultra")));
  EXPECT_EQ(QualitySettings::GetLevel(), 3) << "an unknown name changes nothing";
  EXPECT_EQ(QualitySettings::Find(""), -1);
  // Numbers out of range are clamped to the nearest level, -5 to 0 and 99 to 3, whereas an unknown
  // name is refused.
  QualitySettings::SetLevel(-5);
  EXPECT_EQ(QualitySettings::GetLevel(), 0);
  QualitySettings::SetLevel(99);
  EXPECT_EQ(QualitySettings::GetLevel(), QualitySettings::Count() - 1);
  RenderSettings::Reset();  // the reset a scene load makes, which is what is checked here
  EXPECT_FLOAT_EQ(RenderSettings::LodDistanceScale(), QualitySettings::Current().lodDistanceScale)
      << "a scene's reset keeps the player's level";
}

TEST_F(QualitySettingsTest, LowerLevelsNeverCostMore) {
  // Comparing each level with the one below it is enough, since the order carries over from
  // neighbour to neighbour.
  for (int i = 1; i < QualitySettings::Count(); ++i) {
    const auto& cheap = QualitySettings::Levels()[static_cast<size_t>(i - 1)];
    const auto& dear = QualitySettings::Levels()[static_cast<size_t>(i)];
    EXPECT_LE(cheap.renderScale, dear.renderScale) << dear.name;
    EXPECT_LE(cheap.shadowResolution, dear.shadowResolution) << dear.name;
    EXPECT_LE(cheap.shadowDistance, dear.shadowDistance) << dear.name;
    // Comparing the numbers works only while the enum lists its shadow kinds from cheapest to
    // dearest.
    EXPECT_LE(static_cast<int>(cheap.shadows), static_cast<int>(dear.shadows)) << dear.name;
    EXPECT_LE(cheap.pixelLights, dear.pixelLights) << dear.name;
    EXPECT_LE(cheap.lodDistanceScale, dear.lodDistanceScale) << dear.name;
    // A draw distance of 0 means the level sets no limit. Without this check a limit of 100 m
    // would be compared with 0 and fail, although the level with no limit draws more.
    if (dear.drawDistance > 0.0f) {
      EXPECT_LE(cheap.drawDistance, dear.drawDistance) << dear.name;
    }
  }
}

TEST_F(QualitySettingsTest, DrawDistanceAndShadowFilterAreCappedByTheLevel) {
  // The two cheapest levels end the view at 80 and 100 metres; the others keep the camera's far plane.
  struct Case {
    int level;
    float cameraFar;
    float drawn;
    Light::Shadows wanted;
    Light::Shadows filter;
  };
  // The shorter distance wins: at level 0 a far plane of 400 m is cut to 80, but one of 40 stays
  // 40. The filter is only ever lowered: level 0 turns soft into hard, while a light that wants no
  // shadows gets none and one that wants hard keeps hard even at level 3.
  for (Case c : {Case{0, 400, 80, Light::Shadows::Soft, Light::Shadows::Hard},
                 Case{0, 40, 40, Light::Shadows::None, Light::Shadows::None},
                 Case{1, 400, 100, Light::Shadows::Hard, Light::Shadows::Hard},
                 Case{2, 400, 400, Light::Shadows::Soft, Light::Shadows::Soft},
                 Case{3, 1000, 1000, Light::Shadows::Hard, Light::Shadows::Hard}}) {
    QualitySettings::SetLevel(c.level);
    EXPECT_FLOAT_EQ(QualitySettings::DrawDistance(c.cameraFar), c.drawn) << "level " << c.level;
    EXPECT_EQ(QualitySettings::ShadowFilter(c.wanted), c.filter) << "level " << c.level;
  }
}

TEST_F(QualitySettingsTest, ThePlayersResolutionFactorCapsTheLevelsScale) {
  struct Case {
    int level;
    float factor;
    float scale;
  };
  // The smaller of the level's scale and the factor is used: 0.6 at level 3 gives 0.6, but level 0
  // already draws at 0.5 and stays there. A tiny factor such as 0.1 is raised to the minimum. Zero
  // and negative factors count as no cap, and 1.5 cannot push the scale above the level's own.
  for (Case c : {Case{3, 1.0f, 1.0f}, Case{3, 0.6f, 0.6f}, Case{0, 0.6f, 0.5f}, Case{3, 0.1f, QualitySettings::kMinRenderScale},
                 Case{3, 0.0f, 1.0f}, Case{3, 1.5f, 1.0f}, Case{3, -1.0f, 1.0f}}) {
    QualitySettings::SetLevel(c.level);
    QualitySettings::SetResolutionFactor(c.factor);
    EXPECT_FLOAT_EQ(QualitySettings::RenderScale(), c.scale) << "level " << c.level << ", factor " << c.factor;
  }
  // `TearDown` restores the level but not this factor, which would otherwise stay at -1 for later
  // tests. The loop uses only non-fatal checks, so this line is reached even when a case fails.
  QualitySettings::SetResolutionFactor(1.0f);
}

TEST(MeshChunkTest, BigMeshesSplitIntoChunksThatHoldEveryTriangleOnce) {
  auto grid = Grid(100, 2.0f);  // 20,000 triangles over 200 x 200 m
  const auto& chunks = grid->Chunks(0);
  // With a single chunk the comparisons below would show nothing about splitting, so the test
  // stops here.
  ASSERT_GT(chunks.size(), 1u);
  std::vector<std::array<uint32_t, 3>> seen;
  for (size_t c = 0; c < chunks.size(); ++c) {
    // `count` is in indices, three to a triangle. A chunk may go over the nominal size, but not
    // past twice that size.
    EXPECT_LE(chunks[c].count / 3, Mesh::kChunkTriangles * 2) << "chunk " << c;
    std::span<const uint32_t> indices = grid->ChunkIndices(0, static_cast<int>(c));
    ASSERT_EQ(indices.size(), chunks[c].count);
    // The margin of 0.1 mm absorbs rounding. The grid is flat, so its bounds have no height and
    // even a tiny error in y would otherwise fail.
    Vector3 lo = chunks[c].bounds.Min() - Vector3(1e-4f, 1e-4f, 1e-4f);
    Vector3 hi = chunks[c].bounds.Max() + Vector3(1e-4f, 1e-4f, 1e-4f);
    for (size_t i = 0; i < indices.size(); i += 3) {
      for (size_t k = 0; k < 3; ++k) {
        Vector3 p = grid->Vertices()[indices[i + k]];
        ASSERT_TRUE(p.x >= lo.x && p.x <= hi.x && p.y >= lo.y && p.y <= hi.y && p.z >= lo.z && p.z <= hi.z)
            << "chunk " << c << " does not hold its triangle " << i / 3;
      }
      seen.push_back({indices[i], indices[i + 1], indices[i + 2]});
    }
    // A chunk is a patch of land, far smaller than the whole.
    EXPECT_LT(chunks[c].bounds.extents.x, grid->GetBounds().extents.x * 0.6f);
  }
  std::vector<std::array<uint32_t, 3>> all;
  const auto& t = grid->GetTriangles(0);
  for (size_t i = 0; i < t.size(); i += 3) all.push_back({t[i], t[i + 1], t[i + 2]});
  // Splitting may reorder triangles, so both lists are sorted before comparison. The three indices
  // inside a triangle are left as they are, so a changed winding shows up. Comparing whole lists
  // also catches a triangle that is missing or held twice.
  std::sort(seen.begin(), seen.end());
  std::sort(all.begin(), all.end());
  EXPECT_EQ(seen, all) << "every triangle, with its winding, in exactly one chunk";
}

TEST(MeshChunkTest, SmallMeshesAreOneChunkAndChunksFollowEdits) {
  auto box = Primitives::Box({1, 1, 1});
  ASSERT_EQ(box->Chunks(0).size(), 1u);
  EXPECT_EQ(box->Chunks(0)[0].count, box->GetTriangles(0).size());
  // Asking for a submesh or a chunk that does not exist gives an empty result, so callers need no
  // range check of their own.
  EXPECT_TRUE(box->Chunks(5).empty());
  EXPECT_TRUE(box->ChunkIndices(0, 1).empty());
  auto grid = Grid(100, 1.0f);
  // This also makes the mesh build its chunks before the edit, so the checks after it would notice
  // a stale split.
  ASSERT_GT(grid->Chunks(0).size(), 1u);
  // One triangle of the grid's first quad. All 10,201 vertices stay, so the number of chunks has
  // to follow the triangles and not the vertices.
  grid->SetTriangles({0, 101, 102});
  ASSERT_EQ(grid->Chunks(0).size(), 1u) << "a mesh made small again is one chunk";
  EXPECT_EQ(grid->Chunks(0)[0].count, 3u);
}

// --- pictures ---

class QualityPictureTest : public testing::GlTest {
 protected:
  // Angles are in degrees: all zero looks along +Z and 90 about X looks straight down. The plain
  // black background makes anything culled or left undrawn easy to tell from the coloured objects.
  Camera& MakeCamera(Vector3 position, Vector3 euler, Color background = Color::Black()) {
    GameObject& o = GameObject::Create("Camera");
    o.SetTag(Camera::kMainCameraTag);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    Camera& c = o.AddComponent<Camera>();
    c.SetClearFlags(Camera::ClearFlags::SolidColor);
    c.SetBackgroundColor(background);
    return c;
  }
  MeshRenderer& Place(std::shared_ptr<Mesh> mesh, Vector3 position, std::shared_ptr<Material> material) {
    GameObject& o = GameObject::Create("Thing");
    o.transform().SetPosition(position);
    return o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  }
  // Lights and shadows do not change an unlit colour, so a pixel can be compared directly with the
  // colour given here.
  static std::shared_ptr<Material> Unlit(Color color) {
    auto m = std::make_shared<Material>("Unlit", Material::Shader::Unlit);
    m->SetColor(color);
    return m;
  }
};

TEST_F(QualityPictureTest, AChunkedLandIsDrawnWholeWhileCamerasCullWhatTheyDoNotSee) {
  // Looking down at a corner of a 400 x 400 m land: every chunk in view is drawn, the rest is culled.
  Camera& camera = MakeCamera({-150, 30, -150}, {90, 0, 0});
  Place(Grid(200, 2.0f), Vector3::Zero(), Unlit(Color(0.2f, 0.6f, 0.3f)));
  Draw();
  // Two opposite corners, the centre and one point off to the side: a chunk culled by mistake
  // would show as black there.
  for (Vector2 p : {Vector2(1, 1), Vector2(kWidth - 2, kHeight - 2), Vector2(kWidth / 2, kHeight / 2), Vector2(40, 150)}) {
    EXPECT_TRUE(testing::Near(Pixel(static_cast<int>(p.x), static_cast<int>(p.y)), Color(0.2f, 0.6f, 0.3f)))
        << "pixel " << p.x << ", " << p.y;
  }
  EXPECT_GT(window->Pipeline().LastFrame().culled, 0);
  // The grid has 200 * 200 * 2 = 80,000 triangles, so fewer than 20,000 may be drawn.
  EXPECT_LT(window->Pipeline().LastFrame().triangles, 80000u / 4) << "only chunks near the corner are drawn";
  (void)camera;
}

// What every level must still show, and where the levels part.
class LevelPictureTest : public QualityPictureTest, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override {
    // The base `SetUp` chooses the highest level, so the parameter's level has to be set after it.
    // The inherited `TearDown` puts the default back.
    QualityPictureTest::SetUp();
    QualitySettings::SetLevel(GetParam());
  }
};

TEST_P(LevelPictureTest, ThingsPastTheDrawDistanceGoAndFogEndsBeforeIt) {
  Camera& camera = MakeCamera(Vector3::Zero(), Vector3::Zero());
  Color fog(0.6f, 0.7f, 0.8f);
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(fog);
  RenderSettings::SetFogStartDistance(40);
  RenderSettings::SetFogEndDistance(140);
  // Walls facing the camera: left at 90 m, right at 30 m.
  Place(Primitives::Box({60, 60, 0.01f}), {-32, 0, 90}, Unlit(Color::White()));
  // This wall spans x = 1 to 21. The line of sight to the far wall's test point passes x = -10 at
  // this depth, so the near wall does not hide it.
  Place(Primitives::Box({20, 20, 0.01f}), {11, 0, 30}, Unlit(Color::White()));
  // The camera's own far plane cuts the view short as the level's draw distance does (the race sets
  // 100 m at the low levels): either way the fog ends where the view does.
  for (float cameraFar : {400.0f, 100.0f}) {
    SCOPED_TRACE("camera far plane " + std::to_string(cameraFar));
    camera.SetFarClipPlane(cameraFar);
    Draw();
    float drawn = QualitySettings::DrawDistance(cameraFar);
    // When the view ends early, the fog's start shrinks in the same proportion as its end. For a
    // view of 80 m the end is 80 and the start 40 * 80 / 140, about 22.9, so the wall at 30 m
    // keeps (80 - 30) / (80 - 22.9), about 0.875, of its white.
    float end = std::min(140.0f, drawn), start = 40.0f * end / 140.0f;
    auto fogged = [&](float depth) {
      return Color::Lerp(fog, Color::White(), std::clamp((end - depth) / (end - start), 0.0f, 1.0f));
    };
    Color far = Pixel(camera.WorldToScreenPoint({-30, 0, 90}));
    // Only the lowest level, with its 80 m, ends the view before this wall. The pixel then shows
    // the background in plain black: fog tints objects, not the cleared background.
    if (drawn < 90) {
      EXPECT_TRUE(testing::Near(far, Color::Black())) << "past the draw distance of " << drawn << " m";
    } else {
      // The wall is 0.01 m thick and centred at 90 m, so the face the camera sees is 0.005 m
      // nearer.
      EXPECT_TRUE(testing::Near(far, fogged(90.0f - 0.005f), 4.0f / 255.0f)) << "fog from " << start << " to " << end;
    }
    Color near = Pixel(camera.WorldToScreenPoint({10, 0, 30}));
    EXPECT_TRUE(testing::Near(near, fogged(30.0f - 0.005f), 4.0f / 255.0f)) << "fog from " << start << " to " << end;
  }
}

TEST_P(LevelPictureTest, TheSunsShadowFallsAtEveryLevelWithinItsDistance) {
  Camera& c = MakeCamera({0, 10, 0}, {90, 0, 0});
  RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
  GameObject& sunObject = GameObject::Create("Sun");
  // The sun points 60 degrees down and towards +X, so shadows fall on the +X side of what casts
  // them.
  sunObject.transform().SetEulerAngles({60, 90, 0});
  Light& sun = sunObject.AddComponent<Light>();
  sun.SetColor(Color(0.6f, 0.6f, 0.6f));
  // Soft is the most a light can ask for; levels that cap the filter draw a hard shadow instead.
  // The test pixel lies at the middle of the shadow, where both look the same.
  sun.SetShadows(Light::Shadows::Soft);
  Place(Primitives::Plane(40, 40), Vector3::Zero(), std::make_shared<Material>("Floor"));
  Place(Primitives::Box({1.5f, 0.2f, 1.5f}), {-2, 3, 0}, Unlit(Color::Red()));
  Draw();
  // A box 3 m up moves its shadow by 3 / tan 60°, about 1.73 m, so the centre falls at x = -0.27.
  // From 10 m up the box covers the floor only to about x = -1.8, so the shadow is in plain sight.
  float shift = 3.0f / std::tan(60.0f * Mathf::Deg2Rad);
  // The floor receives the sun's 0.6 times the sine of its height, about 0.52. Lit floor is then
  // about 0.72, and shaded floor keeps only the ambient 0.2.
  float sunOnFloor = 0.6f * std::sin(60.0f * Mathf::Deg2Rad);
  EXPECT_TRUE(testing::Near(Pixel(c.WorldToScreenPoint({-2 + shift, 0, 0})), Color(0.2f, 0.2f, 0.2f), 4.0f / 255.0f));
  EXPECT_TRUE(testing::Near(Pixel(c.WorldToScreenPoint({3, 0, 4})), Color(0.2f + sunOnFloor, 0.2f + sunOnFloor, 0.2f + sunOnFloor),
                            4.0f / 255.0f));
}

TEST_P(LevelPictureTest, FrameBlendingKeepsItsShareAtEveryLevel) {
  Camera& camera = MakeCamera(Vector3::Zero(), Vector3::Zero());
  MotionBlur& blur = camera.gameObject().AddComponent<MotionBlur>();
  blur.SetFrameBlending(0.3f);
  MeshRenderer& wall = Place(Primitives::Box({40, 40, 0.01f}), {0, 0, 5}, Unlit(Color::White()));
  Draw();
  EXPECT_TRUE(testing::Near(Pixel(160, 90), Color::White()));
  // Without the wall the new frame is black, so what remains is the old picture's share: 0.3 * 1 +
  // 0.7 * 0 = 0.3.
  wall.SetEnabled(false);
  Draw();
  EXPECT_TRUE(testing::Near(Pixel(160, 90), Color(0.3f, 0.3f, 0.3f), 4.0f / 255.0f));
  blur.SetFrameBlending(MotionBlur::kPresetBlending);
  Draw();
  // The blend builds on the last blended picture, not on the last scene drawn, which was already
  // black. From 0.3, a share of 0.6 leaves 0.18.
  EXPECT_TRUE(testing::Near(Pixel(160, 90), Color(0.18f, 0.18f, 0.18f), 4.0f / 255.0f));
}

TEST_P(LevelPictureTest, TheBrightestLightsInRangeAreTheOnesKept) {
  // Three point lights over a floor: a dim white one, then a strong red and a strong green one. Levels
  // with two lights per pixel leave out the dim one.
  MakeCamera({0, 10, 0}, {90, 0, 0});
  // With no ambient light, whatever reaches the floor comes from the lamps.
  RenderSettings::SetAmbientLight(Color::Black());
  Place(Primitives::Plane(20, 20), Vector3::Zero(), std::make_shared<Material>("Floor"));
  struct Lamp {
    Vector3 at;
    Color color;
    float intensity;
  };
  // The dim lamp is created first, so simply keeping the first two lights would fail. All three
  // hang at the same spot with the same range, which leaves intensity to decide.
  for (Lamp l : {Lamp{{0, 2, 0}, Color::White(), 0.3f}, Lamp{{0, 2, 0}, Color::Red(), 1.0f}, Lamp{{0, 2, 0}, Color::Green(), 1.0f}}) {
    GameObject& o = GameObject::Create("Lamp");
    o.transform().SetPosition(l.at);
    Light& light = o.AddComponent<Light>();
    light.SetType(Light::Type::Point);
    light.SetRange(8);
    light.SetColor(l.color);
    light.SetIntensity(l.intensity);
  }
  Draw();
  Color under = Pixel(kWidth / 2, kHeight / 2);
  EXPECT_GT(under.r, 0.5f);
  EXPECT_GT(under.g, 0.5f);
  // Red and green lamps add no blue, so the blue channel alone tells whether the dim white one was
  // used.
  if (QualitySettings::Current().pixelLights < 3) {
    EXPECT_LT(under.b, 0.02f) << "the dim white light is left out";
  } else {
    EXPECT_GT(under.b, 0.15f) << "all three lights reach the floor";
  }
}

TEST_P(LevelPictureTest, LowerLevelsDrawFewerPixelsStretchedOverTheWholeWindow) {
  // A white wall filling the right half of the view: its edge falls on the window's middle column.
  MakeCamera(Vector3::Zero(), Vector3::Zero());
  // The wall is 20 m wide and centred at x = 10, so its left edge lies at x = 0, straight ahead of
  // the camera.
  Place(Primitives::Box({20, 20, 0.01f}), {10, 0, 5}, Unlit(Color::White()));
  Draw();
  // Opposite corners are checked because a smaller picture that was not stretched would leave part
  // of the window unfilled.
  EXPECT_TRUE(testing::Near(Pixel(kWidth - 1, kHeight - 1), Color::White()));
  EXPECT_TRUE(testing::Near(Pixel(0, 0), Color::Black()));
  int soft = 0;
  // Looks at columns 158 to 161, two on each side of the edge, and counts those that are neither
  // black nor white. Stretching a smaller picture mixes the two colours there; at full size the
  // change is sharp between 159 and 160.
  for (int x = kWidth / 2 - 2; x <= kWidth / 2 + 1; ++x) {
    float r = Pixel(x, kHeight / 2).r;
    if (r > 0.03f && r < 0.97f) ++soft;
  }
  if (QualitySettings::RenderScale() < 1.0f) {
    EXPECT_GT(soft, 0) << "drawn at " << QualitySettings::RenderScale() << " of the window's size, the edge is soft";
  } else {
    EXPECT_TRUE(testing::Near(Pixel(kWidth / 2 - 1, kHeight / 2), Color::Black()));
    EXPECT_TRUE(testing::Near(Pixel(kWidth / 2, kHeight / 2), Color::White()));
  }
}

// The end of the range is excluded, so this runs levels 0 to 3. It has to grow with
// `QualitySettings::Count()`, or a new level goes untested. The level names become test names, so
// they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(EveryLevel, LevelPictureTest, ::testing::Range(0, 4),
                         [](const auto& info) { return QualitySettings::Name(info.param); });

TEST_F(QualityPictureTest, ASimplifiedViewHasNeitherFogNorShadows) {
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(Color::Blue());
  RenderSettings::SetFogStartDistance(0);
  // Everything more than 1 m away is pure fog. Both cameras are further than that from the scene,
  // so a fogged view would be blue all over.
  RenderSettings::SetFogEndDistance(1);
  RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
  GameObject& sunObject = GameObject::Create("Sun");
  sunObject.transform().SetEulerAngles({90, 0, 0});
  Light& sun = sunObject.AddComponent<Light>();
  // Shining straight down, the sun gives the floor its full 0.5, which with the ambient 0.2 makes
  // the 0.7 expected at the end.
  sun.SetColor(Color(0.5f, 0.5f, 0.5f));
  sun.SetShadows(Light::Shadows::Hard);
  Place(Primitives::Plane(40, 40), Vector3::Zero(), std::make_shared<Material>("Floor"));
  Place(Primitives::Box({4, 0.2f, 4}), {0, 3, 0}, Unlit(Color::Red()));
  MakeCamera({0, 50, 0}, {90, 0, 0});  // the window's view: fogged blue
  auto target = std::make_shared<RenderTexture>(64, 64);
  // Built by hand because `MakeCamera` would tag it as the main camera, and the window's view has
  // to stay with the other one.
  GameObject& topObject = GameObject::Create("Minimap");
  topObject.transform().SetPosition({0, 10, 0});
  topObject.transform().SetEulerAngles({90, 0, 0});
  Camera& top = topObject.AddComponent<Camera>();
  top.SetOrthographic(true);
  top.SetOrthographicSize(10);
  top.SetClearFlags(Camera::ClearFlags::SolidColor);
  top.SetTargetTexture(target);
  top.SetSimplifiedShading(true);
  Draw();
  EXPECT_TRUE(testing::Near(Pixel(kWidth / 2, kHeight / 2), Color::Blue())) << "the main view is fogged";
  // The target is filled during the frame, so its pixels are fetched after `Draw` and before
  // `GetPixel` looks at them.
  ASSERT_TRUE(target->ReadPixels());
  EXPECT_TRUE(testing::Near(target->GetPixel(32, 32), Color::Red())) << "the box, unfogged";
  // Beside the box the floor is lit by the sun straight from above, with no shadow anywhere.
  EXPECT_TRUE(testing::Near(target->GetPixel(4, 4), Color(0.7f, 0.7f, 0.7f), 4.0f / 255.0f));
}

}  // namespace
}  // namespace vk::engine

// The renderer with real OpenGL (Mesa's software renderer on a private X server).

#include <filesystem>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_blur.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/scene/game_object.h"
#include "tests/engine/platform/temp_folder.h"
#include "tests/engine/render/gl_fixture.h"

namespace vk::engine::testing {
namespace {

// Draws small scenes with real OpenGL and compares single pixels with colours worked out in the
// test. A test builds its scene with MakeCamera, MakeBox and Unlit, calls Draw, finds the pixel
// for a world position with WorldToScreenPoint and reads it through Pixel. Pixel reads the picture
// kept by the latest Draw, so after a change to the scene the test must draw again before it
// reads. Render settings are static and are reset around each test by the base fixture.
class RenderTest : public GlTest {
 protected:
  // Carries the main camera's tag, which is why tests can drop the returned reference and use
  // Camera::Main() instead.
  Camera& MakeCamera(Vector3 position = Vector3::Zero(), Vector3 euler = Vector3::Zero()) {
    GameObject& o = GameObject::Create("Camera");
    o.SetTag(Camera::kMainCameraTag);
    o.transform().SetPosition(position);
    o.transform().SetEulerAngles(euler);
    return o.AddComponent<Camera>();
  }

  // The position is the centre of the box, so its front face is half the depth nearer to the
  // camera. Walls are made 0.01 thin to keep that difference small.
  MeshRenderer& MakeBox(Vector3 position, std::shared_ptr<Material> material, Vector3 size = Vector3::One()) {
    GameObject& o = GameObject::Create("Box");
    o.transform().SetPosition(position);
    return o.AddComponent<MeshRenderer>(Primitives::Box(size), std::move(material));
  }

  // Gives a flat colour that needs no light. Each call makes a new material, so changing one box's
  // material leaves the others alone.
  static std::shared_ptr<Material> Unlit(Color color) {
    auto m = std::make_shared<Material>("Unlit", Material::Shader::Unlit);
    m->SetColor(color);
    return m;
  }
};

TEST_F(RenderTest, SkyFillsTheBackgroundAndAnObjectAppearsAtItsProjectedPixel) {
  Camera& camera = MakeCamera();
  auto sky = Material::CreateDaySky(Color(0.1f, 0.3f, 0.8f), Color(0.8f, 0.85f, 0.9f), Color(0.3f, 0.3f, 0.3f));
  RenderSettings::SetSkybox(sky);
  Vector3 boxAt(1.5f, -0.5f, 8.0f);
  MakeBox(boxAt, Unlit(Color(0.9f, 0.1f, 0.2f)));
  Draw();

  Vector3 screen = camera.WorldToScreenPoint(boxAt);
  EXPECT_TRUE(Near(Pixel(screen), Color(0.9f, 0.1f, 0.2f)));
  // Sky pixels: the colour the gradient gives along each pixel's ray (pixel centres).
  for (Vector2 p : {Vector2(160, 175), Vector2(10, 100), Vector2(300, 5)}) {
    // Pixel 160 spans 160 to 161, so its ray goes through 160.5.
    Ray ray = camera.ScreenPointToRay(p + Vector2(0.5f, 0.5f));
    EXPECT_TRUE(Near(Pixel(static_cast<int>(p.x), static_cast<int>(p.y)), SkyShading::Evaluate(*sky, ray.direction),
                     4.0f / 255.0f))
        << "pixel " << p.x << ", " << p.y;
  }
}

TEST_F(RenderTest, LinearFogBlendsByDistance) {
  MakeCamera();
  Camera::Main()->SetClearFlags(Camera::ClearFlags::SolidColor);
  Camera::Main()->SetBackgroundColor(Color::Black());
  RenderSettings::SetFog(true);
  Color fog(0.6f, 0.7f, 0.8f);
  RenderSettings::SetFogColor(fog);
  RenderSettings::SetFogStartDistance(10.0f);
  RenderSettings::SetFogEndDistance(30.0f);
  Color white = Color::White();
  // Flat walls facing the camera at three depths, each covering a third of the picture.
  auto near = Unlit(white);
  // The walls grow with their distance so that each still covers a good part of the picture around
  // the pixel that is read.
  MakeBox({-3.0f, 0, 5.0f}, near, {2, 4, 0.01f});      // before the fog starts: unchanged
  MakeBox({0.0f, 0, 20.0f}, Unlit(white), {8, 16, 0.01f});  // half way: half fogged
  MakeBox({30.0f, 0, 60.0f}, Unlit(white), {40, 80, 0.01f});  // past the end: only fog
  Draw();
  Camera& c = *Camera::Main();
  EXPECT_TRUE(Near(Pixel(c.WorldToScreenPoint({-3.0f, 0, 5.0f})), white));
  // The wall's surface is 0.005 nearer than its centre.
  float f = RenderSettings::FogFactor(20.0f - 0.005f);
  EXPECT_NEAR(f, 0.5f, 0.01f);
  // The factor is the share of the surface colour, so fog is the first argument and white the
  // second: about (0.8, 0.85, 0.9).
  EXPECT_TRUE(Near(Pixel(c.WorldToScreenPoint({0.0f, 0, 20.0f})), Color::Lerp(fog, white, f), 4.0f / 255.0f));
  EXPECT_TRUE(Near(Pixel(c.WorldToScreenPoint({30.0f, 0, 60.0f})), fog));
}

TEST_F(RenderTest, EmissionKeywordLightsASurfaceInTheDark) {
  MakeCamera();
  Camera::Main()->SetClearFlags(Camera::ClearFlags::SolidColor);
  Camera::Main()->SetBackgroundColor(Color::Black());
  // With no ambient light and no lamp in the scene, emission is the only thing that can brighten
  // the wall.
  RenderSettings::SetAmbientIntensity(0.0f);
  auto lamp = std::make_shared<Material>("Lamp");
  lamp->SetColor(Color(0.5f, 0.5f, 0.5f));
  // Setting the colour is not enough: the first picture must stay black until the keyword is
  // enabled.
  lamp->SetColor("_EmissionColor", Color(0.9f, 0.2f, 0.1f));
  MakeBox({0, 0, 5}, lamp, {2, 2, 0.01f});
  Draw();
  // Worked out once and used for three pictures, since neither the camera nor the box moves.
  Vector3 at = Camera::Main()->WorldToScreenPoint({0, 0, 5});
  EXPECT_TRUE(Near(Pixel(at), Color::Black())) << "no light and no emission: black";
  lamp->EnableKeyword(Material::kEmission);
  Draw();
  EXPECT_TRUE(Near(Pixel(at), Color(0.9f, 0.2f, 0.1f)));
  lamp->DisableKeyword(Material::kEmission);
  Draw();
  EXPECT_TRUE(Near(Pixel(at), Color::Black()));
}

TEST_F(RenderTest, SunLightsAFloorAndACasterShadowsIt) {
  // Looking straight down on a white floor; the sun travels towards +X and down at 60 degrees.
  Camera& c = MakeCamera({0, 10, 0}, {90, 0, 0});
  RenderSettings::SetAmbientLight(Color(0.2f, 0.2f, 0.2f));
  GameObject& sunObject = GameObject::Create("Sun");
  sunObject.transform().SetEulerAngles({60, 90, 0});
  Light& sun = sunObject.AddComponent<Light>();
  sun.SetColor(Color(0.6f, 0.6f, 0.6f));
  sun.SetShadows(Light::Shadows::Hard);
  GameObject& floor = GameObject::Create("Floor");
  floor.AddComponent<MeshRenderer>(Primitives::Plane(40, 40), std::make_shared<Material>("Floor"));
  MeshRenderer& caster = MakeBox({-2, 3, 0}, Unlit(Color::Red()), {1.5f, 0.2f, 1.5f});
  Draw();
  // The shadow of the box at height 3 falls 3 / tan(60) metres further along +X.
  float shift = 3.0f / std::tan(60.0f * Mathf::Deg2Rad);
  Vector3 shadowAt = c.WorldToScreenPoint({-2 + shift, 0, 0});
  // A surface receives light by the sine of the sun's height: 0.6 x 0.866 = 0.52, which with the
  // ambient 0.2 makes 0.72.
  float sunOnFloor = 0.6f * std::sin(60.0f * Mathf::Deg2Rad);
  Color lit(0.2f + sunOnFloor, 0.2f + sunOnFloor, 0.2f + sunOnFloor);
  EXPECT_TRUE(Near(Pixel(c.WorldToScreenPoint({3, 0, 4})), lit));
  EXPECT_TRUE(Near(Pixel(shadowAt), Color(0.2f, 0.2f, 0.2f))) << "only ambient light in the shadow";
  sun.SetShadowStrength(0.5f);
  Draw();
  // Half strength lets half of the sunlight through: 0.2 + 0.26 = 0.46.
  EXPECT_TRUE(Near(Pixel(shadowAt), Color(0.2f + sunOnFloor * 0.5f, 0.2f + sunOnFloor * 0.5f, 0.2f + sunOnFloor * 0.5f)));
  // The box itself stays in the scene; only its shadow goes.
  caster.SetShadowCasting(ShadowCastingMode::Off);
  Draw();
  EXPECT_TRUE(Near(Pixel(shadowAt), lit)) << "a renderer that casts no shadow leaves the floor lit";
}

TEST_F(RenderTest, TransparentMaterialBlendsOverWhatIsBehind) {
  MakeCamera();
  Camera::Main()->SetClearFlags(Camera::ClearFlags::SolidColor);
  Camera::Main()->SetBackgroundColor(Color::Black());
  MakeBox({0, 0, 10}, Unlit(Color::Blue()), {20, 20, 0.01f});
  auto glass = Unlit(Color(1, 0, 0, 0.25f));
  // Alpha 0.25 takes effect through this mode: 0.25 of red over 0.75 of the blue wall behind.
  glass->SetMode(Material::RenderMode::Transparent);
  MakeBox({0, 0, 5}, glass, {1, 1, 0.01f});
  Draw();
  EXPECT_TRUE(Near(Pixel(Camera::Main()->WorldToScreenPoint({0, 0, 5})), Color(0.25f, 0, 0.75f), 4.0f / 255.0f));
}

TEST_F(RenderTest, CamerasDrawIntoTheirRectanglesAndTextures) {
  Camera& main = MakeCamera();
  main.SetClearFlags(Camera::ClearFlags::SolidColor);
  main.SetBackgroundColor(Color::Green());
  // The right half of the window, 160 x 180 pixels from x = 160. The aspect checked below comes
  // from this rectangle and not from the whole window.
  main.SetViewportRect(Rect(0.5f, 0, 0.5f, 1));
  auto target = std::make_shared<RenderTexture>(64, 64);
  GameObject& topObject = GameObject::Create("Minimap");
  // Straight above the box, which therefore lands in the middle of the 64 x 64 texture.
  topObject.transform().SetPosition({0, 10, 5});
  topObject.transform().SetEulerAngles({90, 0, 0});
  Camera& top = topObject.AddComponent<Camera>();
  top.SetClearFlags(Camera::ClearFlags::SolidColor);
  top.SetBackgroundColor(Color::Black());
  top.SetTargetTexture(target);
  MakeBox({0, 0, 5}, Unlit(Color::Red()));
  Draw();
  // The window: the main camera's half is green around the box; the other half keeps the window's clear.
  EXPECT_TRUE(Near(Pixel(250, 20), Color::Green()));
  EXPECT_FALSE(Near(Pixel(40, 20), Color::Green()));
  EXPECT_FLOAT_EQ(main.Aspect(), 160.0f / 180.0f);
  // The texture: the box seen from above in the middle, black around it.
  ASSERT_TRUE(target->ReadPixels());
  EXPECT_TRUE(Near(target->GetPixel(32, 32), Color::Red()));
  EXPECT_TRUE(Near(target->GetPixel(2, 2), Color::Black()));
}

TEST_F(RenderTest, FrameBlendingKeepsAShareOfEarlierFrames) {
  Camera& camera = MakeCamera();
  camera.SetClearFlags(Camera::ClearFlags::SolidColor);
  camera.SetBackgroundColor(Color::Black());
  MotionBlur& blur = camera.gameObject().AddComponent<MotionBlur>();
  blur.SetFrameBlending(0.3f);
  // Large enough to fill the whole view at 5 m, so the middle pixel is pure white while the wall
  // is enabled.
  MeshRenderer& wall = MakeBox({0, 0, 5}, Unlit(Color::White()), {40, 40, 0.01f});
  Draw();
  EXPECT_TRUE(Near(Pixel(160, 90), Color::White())) << "the first frame is taken as it is";
  wall.SetEnabled(false);
  Draw();
  // The previous picture keeps a share of 0.3: 0.3 x 1 + 0.7 x 0 = 0.3. The next frame blends with
  // that result, not with the first picture, which gives 0.3 x 0.3 = 0.09.
  EXPECT_TRUE(Near(Pixel(160, 90), Color(0.3f, 0.3f, 0.3f), 4.0f / 255.0f));
  Draw();
  EXPECT_TRUE(Near(Pixel(160, 90), Color(0.09f, 0.09f, 0.09f), 4.0f / 255.0f));
  blur.SetEnabled(false);
  wall.SetEnabled(true);
  Draw();
  // Blending would have given 0.7 + 0.3 x 0.09 = 0.73 instead of full white.
  EXPECT_TRUE(Near(Pixel(160, 90), Color::White())) << "switched off, frames are not blended";
}

TEST_F(RenderTest, ParticlesDrawSoftPuffsAtTheEmitter) {
  Camera& camera = MakeCamera();
  camera.SetClearFlags(Camera::ClearFlags::SolidColor);
  camera.SetBackgroundColor(Color::Black());
  GameObject& emitter = GameObject::Create("Smoke");
  emitter.transform().SetPosition({0, 0, 6});
  ParticleSystem& smoke = emitter.AddComponent<ParticleSystem>();
  smoke.SetStartSpeed(0.0f);
  smoke.SetStartColor(Color(1, 1, 1, 1));
  // Start and end colour are the same, so the particle's age cannot change its brightness.
  smoke.SetEndColor(Color(1, 1, 1, 1));
  // Stops the steady emission first, so that the one particle from Emit is the only one in the
  // picture.
  smoke.Stop();
  smoke.Emit(1);
  // No time passes in this frame, so the particle is drawn fresh and still at the emitter.
  Draw(0.0f);
  Vector3 centre = camera.WorldToScreenPoint({0, 0, 6});
  Color middle = Pixel(centre);
  EXPECT_GT(middle.r, 0.8f) << "bright in the middle";
  // 0.24 m along both axes is 0.34 m from the centre.
  Vector3 edge = camera.WorldToScreenPoint({0.24f, 0.24f, 6});
  EXPECT_LT(Pixel(edge).r, middle.r * 0.5f) << "fading towards the rim";
}

TEST_F(RenderTest, TheNightSkyIsDarkWithStars) {
  Camera& camera = MakeCamera({0, 0, 0}, {-45, 0, 0});  // looking up
  (void)camera;
  RenderSettings::SetSkybox(Material::CreateNightSky());
  Draw();
  int stars = 0;
  float brightest = 0.0f, sum = 0.0f;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      Color c = Pixel(x, y);
      // Darkness is averaged over blue while stars are found by red, so a bluish sky does not
      // count as stars.
      sum += c.b;
      brightest = std::max(brightest, c.r);
      if (c.r > 0.4f) ++stars;
    }
  }
  EXPECT_LT(sum / (kWidth * kHeight), 0.15f) << "mostly dark";
  EXPECT_GT(stars, 3) << "with a few bright points";
  // At most 2 % of the picture: 57600 / 50 = 1152. Bright pixels are counted, so a star covering
  // four pixels counts four times.
  EXPECT_LT(stars, kWidth * kHeight / 50);
}

TEST_F(RenderTest, ASpotLightLightsOnlyItsCone) {
  Camera& c = MakeCamera({0, 10, 0}, {90, 0, 0});
  // Leaves the lamp as the only light, so the floor outside its cone must be black.
  RenderSettings::SetAmbientIntensity(0.0f);
  GameObject& floor = GameObject::Create("Floor");
  floor.AddComponent<MeshRenderer>(Primitives::Plane(40, 40, 8), std::make_shared<Material>("Floor"));
  GameObject& lamp = GameObject::Create("Headlight");
  lamp.transform().SetPosition({0, 4, 0});
  lamp.transform().SetEulerAngles({90, 0, 0});  // shining straight down
  Light& spot = lamp.AddComponent<Light>();
  spot.SetType(Light::Type::Spot);
  spot.SetSpotAngle(40.0f);
  spot.SetRange(12.0f);
  spot.SetColor(Color::White());
  Draw();
  Color below = Pixel(c.WorldToScreenPoint({0, 0, 0}));
  // The floor is 4 m below a lamp with a range of 12 m: (1 - 1/3) squared = 0.44.
  EXPECT_NEAR(below.r, (1.0f - 4.0f / 12.0f) * (1.0f - 4.0f / 12.0f), 0.03f) << "fading with distance";
  // tan(20 degrees) x 4 m = 1.46 m: outside the cone the floor stays dark.
  EXPECT_TRUE(Near(Pixel(c.WorldToScreenPoint({2.5f, 0, 0})), Color::Black()));
  spot.SetType(Light::Type::Point);
  Draw();
  // The floor here is 4.7 m from the lamp. The same fading gives 0.37, and the slanted angle (4 /
  // 4.7) lowers it to about 0.31, well above the limit.
  EXPECT_GT(Pixel(c.WorldToScreenPoint({2.5f, 0, 0})).r, 0.2f) << "a point light shines all round";
}

TEST_F(RenderTest, EachSubMeshTakesItsOwnMaterial) {
  Camera& camera = MakeCamera();
  camera.SetClearFlags(Camera::ClearFlags::SolidColor);
  camera.SetBackgroundColor(Color::Black());
  // Two quads side by side, one per sub-mesh.
  auto mesh = std::make_shared<Mesh>("Sign");
  // The two positions on the seam appear twice, so each quad has four vertices of its own.
  mesh->SetVertices({{-2, -1, 0}, {-2, 1, 0}, {0, 1, 0}, {0, -1, 0}, {0, -1, 0}, {0, 1, 0}, {2, 1, 0}, {2, -1, 0}});
  mesh->SetTriangles({0, 1, 2, 0, 2, 3}, 0);
  mesh->SetTriangles({4, 5, 6, 4, 6, 7}, 1);
  GameObject& o = GameObject::Create("Sign");
  o.transform().SetPosition({0, 0, 6});
  MeshRenderer& r = o.AddComponent<MeshRenderer>(mesh);
  // Materials pair with sub-meshes by index: red for 0, blue for 1.
  r.SetMaterials({Unlit(Color::Red()), Unlit(Color::Blue())});
  Draw();
  EXPECT_TRUE(Near(Pixel(camera.WorldToScreenPoint({-1, 0, 6})), Color::Red()));
  EXPECT_TRUE(Near(Pixel(camera.WorldToScreenPoint({1, 0, 6})), Color::Blue()));
  EXPECT_EQ(r.GetBounds().center, Vector3(0, 0, 6));
  // Half of the 4 x 2 sign, with no depth because it is flat; the centre above has moved with the
  // object's transform.
  EXPECT_EQ(r.GetBounds().extents, Vector3(2, 1, 0));
}

TEST_F(RenderTest, ScreenCaptureWritesThePictureAsPng) {
  Camera& camera = MakeCamera();
  camera.SetClearFlags(Camera::ClearFlags::SolidColor);
  camera.SetBackgroundColor(Color(0.2f, 0.4f, 0.6f));
  MakeBox({-1, 0, 4}, Unlit(Color::Red()), {0.5f, 0.5f, 0.5f});
  TempFolder folder;
  std::filesystem::path file = folder.Path() / "shot.png";
  // A starting value the callback has to replace, so that a callback which was not run cannot pass
  // for a success.
  std::string result = "not called";
  // The lambda holds result by reference, so the frame that answers the request must run while
  // result still exists.
  ScreenCapture::CaptureScreenshot(file, [&](const std::string& error) { result = error; });
  // The request only waits at this point; the next frame takes the picture, writes the file and
  // reports back.
  EXPECT_TRUE(ScreenCapture::Pending());
  Draw();
  EXPECT_EQ(result, "");
  auto png = Texture::LoadFromFile(file);
  ASSERT_EQ(png->Width(), kWidth);
  ASSERT_EQ(png->Height(), kHeight);
  EXPECT_TRUE(Near(png->GetPixel(300, 170), Color(0.2f, 0.4f, 0.6f)));
  // The box is left of the middle, so a picture mirrored from side to side would show the
  // background here.
  Vector3 box = camera.WorldToScreenPoint({-1, 0, 4});
  EXPECT_TRUE(Near(png->GetPixel(static_cast<int>(box.x), static_cast<int>(box.y)), Color::Red()))
      << "the bottom-left origin survives the trip through the file";
}

TEST_F(RenderTest, ScreenCaptureIntoAMissingFolderReportsTheFailure) {
  MakeCamera();
  TempFolder folder;
  // None of these folders is created, so the file cannot be opened for writing.
  std::filesystem::path file = folder.Path() / "no" / "such" / "folder" / "shot.png";
  std::string result = "not called";
  ScreenCapture::CaptureScreenshot(file, [&](const std::string& error) { result = error; });
  Draw();
  EXPECT_NE(result, "");
  // Together with the line above, this shows that the callback ran and that it was given an error
  // text.
  EXPECT_NE(result, "not called");
  EXPECT_FALSE(std::filesystem::exists(file));
}

}  // namespace
}  // namespace vk::engine::testing

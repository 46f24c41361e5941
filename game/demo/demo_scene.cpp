/*
 * Builds the whole demo scene in code: the world first, then the car, the two cameras and the UI.
 * The road curve and the height function are shared by the terrain mesh and the tree placement, so
 * trees stand on the land that is drawn. The car has to exist before the minimap camera, which
 * follows its transform, and that camera's texture is then shown by an image in the UI. Button and
 * text field report through listeners that write to one status line. Build hands back plain
 * pointers to the parts a caller may need.
 */
#include "game/demo/demo_scene.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_blur.h"
#include "engine/render/particle_system.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/trail_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/ui/animation.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/input_field.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/demo/demo_car.h"

namespace vk::game {

using namespace vk::engine;  // this file builds a whole scene from engine parts

namespace {

// Centre line of the road: it swings 6 units to either side and repeats about every 419 units of
// z. Road colour, hills and trees all measure from it, so a change here moves them together.
float RoadX(float z) { return 6.0f * std::sin(z * 0.015f); }

// Eases from 0 to 1 with no slope at either end; input outside that range is clamped. For example
// 0.25 gives 0.156 and 0.5 gives 0.5.
float Smooth(float t) {
  t = Mathf::Clamp01(t);
  return t * t * (3.0f - 2.0f * t);
}

// The valley floor, with grass, a grey road, rock on the slopes and snow on the tops.
std::shared_ptr<Mesh> BuildTerrain() {
  // 200 cells of 2 units cover x from -200 to 200 and z from -40 to 360. Each side needs one more
  // vertex than cells, so there are 201 x 201 vertices.
  const int cells = 200;
  const float size = 2.0f;
  const float x0 = -200.0f, z0 = -40.0f;
  std::vector<Vector3> vertices;
  std::vector<Color> colors;
  vertices.reserve((cells + 1) * (cells + 1));
  for (int iz = 0; iz <= cells; ++iz) {
    for (int ix = 0; ix <= cells; ++ix) {
      float x = x0 + static_cast<float>(ix) * size, z = z0 + static_cast<float>(iz) * size;
      float h = DemoScene::TerrainHeight(x, z);
      vertices.emplace_back(x, h, z);
      float road = std::fabs(x - RoadX(z));
      Color c = Color(0.32f, 0.5f, 0.22f);
      // A little variation so the grass is not one flat colour.
      c = c * (0.92f + 0.08f * std::sin(x * 0.9f) * std::cos(z * 0.7f));
      if (road < 3.5f) c = Color(0.36f, 0.36f, 0.38f);
      // Rock blends in between heights 6 and 12, so height 9 is half rock; snow then blends over
      // that result from 28 to 34. Both come after the road colour, so where the pass climbs above
      // 6, beyond z = 144, the road fades into rock as well.
      if (h > 6.0f) c = Color::Lerp(c, Color(0.45f, 0.42f, 0.4f), (h - 6.0f) / 6.0f);
      if (h > 28.0f) c = Color::Lerp(c, Color(0.95f, 0.96f, 0.98f), (h - 28.0f) / 6.0f);
      // Set last, so the land is opaque whatever the scaling and blending did to alpha.
      c.a = 1.0f;
      colors.push_back(c);
    }
  }
  std::vector<uint32_t> triangles;
  triangles.reserve(cells * cells * 6);
  const uint32_t row = cells + 1;
  for (uint32_t iz = 0; iz < static_cast<uint32_t>(cells); ++iz) {
    for (uint32_t ix = 0; ix < static_cast<uint32_t>(cells); ++ix) {
      // Here a is a corner of the cell and c the vertex one row further along z. The first cell
      // has a = 0 and c = 201, giving triangles 0, 201, 202 and 0, 202, 1. Both wind the same way,
      // which keeps their normals on the same side.
      uint32_t a = iz * row + ix, c = a + row;
      triangles.insert(triangles.end(), {a, c, c + 1, a, c + 1, a + 1});
    }
  }
  auto mesh = std::make_shared<Mesh>("Terrain");
  mesh->SetVertices(std::move(vertices));
  mesh->SetColors(std::move(colors));
  mesh->SetTriangles(std::move(triangles));
  // Normals are worked out from the positions and triangles, so both must be set before this.
  mesh->RecalculateNormals();
  return mesh;
}

std::shared_ptr<Material> Lit(const char* name, Color color) {
  auto m = std::make_shared<Material>(name);
  m->SetColor(color);
  return m;
}

// The position is local to the parent; without a parent it is the place in the world.
GameObject& Thing(const char* name, std::shared_ptr<Mesh> mesh, std::shared_ptr<Material> material, Vector3 position,
                  Transform* parent = nullptr) {
  GameObject& o = GameObject::Create(name, parent);
  o.transform().SetLocalPosition(position);
  o.AddComponent<MeshRenderer>(std::move(mesh), std::move(material));
  return o;
}

void BuildWorld() {
  // Has to come first, since it would wipe the settings made below.
  RenderSettings::Reset();
  // The scene gets its own copy, so changing its skybox leaves the material that Sky() shares
  // untouched.
  RenderSettings::SetSkybox(std::make_shared<Material>(DemoScene::Sky()));
  RenderSettings::SetFog(true);
  RenderSettings::SetFogColor(DemoScene::kFogColor);
  RenderSettings::SetFogStartDistance(DemoScene::kFogStart);
  RenderSettings::SetFogEndDistance(DemoScene::kFogEnd);
  RenderSettings::SetAmbientLight(Color(0.42f, 0.47f, 0.56f));
  RenderSettings::SetShadowDistance(70.0f);

  GameObject& sun = GameObject::Create("Sun");
  sun.transform().SetEulerAngles({45.0f, -40.0f, 0.0f});
  Light& light = sun.AddComponent<Light>();
  light.SetColor(Color(1.0f, 0.95f, 0.85f));
  light.SetShadows(Light::Shadows::Soft);
  light.SetShadowStrength(0.8f);
  RenderSettings::SetSun(&light);

  GameObject& land = Thing("Terrain", BuildTerrain(), Lit("Land", Color::White()), Vector3::Zero());
  land.GetComponent<MeshRenderer>()->SetShadowCasting(ShadowCastingMode::Off);

  // Trees in two loose rows along the valley sides, away from the road and the car's circle.
  auto crown = Primitives::Cone(1.6f, 4.5f, 10);
  auto trunk = Primitives::Box({0.35f, 1.2f, 0.35f});
  auto leaves = Lit("Leaves", Color(0.12f, 0.32f, 0.14f));
  auto bark = Lit("Bark", Color(0.35f, 0.24f, 0.15f));
  for (int i = 0; i < 24; ++i) {
    float side = i % 2 == 0 ? 1.0f : -1.0f;
    float z = 6.0f + static_cast<float>(i) * 3.7f;
    // Even trees stand right of the road and odd ones left, 9 to 15 units from its centre line.
    // Tree 0 is at z = 6, where the road is at 0.54, so its x is 9.54.
    float x = RoadX(z) + side * (9.0f + 6.0f * std::fabs(std::sin(static_cast<float>(i) * 1.7f)));
    // The circle covers z from 19 to 33 and x from -19 to -5, right where the left row would
    // stand. Even when moved out, a tree is at most 29 units from the road, still on the flat
    // floor that ends at 30.
    if (side < 0.0f && z > 14.0f && z < 38.0f) x -= 14.0f;  // leave the car's circle clear
    float h = DemoScene::TerrainHeight(x, z);
    GameObject& tree = GameObject::Create("Tree " + std::to_string(i));
    tree.transform().SetPosition({x, h, z});
    // Half the trunk's height of 1.2, so its foot rests on the ground.
    Thing("Trunk", trunk, bark, {0, 0.6f, 0}, &tree.transform());
    Thing("Crown", crown, leaves, {0, 1.1f, 0}, &tree.transform());
  }

  // The lamp post glows red through its emission keyword.
  auto lamp = Lit("Lamp", DemoScene::kLampColor);
  lamp->SetColor("_EmissionColor", DemoScene::kLampEmission);
  lamp->EnableKeyword(Material::kEmission);
  Thing("Lamp", Primitives::Box(DemoScene::kLampSize), lamp, DemoScene::kLampPosition);
}

GameObject& BuildCar() {
  GameObject& car = GameObject::Create("Car");
  Thing("Body", Primitives::Box({1.8f, 0.7f, 4.0f}), Lit("Paint", Color(0.85f, 0.75f, 0.1f)), Vector3::Zero(),
        &car.transform());
  Thing("Cabin", Primitives::Box({1.5f, 0.55f, 1.9f}), Lit("Glass", Color(0.15f, 0.18f, 0.22f)), {0, 0.6f, -0.3f},
        &car.transform());
  std::vector<TrailRenderer*> trails;
  for (float side : {-0.75f, 0.75f}) {
    GameObject& wheel = GameObject::Create(side < 0 ? "RearLeft" : "RearRight", &car.transform());
    wheel.transform().SetLocalPosition({side, -0.53f, -1.3f});
    TrailRenderer& trail = wheel.AddComponent<TrailRenderer>();
    trail.SetAlignment(TrailRenderer::Alignment::Local);
    // Marks outlast the 5-second cycle of drifting and driving clean, so the last arc is still
    // fading when the next begins. A lap takes about 7.9 seconds, so they are gone when the car
    // comes round again.
    trail.SetTime(6.0f);
    trail.SetMinVertexDistance(0.3f);
    trail.SetStartWidth(0.3f);
    trail.SetEndWidth(0.3f);
    trail.SetStartColor(Color(0.08f, 0.08f, 0.08f, 0.85f));
    trail.SetEndColor(Color(0.08f, 0.08f, 0.08f, 0.0f));
    // Marks start switched off, as does the smoke below, to match DemoCar, which starts out not
    // drifting.
    trail.SetEmitting(false);
    trails.push_back(&trail);
  }
  GameObject& exhaust = GameObject::Create("Smoke", &car.transform());
  exhaust.transform().SetLocalPosition({0, -0.3f, -1.6f});
  ParticleSystem& smoke = exhaust.AddComponent<ParticleSystem>();
  smoke.Stop();
  // With a life of 1.8 seconds this keeps about 25 puffs alive during steady smoke.
  smoke.SetEmissionRate(14.0f);
  smoke.SetStartLifetime(1.8f);
  smoke.SetStartSpeed(0.6f);
  smoke.SetStartSize(0.8f);
  smoke.SetEndSize(3.0f);
  smoke.SetGravity(-0.4f);
  smoke.SetStartColor(Color(0.92f, 0.92f, 0.92f, 0.55f));
  smoke.SetEndColor(Color(0.92f, 0.92f, 0.92f, 0.0f));
  // A fixed seed makes the puffs repeat from run to run, which a reproducible picture depends on.
  smoke.SetRandomSeed(2024);
  DemoCar& driver = car.AddComponent<DemoCar>(DemoScene::kCircleCentre, DemoScene::kCircleRadius);
  driver.SetEffects(std::move(trails), &smoke);
  return car;
}

// The text fills its parent, so the parent's size sets the room it has. Two labels under one
// parent share the same area and are kept apart only by their alignment, as in the title.
Text& Label(const char* name, Transform* parent, const std::string& value, int size, TextAnchor alignment) {
  GameObject& o = UiElement::Create(name, parent);
  o.GetComponent<RectTransform>()->Stretch();
  Text& t = o.AddComponent<Text>(value);
  t.SetFontSize(size);
  t.SetAlignment(alignment);
  return t;
}

}  // namespace

float DemoScene::TerrainHeight(float x, float z) {
  float d = std::fabs(x - RoadX(z));
  // Stays 0 up to 30 units from the road, which keeps the floor flat. The floor at 0 also matters
  // to the power below, which has no real result for a negative base.
  float beside = std::max(0.0f, d - 30.0f);
  // At 46 units from the road beside is 16, so the slope gives 64 * 0.08 = 5.12. The ripple adds
  // or takes at most 3 and fades in over the first 20 units, so no step shows at the foot of the
  // hills.
  float hills = std::pow(beside, 1.5f) * 0.08f + 3.0f * std::sin(x * 0.07f + 1.0f) * std::cos(z * 0.05f) * Smooth(beside / 20.0f);
  // Climbs one unit in four beyond z = 120, across the road too: 20 units high at z = 200.
  float pass = std::max(0.0f, z - 120.0f) * 0.25f;
  return hills + pass;
}

const Material& DemoScene::Sky() {
  // Made on the first call and kept for the whole run, so the returned reference stays valid.
  static const std::shared_ptr<Material> sky = Material::CreateDaySky(kSkyTop, kSkyHorizon, kSkyGround);
  return *sky;
}

DemoScene::Objects DemoScene::Build() {
  Objects out;
  BuildWorld();
  GameObject& car = BuildCar();

  GameObject& cameraObject = GameObject::Create("Main Camera");
  cameraObject.SetTag(Camera::kMainCameraTag);
  cameraObject.transform().SetPosition(kCameraPosition);
  cameraObject.transform().SetEulerAngles(kCameraEuler);
  out.camera = &cameraObject.AddComponent<Camera>();
  out.camera->SetFieldOfView(kFieldOfView);
  out.camera->SetFarClipPlane(kFarClip);
  cameraObject.AddComponent<MotionBlur>().SetFrameBlending(0.3f);

  // The minimap camera draws into this texture and the map image shows it; both are square, so the
  // picture is not stretched.
  auto minimapTexture = std::make_shared<RenderTexture>(256, 256);
  GameObject& minimapObject = GameObject::Create("Minimap Camera");
  out.minimap = &minimapObject.AddComponent<Camera>();
  out.minimap->SetTargetTexture(minimapTexture);
  out.minimap->SetOrthographic(true);
  out.minimap->SetOrthographicSize(22.0f);
  out.minimap->SetClearFlags(Camera::ClearFlags::SolidColor);
  out.minimap->SetBackgroundColor(Color(0.1f, 0.12f, 0.1f));
  // The camera hangs 40 units above the car, so 80 reaches well past the valley floor.
  out.minimap->SetFarClipPlane(80.0f);
  out.minimap->SetDepth(-1.0f);
  out.minimap->SetSimplifiedShading(true);
  // Follows in LateUpdate, after the frame's Update calls, so it does not trail the car by a
  // frame.
  minimapObject.AddComponent<MinimapFollow>(&car.transform(), 40.0f);

  // --- UI on the 1920 x 1080 reference ---
  GameObject& canvasObject = UiElement::Create("Canvas", nullptr);
  out.canvas = &canvasObject.AddComponent<Canvas>();
  canvasObject.AddComponent<CanvasScaler>();
  GameObject& eventObject = GameObject::Create("EventSystem");
  out.events = &eventObject.AddComponent<EventSystem>();
  // The elements below pass the canvas corner they hang from, their size and an offset from that
  // corner. {1, 1} is the top right, so its offsets are negative to lead inwards.
  Transform* root = &canvasObject.transform();

  // The title slides in from the left and fades in.
  GameObject& title = UiElement::Create("Title", root, {0, 1}, {1000, 150}, {40, -40});
  // Gives the intro's alpha curve one value to drive, so both title labels fade together.
  title.AddComponent<CanvasGroup>();
  Label("Name", &title.transform(), "Vellimorsk engine demo", 64, TextAnchor::UpperLeft).SetColor(Color::White());
  Text& line = Label("Line", &title.transform(), "fog, sun shadows, tyre marks, smoke, minimap", 32, TextAnchor::LowerLeft);
  line.SetColor(Color(0.92f, 0.95f, 1.0f, 0.9f));
  auto intro = std::make_shared<AnimationClip>("Intro");
  // Ends at 40, the same x the title was created with; a new position needs changing in both
  // places.
  intro->SetCurve("", AnimationClip::Property::AnchoredPositionX, {{0.0f, -600.0f}, {0.8f, 40.0f}});
  intro->SetCurve("", AnimationClip::Property::Alpha, AnimationCurve::Linear(0.0f, 0.0f, 0.8f, 1.0f));
  title.AddComponent<Animation>().AddClip(intro);

  // The minimap in the top-right corner, on a dark frame.
  GameObject& frame = UiElement::Create("Minimap", root, {1, 1}, {340, 340}, {-40, -40});
  frame.AddComponent<Image>(Color(0.05f, 0.05f, 0.06f, 0.8f));
  GameObject& map = UiElement::Create("Map", &frame.transform());
  map.GetComponent<RectTransform>()->Stretch();
  // On a stretched rectangle this is relative to the parent: 340 - 20 leaves a 320 square and a
  // dark border around it.
  map.GetComponent<RectTransform>()->SetSizeDelta({-20, -20});
  RawImage& mapImage = map.AddComponent<RawImage>();
  mapImage.SetTexture(minimapTexture);
  mapImage.SetRaycastTarget(false);

  // A button that lightens under the pointer, darkens while pressed and counts clicks.
  GameObject& buttonObject = UiElement::Create("Button", root, {0, 0}, {380, 110}, {40, 40});
  buttonObject.AddComponent<Image>();
  out.button = &buttonObject.AddComponent<Button>();
  ColorBlock colors;
  colors.normalColor = kButtonColor;
  colors.highlightedColor = Color(0.3f, 0.55f, 0.95f);
  colors.pressedColor = Color(0.08f, 0.18f, 0.4f);
  // Same as the normal colour, so a button that stays selected after a click does not look
  // different.
  colors.selectedColor = kButtonColor;
  out.button->SetColors(colors);
  Text& buttonLabel = Label("Label", &buttonObject.transform(), "Press me", 44, TextAnchor::MiddleCenter);
  buttonLabel.SetColor(Color::White());
  // The label covers the button, so it must let the pointer through to the image beneath.
  buttonLabel.SetRaycastTarget(false);

  // A text input with a placeholder.
  GameObject& inputObject = UiElement::Create("Name Input", root, {0, 0}, {560, 110}, {460, 40});
  inputObject.AddComponent<Image>(Color(0.08f, 0.09f, 0.11f, 0.85f));
  out.input = &inputObject.AddComponent<InputField>();
  ColorBlock fieldColors;
  fieldColors.normalColor = Color(0.08f, 0.09f, 0.11f, 0.85f);
  fieldColors.highlightedColor = Color(0.14f, 0.15f, 0.18f, 0.9f);
  fieldColors.pressedColor = Color(0.05f, 0.05f, 0.06f, 0.9f);
  fieldColors.selectedColor = Color(0.12f, 0.13f, 0.16f, 0.9f);
  out.input->SetColors(fieldColors);
  GameObject& textArea = UiElement::Create("Text Area", &inputObject.transform());
  textArea.GetComponent<RectTransform>()->Stretch();
  textArea.GetComponent<RectTransform>()->SetSizeDelta({-40, -20});
  Text& typed = Label("Text", &textArea.transform(), "", 40, TextAnchor::MiddleLeft);
  typed.SetColor(Color::White());
  // A long name runs on along one line instead of wrapping inside the low field.
  typed.SetHorizontalOverflow(Text::HorizontalWrapMode::Overflow);
  typed.SetRaycastTarget(false);
  Text& hint = Label("Placeholder", &textArea.transform(), "Type your name...", 40, TextAnchor::MiddleLeft);
  hint.SetColor(Color(1, 1, 1, 0.45f));
  hint.SetRaycastTarget(false);
  out.input->SetTextComponent(&typed);
  out.input->SetPlaceholder(&hint);
  out.input->SetCharacterLimit(24);

  // What the widgets did.
  GameObject& statusObject = UiElement::Create("Status", root, {0, 0}, {900, 60}, {40, 170});
  out.status = &Label("Text", &statusObject.transform(), "Click the button or type a name", 34, TextAnchor::LowerLeft);
  out.status->SetColor(Color(1, 1, 1, 0.95f));
  // The listeners run after Build has returned, so they copy this pointer rather than refer to the
  // local out.
  Text* status = out.status;
  // The count lives on the heap and is held by the listener, so it survives the end of Build, and
  // copies of the listener share it.
  auto clicks = std::make_shared<int>(0);
  out.button->OnClick().AddListener([status, clicks] {
    ++*clicks;
    status->SetText("Clicked " + std::to_string(*clicks) + (*clicks == 1 ? " time" : " times"));
  });
  out.input->OnEndEdit().AddListener([status](const std::string& name) {
    // Replaces whatever the status line showed, including the click message; the click count
    // itself carries on.
    status->SetText(name.empty() ? "No name given" : "Hello, " + name + "!");
  });
  return out;
}

}  // namespace vk::game

/*
 * Builds the race scene in code, without a scene file: the sun, the race objects, the car
 * skeleton, two cameras and the display. Register has to run before the scene can be loaded by its
 * index; it also ties Progress to the selection in Info and gives the countdown and the summary
 * their sounds. On each load Build creates the objects and joins them by pointers in the
 * Controller and the Initializer, which takes over when the scene starts. The selection, `driver`
 * and `upgrade` are static inputs, so they must be in place before the load.
 */
#include "game/race/race_scene.h"

#include <memory>

#include "engine/input/input.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/motion_blur.h"
#include "engine/render/primitives.h"
#include "engine/render/render_settings.h"
#include "engine/render/render_texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/core/log.h"
#include "game/audio/car_audio.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_controller.h"
#include "game/car/car_skeleton.h"
#include "game/garage/car_creator.h"
#include "game/garage/car_light.h"
#include "game/garage/car_template.h"
#include "game/config/scene_name.h"
#include "game/ghost/ghost.h"
#include "game/input/control.h"
#include "game/race/camera_controller.h"
#include "game/race/controller.h"
#include "game/race/countdown.h"
#include "game/progression/progress.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/mini_map.h"
#include "game/race/stock.h"
#include "game/race/summary.h"
#include "game/race/timer.h"
#include "game/race/ui.h"
#include "game/ui/ui_root.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::GameObject;
using engine::Vector3;

namespace {

// A plain body on the skeleton when the car's model cannot be had (its content is missing), so the
// race still runs and the cameras have something to look at.
void PlainBody(const CarTemplate& skeleton) {
  GameObject& body = GameObject::Create("Body", &skeleton.object->transform());
  // Lifts the box by half its height so that its underside lies at bodyBottom: with a bottom of
  // 0.2 and a height of 1.0 the centre is at 0.7.
  body.transform().SetLocalPosition({0.0f, CarSkeleton::bodyBottom + CarSkeleton::bodyHeight * 0.5f, 0.0f});
  auto paint = std::make_shared<engine::Material>("Paint");
  paint->SetColor(engine::Color(0.8f, 0.12f, 0.1f, 1.0f));
  body.AddComponent<engine::MeshRenderer>(
      engine::Primitives::Box({CarSkeleton::bodyWidth, CarSkeleton::bodyHeight, CarSkeleton::bodyLength}), paint);
  // The body takes the skeleton's layer, so that whatever picks objects by layer treats it as part
  // of the car.
  body.SetLayerRecursively(skeleton.object->Layer());
}

}  // namespace

void RaceScene::Register(engine::SceneManager& scenes) {
  // Progress gets a function and not a value, so a selection changed later in Info is seen the
  // next time it asks.
  Progress::SetSelectionSource([] {
    // The unique id is asked for only while a Stock exists; at other times the map's plain index
    // takes its place.
    int32_t uniqueId = Library::stock != nullptr ? Info::MapUniqueId() : Info::map;
    return Progress::Selection{Info::map, uniqueId, static_cast<int>(Info::mapType), Info::mapSection};
  });
  // The race's one-shot sounds through the music and sound player, when there is one.
  Countdown::audioClips = [](int scene) {
    // The clips are numbered from 1 while `scene` counts from 0, so scene 0 plays "countdown1".
    // The player is looked up at each call, and without one the countdown stays silent.
    if (SoundController* sound = SoundController::Instance()) sound->Play(SoundBank::Get("countdown" + std::to_string(scene + 1)));
  };
  Summary::newHighscoreAudio = [] {
    if (SoundController* sound = SoundController::Instance()) sound->Play(SoundBank::Get("new_record"));
  };
  // The same fallback as for the selection: with no Stock the index itself is returned.
  Progress::SetMapUniqueIdSource([](int mapIndex) {
    return Library::stock != nullptr ? Info::GetMapUniqueId(mapIndex) : mapIndex;
  });
  scenes.Register(static_cast<int>(SceneName::Game), "Race", [](engine::Scene& scene) { Build(scene); });
}

void RaceScene::Build(engine::Scene&) {
  // Clears the settings left by an earlier scene. It has to come before SetSun below, or it could
  // undo it.
  engine::RenderSettings::Reset();

  GameObject& sun = GameObject::Create("Sun");
  engine::Light& light = sun.AddComponent<engine::Light>();
  light.SetShadows(engine::Light::Shadows::Soft);
  light.SetShadowStrength(0.8f);
  engine::RenderSettings::SetSun(&light);

  // The race objects; Stock first, so the selection's records are there for everything after.
  GameObject& race = GameObject::Create("Race");
  Stock& stock = race.AddComponent<Stock>();
  Timer& timer = race.AddComponent<Timer>();
  Controller& controller = race.AddComponent<Controller>();
  Control& control = race.AddComponent<Control>();
  controller.timer = &timer;
  controller.control = &control;

  // The car skeleton at the Downhill start, with its lamps and sound.
  CarTemplate& skeleton = CarTemplate::Create(Info::carInfo);

  // The ghost: replays from "Set", records the car from "Go", saved by the summary.
  Ghost& ghost = race.AddComponent<Ghost>();
  // Fixed when the scene is built: the ghost keeps this selection even if Info moves on to another
  // map later.
  ghost.selection = {Info::MapName(), Info::mapType, Info::freeRide};
  ghost.car = skeleton.car;
  // Points into the Stock component, which sits on the same object as the ghost.
  ghost.cars = &stock.cars;
  controller.ghost = &ghost;
  // The callback is static and can outlive this scene, so it holds a handle and not a pointer.
  // Once the ghost is gone the handle tests false and the callback reports that nothing was saved.
  Summary::saveGhost = [handle = ghost.HandleAs<Ghost>()] { return handle ? handle->Save() : false; };
  CarAudio& carAudio = skeleton.object->AddComponent<CarAudio>();

  // The race camera: placed by the countdown, then following the car.
  GameObject& cameraObject = GameObject::Create("Race Camera");
  cameraObject.SetTag(engine::Camera::kMainCameraTag);
  engine::Camera& camera = cameraObject.AddComponent<engine::Camera>();
  camera.SetFieldOfView(60.0f);
  camera.SetNearClipPlane(0.1f);
  camera.SetFarClipPlane(400.0f);
  CameraController& cameraController = cameraObject.AddComponent<CameraController>();
  engine::MotionBlur& blur = cameraObject.AddComponent<engine::MotionBlur>();
  // Off to begin with; the Initializer receives the component below.
  blur.SetEnabled(false);
  controller.cameraController = &cameraController;
  cameraObject.transform().SetPosition({0.0f, 3.0f, -8.0f});

  // The minimap camera draws the road from above into a picture of the display.
  auto minimap = std::make_shared<engine::RenderTexture>(320, 320);
  GameObject& mapCameraObject = GameObject::Create("MiniMap Camera");
  engine::Camera& mapCamera = mapCameraObject.AddComponent<engine::Camera>();
  // The camera draws into this texture, and the UI holds the same one further down to show it.
  mapCamera.SetTargetTexture(minimap);
  mapCamera.SetOrthographic(true);
  mapCamera.SetOrthographicSize(60.0f);
  mapCamera.SetClearFlags(engine::Camera::ClearFlags::SolidColor);
  mapCamera.SetBackgroundColor(engine::Color(0.05f, 0.07f, 0.1f, 1.0f));
  mapCamera.SetFarClipPlane(200.0f);
  mapCamera.SetNearClipPlane(0.5f);
  mapCamera.SetDepth(-1.0f);
  mapCameraObject.transform().SetPosition({0.0f, MiniMap::height, 0.0f});
  // A pitch of 90 degrees turns the view straight down, from MiniMap::height above the ground.
  mapCameraObject.transform().SetEulerAngles({90.0f, 0.0f, 0.0f});
  MiniMap& miniMap = race.AddComponent<MiniMap>(&mapCameraObject.transform());

  // The display: its canvas, the countdown window and the curtain over everything until the road is in.
  UiRoot& root = UiRoot::Build("RaceUI", 10);
  UI& ui = root.Canvas().AddComponent<UI>();
  ui.canvas = &root.Windows();
  ui.minimap = minimap;
  Countdown& countdown = Countdown::Build(root.Windows());
  GameObject& curtain = UiStyle::Stretched(root.Canvas().transform(), "Curtain");
  curtain.AddComponent<engine::Image>(engine::Color(0.02f, 0.03f, 0.05f, 1.0f));

  GameObject& setup = GameObject::Create("Initializer");
  // Its fields are filled here, during the build, because it uses them when the scene starts.
  Initializer& initializer = setup.AddComponent<Initializer>();
  initializer.car = skeleton.car;
  initializer.parts = skeleton;
  initializer.carLight = skeleton.carLight;
  initializer.carAudio = &carAudio;
  initializer.carTemplate = &skeleton;
  CarTemplate* parts = &skeleton;
  // Stored now and run later by the Initializer, so it reads the car and the time of day from Info
  // at that moment. The CarCreator constructor does the whole assembly, which is why the object is
  // not kept. A failure is logged and replaced by the plain body, so it does not stop the race.
  initializer.assembly = [parts] {
    try {
      CarCreator creator(Info::carInfo, *parts, Info::IsNight());
    } catch (const std::exception& e) {
      engine::Log::Error("the car ", Info::carInfo.id, " cannot be assembled from its model, a plain body drives: ",
                         e.what());
      PlainBody(*parts);
    }
  };
  // Lets the controller pause the car's sound without knowing CarAudio. The component is captured
  // by reference, so this must not be called after the car has been destroyed.
  controller.audioController = [&carAudio](bool paused) {
    if (paused) {
      carAudio.Pause();
    } else {
      carAudio.UnPause();
    }
  };
  initializer.control = &control;
  initializer.countdown = &countdown;
  initializer.controller = &controller;
  initializer.cameraController = &cameraController;
  initializer.motion = &blur;
  initializer.miniMap = &miniMap;
  initializer.ghost = &ghost;
  initializer.ui = &ui;
  initializer.curtain = &curtain;
  initializer.nightSkybox = engine::Material::CreateNightSky();
  // Copied on each build, so clearing the static fields later does not affect a race already
  // built.
  initializer.driver = driver;
  initializer.upgrade = upgrade;
  // Called last, so that a hook finds all the fields filled and can still replace them before the
  // scene starts.
  if (onBuilt) onBuilt(initializer);
}

}  // namespace vk::game

#include "game/config/game_app.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_mapping.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/screen_capture.h"
#include "engine/render/window.h"
#include "engine/scene/game_object.h"
#include "game/audio/music.h"
#include "game/audio/sound_bank.h"
#include "game/audio/sound_controller.h"
#include "game/audio/wave_file_output.h"
#include "game/config/app_controller.h"
#include "game/config/app_services.h"
#include "game/config/scene.h"
#include "game/config/script_player.h"
#include "game/config/trace_writer.h"
#include "game/menu/account.h"
#include "game/menu/main_menu.h"
#include "game/online/request.h"
#include "game/online/server_helper.h"
#include "game/online/web_server.h"
#include "game/ui/event_controller.h"
#include "game/ui/toast.h"
#include "game/persistence/storage.h"
#include "game/progression/progress.h"
#include "game/race/map_scene.h"
#include "game/race/race_scene.h"
#include "game/race/ui.h"

namespace vk::game {
namespace {

volatile std::sig_atomic_t quitSignalled = 0;

extern "C" void OnQuitSignal(int) { quitSignalled = 1; }

// Turns SIGINT and SIGTERM into an orderly quit, so the quit notice still keeps the books.
class QuitOnSignal : public engine::IFrameSystem {
 public:
  QuitOnSignal() {
    quitSignalled = 0;
    previousInt_ = std::signal(SIGINT, OnQuitSignal);
    previousTerm_ = std::signal(SIGTERM, OnQuitSignal);
  }
  ~QuitOnSignal() override {
    std::signal(SIGINT, previousInt_);
    std::signal(SIGTERM, previousTerm_);
  }
  void PollInput() override {
    if (quitSignalled != 0) engine::Runtime::Instance().RequestQuit();
  }

 private:
  void (*previousInt_)(int);
  void (*previousTerm_)(int);
};

// Stands in for the main menu until it exists: on the menu's first start of a run it refills or restores
// the daily rewards, so that the pause and quit bookkeeping stores the real count. `loaded` is the run's
// (a run is one GameApp) and outlives the scene.
class MenuStartup : public engine::Component {
 public:
  MenuStartup(std::function<void()> then, bool* loaded) : then_(std::move(then)), loaded_(loaded) {}

 protected:
  void Start() override {
    Music::EnableMusic();
    if (!*loaded_ && Storage::HasStore()) {
      *loaded_ = true;
      Progress::LoadDailyRewards([] {});
    }
    if (then_) then_();
  }

 private:
  std::function<void()> then_;
  bool* loaded_;
};

}  // namespace

// Asks for the pictures of --screenshot-at in their frames; the window takes them when the frame is drawn.
class GameApp::Screenshots : public engine::IFrameSystem {
 public:
  explicit Screenshots(std::vector<RunOptions::Screenshot> shots) : shots_(std::move(shots)) {}
  void PollInput() override {
    int64_t frame = engine::Time::FrameCount();
    for (const RunOptions::Screenshot& shot : shots_) {
      if (shot.frame != frame) continue;
      std::string file = shot.file.string();
      engine::ScreenCapture::CaptureScreenshot(shot.file, [file, frame](const std::string& error) {
        if (error.empty()) {
          engine::Log::Info("screenshot of frame ", frame, " written to ", file);
        } else {
          engine::Log::Error("screenshot of frame ", frame, " not written: ", error);
        }
      });
    }
  }

 private:
  std::vector<RunOptions::Screenshot> shots_;
};

GameApp::GameApp(IAppServices* services, Mode mode)
    : runtime_(std::make_unique<engine::Runtime>()), services_(services) {
  Scene::Reset();
  Scene::AddAfterLoadListener([](SceneName scene) {
    if (SoundController* player = SoundController::Instance()) player->Play(scene);
  });
  if (mode == Mode::Windowed) {
    // VK_WINDOW_SIZE=WxH opens the window at another size (pictures of wide screens, bug reports).
    engine::Window::Settings settings;
    if (const char* size = std::getenv("VK_WINDOW_SIZE")) {
      int w = 0, h = 0;
      if (std::sscanf(size, "%dx%d", &w, &h) == 2 && w >= 320 && h >= 240 && w <= 7680 && h <= 4320) {
        settings.width = w;
        settings.height = h;
      } else {
        engine::Log::Warning("VK_WINDOW_SIZE must read WIDTHxHEIGHT (320x240 to 7680x4320), not '", size, "'");
      }
    }
    window_ = std::make_unique<engine::Window>(settings);
    engine::InputMapping mapping = engine::InputMapping::Defaults();
    try {
      engine::InputMapping::LoadResult loaded = engine::InputMapping::LoadOrCreate(engine::InputMapping::DefaultPath());
      if (!loaded.error.empty()) engine::Log::Warning("input mapping not used, defaults instead: ", loaded.error);
      mapping = std::move(loaded.mapping);
    } catch (const std::exception& e) {
      engine::Log::Warning("input mapping not used, defaults instead: ", e.what());
    }
    input_ = std::make_unique<engine::InputSystem>(std::move(mapping), engine::InputSystem::Options{.openDevices = true});
    engine::InputSystem* input = input_.get();
    window_->AddEventListener([input](const engine::PlatformEvent& event) { input->HandleEvent(event); });
    audio_ = engine::AudioSystem::OpenOrSilent();
  } else {
    input_ = std::make_unique<engine::InputSystem>();
  }
  runtime_->AddSystem(*input_);
  physics_ = std::make_unique<engine::PhysicsWorld>();
  runtime_->AddSystem(*physics_);
  AppController::SetServices(services_);
  appTemplate_ = std::make_unique<engine::Template>("AppController");
  appTemplate_->Root().AddComponent<AppController>();
  // The request manager lives on the application object for the whole run.
  appTemplate_->Root().AddComponent<WebServer>();
  // The music and short-sound player lives with it.
  appTemplate_->Root().AddComponent<SoundController>();
  // Server messages become toasts; a scene load lifts the navigation's wait for a page scan.
  Request::SetToast([](const std::string& text) { Toast::Show(text); });
  EventController::ResetStatics();
  Scene::AddBeforeLoadListener([] { EventController::OnLoadScene(); });
  runtime_->Scenes().AddLoadedListener([](engine::Scene& scene, engine::LoadSceneMode) {
    TraceWriter::Write("scene", {{"name", scene.Name()}, {"index", scene.BuildIndex()}});
  });
}

GameApp::GameApp(IAppServices* services, const RunOptions& options)
    : GameApp(services, options.headless ? Mode::Headless : Mode::Windowed) {
  options_ = options;
  InstallRunOptions();
}

void GameApp::InstallRunOptions() {
  if (options_.audioOut) {
    waveOut_ = std::make_unique<WaveFileOutput>(*options_.audioOut, options_.frameSeconds);
    runtime_->AddSystem(*waveOut_);
  }
  if (options_.trace) {
    trace_ = std::make_unique<TraceWriter>(*options_.trace);
    TraceWriter::SetCurrent(trace_.get());
  }
  if (options_.script) {
    script_ = std::make_unique<ScriptPlayer>(ScriptReader::Read(*options_.script), *input_);
    runtime_->AddSystem(*script_);
  }
  if (!options_.screenshots.empty()) {
    screenshots_ = std::make_unique<Screenshots>(options_.screenshots);
    runtime_->AddSystem(*screenshots_);
  }
}

GameApp::~GameApp() {
  runtime_->NotifyQuit();
  // Scenes go first: their components may still hold sources, devices and the window.
  runtime_.reset();
  physics_.reset();
  audio_.reset();
  waveOut_.reset();
  input_.reset();
  window_.reset();
  AppController::SetServices(nullptr);
  Request::SetToast(nullptr);
  // The trace stays open to the last: scenes write to it while they go.
  script_.reset();
  screenshots_.reset();
  if (TraceWriter::Current() == trace_.get()) TraceWriter::SetCurrent(nullptr);
  trace_.reset();
}

void GameApp::BuildMenuScene() {
  // The menu scene makes the application object when it is the first scene of the process.
  // Its request manager and sound player become the run's; each clears itself when the object goes.
  if (Scene::IsFirstScene()) {
    engine::GameObject& app = engine::Instantiate(*appTemplate_);
    WebServer::main = app.GetComponent<WebServer>();
    SoundController::SetInstance(app.GetComponent<SoundController>());
  }
  if (mainMenu_) {
    MainMenu::BuildScene();
    return;
  }
  engine::GameObject& menu = engine::GameObject::Create("MainMenu");
  menu.AddComponent<MenuStartup>(menuStart_, &dailyRewardsLoaded_);
}

void GameApp::Boot() {
  auto& scenes = runtime_->Scenes();
  scenes.Register(static_cast<int>(SceneName::Menu), "Menu", [this](engine::Scene&) { BuildMenuScene(); });
  RaceScene::Register(scenes);
  RegisterMapScenes(scenes);
  // The menus sit above the race: the race display opens their account window at the end of a race.
  UI::SetAccountTemplate([] { return MainMenu::Account::BuildTemplate(); });
  MainMenu::Account::newLevelAudio = [] {
    if (SoundController* sound = SoundController::Instance()) sound->Play(SoundBank::Get("level_up"));
  };
  MainMenu::Account::postHighscore = [](int32_t mapId, int32_t time) { ServerHelper::SetHighscore(Request(), mapId, time); };
  // Links open in the system browser only when there is a screen to come back to.
  MainMenu::openLink = nullptr;
  if (window_) MainMenu::openLink = [](const std::string& url) { return engine::Window::OpenLink(url); };
  // The first scene is shown before any Scene::Load, so Scene::current stays Editor until one.
  scenes.LoadScene(static_cast<int>(SceneName::Menu));
  runtime_->Frame(0.0f);
}

GameApp::Report GameApp::MakeReport(int64_t frames, double seconds) const {
  Report r;
  r.frames = frames;
  r.seconds = seconds;
  r.physicsSteps = engine::Time::FixedStepCount();
  r.scene = Scene::current;
  for (const auto& scene : runtime_->Scenes().LoadedScenes()) r.objects += scene->ObjectCount();
  r.objects += runtime_->Scenes().PersistentScene().ObjectCount();
  r.components = runtime_->ComponentCount();
  r.routines = runtime_->Routines().Count();
  return r;
}

GameApp::Report GameApp::RunHeadless(int64_t frames, float frameSeconds) {
  QuitOnSignal signals;
  runtime_->AddSystem(signals);
  int64_t ran = runtime_->RunHeadless({frameSeconds, frames});
  runtime_->RemoveSystem(signals);
  Report report = MakeReport(ran, static_cast<double>(ran) * frameSeconds);
  runtime_->NotifyQuit();
  return report;
}

void GameApp::RunWindowed() {
  if (!window_) throw std::logic_error("RunWindowed needs a GameApp made in windowed mode");
  if (options_.FixedFrameTime()) {
    // Scripted or fixed-length frames: each frame counts the same time however long it took to draw.
    runtime_->AddSystem(*window_);
    while (!runtime_->QuitRequested()) runtime_->Frame(options_.frameSeconds);
    runtime_->RemoveSystem(*window_);
  } else {
    engine::Window::Run(*runtime_, *window_);
  }
  runtime_->NotifyQuit();
}

GameApp::Report GameApp::Run() {
  if (window_) {
    int64_t first = engine::Time::FrameCount();
    RunWindowed();
    return MakeReport(engine::Time::FrameCount() - first, engine::Time::UnscaledNow());
  }
  // With a script and no frame count the run lasts until the script has played out (or quits).
  int64_t frames = options_.frames.value_or(script_ ? -1 : RunOptions::kDefaultHeadlessFrames);
  QuitOnSignal signals;
  runtime_->AddSystem(signals);
  int64_t ran = 0;
  while (!runtime_->QuitRequested() && (frames < 0 || ran < frames)) {
    runtime_->Frame(options_.frameSeconds);
    ++ran;
    if (script_ && !options_.frames && script_->Finished()) break;
  }
  runtime_->RemoveSystem(signals);
  Report report = MakeReport(ran, static_cast<double>(ran) * options_.frameSeconds);
  runtime_->NotifyQuit();
  return report;
}

std::string GameApp::Describe(const Report& r) {
  const char* scene = r.scene == 0 ? "Menu" : r.scene == 1 ? "Game" : r.scene == -1 ? "first scene" : "map";
  char line[256];
  std::snprintf(line, sizeof line,
                "headless: %lld frames, %.3f s of game time, %lld physics steps; scene %s (current %d); "
                "%zu objects, %zu components, %zu routines",
                static_cast<long long>(r.frames), r.seconds, static_cast<long long>(r.physicsSteps), scene, r.scene,
                r.objects, r.components, r.routines);
  return line;
}

}  // namespace vk::game

#include "game/config/game_app.h"

#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>

#include "engine/audio/audio_system.h"
#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input_mapping.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/window.h"
#include "engine/scene/game_object.h"
#include "game/config/app_controller.h"
#include "game/config/app_services.h"
#include "game/config/scene.h"
#include "game/online/web_server.h"
#include "game/persistence/storage.h"
#include "game/progression/progress.h"
#include "game/race/map_scene.h"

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
// the daily rewards, so that the pause and quit bookkeeping stores the real count.
bool dailyRewardsLoaded = false;  // once per run; a run is one GameApp

class MenuStartup : public engine::Component {
 protected:
  void Start() override {
    if (dailyRewardsLoaded || !Storage::HasStore()) return;
    dailyRewardsLoaded = true;
    Progress::LoadDailyRewards([] {});
  }
};

}  // namespace

GameApp::GameApp(IAppServices* services, Mode mode)
    : runtime_(std::make_unique<engine::Runtime>()), services_(services) {
  Scene::Reset();
  dailyRewardsLoaded = false;
  if (mode == Mode::Windowed) {
    window_ = std::make_unique<engine::Window>(engine::Window::Settings{});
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
    window_->AddEventListener([input](const SDL_Event& event) { input->HandleEvent(event); });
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
}

GameApp::~GameApp() {
  runtime_->NotifyQuit();
  // Scenes go first: their components may still hold sources, devices and the window.
  runtime_.reset();
  physics_.reset();
  audio_.reset();
  input_.reset();
  window_.reset();
  AppController::SetServices(nullptr);
}

void GameApp::BuildMenuScene() {
  // The menu scene makes the application object when it is the first scene of the process.
  engine::GameObject& menu = engine::GameObject::Create("MainMenu");
  if (Scene::IsFirstScene()) engine::Instantiate(*appTemplate_);
  menu.AddComponent<MenuStartup>();
}

void GameApp::Boot() {
  auto& scenes = runtime_->Scenes();
  scenes.Register(static_cast<int>(SceneName::Menu), "Menu", [this](engine::Scene&) { BuildMenuScene(); });
  scenes.Register(static_cast<int>(SceneName::Game), "Race", [](engine::Scene&) {});
  RegisterMapScenes(scenes);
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
  engine::Window::Run(*runtime_, *window_);
  runtime_->NotifyQuit();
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

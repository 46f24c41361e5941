/*
 * Assembles the main menu scene and steers the player from the map list through sections and
 * garage to the race. Fixed windows are built once and reopened, while the rest are created from
 * templates through a windows controller, whose events move key navigation and toggle the return
 * button. The selection goal (campaign, highscore or free ride) decides how tiles are decorated
 * and where a chosen section leads; the choices themselves are stored in Info, which the race
 * start then uses. Signing in runs in a second controller above the first, and Return closes the
 * topmost layer before touching those below. BuildScene must create the UI root and the templates
 * before the windows that use them.
 */
#include "game/menu/main_menu.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/input/input_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/text.h"
#include "game/audio/music.h"
#include "game/ui/cursor_controller.h"
#include "game/ui/axis_input.h"
#include "game/audio/ui_sound.h"
#include "game/car/car_data_folder.h"
#include "game/config/app_controller.h"
#include "game/config/app_services.h"
#include "game/config/scene.h"
#include "game/config/trace_writer.h"
#include "game/garage/garage_screens.h"
#include "game/menu/account.h"
#include "game/menu/account_menu.h"
#include "game/menu/account_windows.h"
#include "game/menu/highscore.h"
#include "game/menu/login.h"
#include "game/menu/main_window.h"
#include "game/menu/map_selection.h"
#include "game/menu/menu_background.h"
#include "game/menu/menu_style.h"
#include "game/menu/options.h"
#include "game/online/plinx_account.h"
#include "game/persistence/storage.h"
#include "game/progression/exp.h"
#include "game/progression/preference.h"
#include "game/progression/progress.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/stock.h"
#include "game/ui/event_controller.h"
#include "game/ui/loading_window.h"
#include "game/ui/pointers_controller.h"
#include "game/ui/styled_button.h"
#include "game/ui/tile.h"
#include "game/ui/ui_root.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::GameObject;
using engine::Vector2;

// Each template is built once, when this struct is created in BuildScene, and then copied for each
// new window or tile decoration.
struct MainMenu::Templates {
  engine::Template maps = Map::BuildTemplate();
  engine::Template sections = Section::BuildTemplate();
  engine::Template mapTypes = MapType::BuildTemplate();
  engine::Template confirm = ConfirmDialog::BuildTemplate();
  engine::Template account = Account::BuildTemplate();
  engine::Template loading = LoadingWindow::BuildTemplate();
  engine::Template signIn = SignInWindow::BuildTemplate();
  engine::Template login = Login::BuildTemplate();
  engine::Template accountItems = AccountMenuItems::BuildTemplate();
  engine::Template medalsContainer = BuildMedalsContainer();
  engine::Template medalContainer = BuildMedalContainer();
  engine::Template timeRecordContainer = BuildTimeRecordContainer();

  static engine::Template BuildMedalsContainer();
  static engine::Template BuildMedalContainer();
  static engine::Template BuildTimeRecordContainer();
};

namespace {

// The medal counter of a map tile: four numbers, each beside its medal's dot. Its texts in hierarchy
// order show the medals from platinum down to bronze, so they are laid out right to left.
constexpr float kCounterStep = 56.0f;

engine::Transform& Decoration(engine::Template& t, Vector2 size, Vector2 pivot) {
  GameObject& root = t.Root();
  // The pivot matters beyond layout: AddFields reads it to choose the tile corner the decoration
  // goes to.
  engine::RectTransform& rt = root.AddComponent<engine::RectTransform>();
  rt.SetSizeDelta(size);
  rt.SetPivot(pivot);
  return root.transform();
}

}  // namespace

engine::Template MainMenu::Templates::BuildMedalsContainer() {
  engine::Template t("MedalsContainer");
  engine::Transform& root = Decoration(t, {4 * kCounterStep, 44.0f}, {1.0f, 1.0f});
  GameObject& pill = engine::UiElement::Create(t, "Pill", &root);
  pill.GetComponent<engine::RectTransform>()->Stretch();
  engine::Image& shade = pill.AddComponent<engine::Image>(engine::Color{0.02f, 0.03f, 0.06f, 0.78f});
  shade.SetSprite(UiSprites::Rounded());
  shade.SetType(engine::Image::Type::Sliced);
  shade.SetRaycastTarget(false);
  // Cells are created from medal 3 down to medal 0 while x runs from right to left: k = 0 gives
  // medal 3 at 112 - 28 = 84, and k = 3 gives medal 0 at -84. ShowMaps finds the count labels by
  // this hierarchy order, so changing it would put the numbers beside the wrong dots.
  for (int k = 0; k < 4; ++k) {
    int medal = 3 - k;
    float x = 4 * kCounterStep * 0.5f - kCounterStep * (static_cast<float>(k) + 0.5f);
    GameObject& cell = engine::UiElement::Create(*&t, "Medal" + std::to_string(medal), &root);
    auto* rt = cell.GetComponent<engine::RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    rt->SetSizeDelta({kCounterStep, 44.0f});
    rt->SetAnchoredPosition({x, 0.0f});
    MenuStyle::Dot(cell.transform(), "Dot", 20.0f, {-12.0f, 0.0f}, MenuColors::Medal[medal]);
    UiStyle::Label(cell.transform(), "Count", "0", UiTextSize::Caption, {26.0f, 44.0f}, {12.0f, 0.0f},
                   engine::TextAnchor::MiddleLeft, UiColors::Text, true);
  }
  return t;
}

// Left empty on purpose of layout only: the dots are added per tile in AddMapSectionsFields, as
// their number depends on the medals won.
engine::Template MainMenu::Templates::BuildMedalContainer() {
  engine::Template t("MedalContainer");
  Decoration(t, {200.0f, 44.0f}, {1.0f, 1.0f});
  return t;
}

engine::Template MainMenu::Templates::BuildTimeRecordContainer() {
  engine::Template t("TimeRecordContainer");
  engine::Transform& root = Decoration(t, {230.0f, 52.0f}, {1.0f, 1.0f});
  GameObject& pill = engine::UiElement::Create(t, "Pill", &root);
  pill.GetComponent<engine::RectTransform>()->Stretch();
  engine::Image& image = pill.AddComponent<engine::Image>(engine::Color{0.02f, 0.03f, 0.06f, 0.8f});
  image.SetSprite(UiSprites::Rounded());
  image.SetType(engine::Image::Type::Sliced);
  image.SetRaycastTarget(false);
  UiStyle::Label(root, "Time", "", UiTextSize::Body, {210.0f, 52.0f}, {0.0f, 0.0f}, engine::TextAnchor::MiddleCenter,
                 UiColors::Gold, true);
  return t;
}

// The sign-in flow's controller also names the menu as its owner, so this works for windows in
// that flow too. Under another owner, such as the race's UI, the cast gives null.
MainMenu* MainMenu::Window::Menu() const {
  WindowsController* controller = GetWindowsController();
  return controller != nullptr ? dynamic_cast<MainMenu*>(controller->Controller()) : nullptr;
}

MainMenu::MainMenu() = default;
// Copies the bases alone; windows, templates and controllers start out fresh in the copy.
MainMenu::MainMenu(const MainMenu& other) : Behaviour(other), IConnectionController(other) {}
MainMenu::~MainMenu() = default;

MainMenu& MainMenu::BuildScene() {
  // A phone or a touch screen: the touch schemes take the arrow keys' place in the menus.
  if (engine::InputSystem::TouchDeviceCount() > 0) touchScreen = true;
  GameObject& host = GameObject::Create("MainMenu");
  // The map records, as the race reads them.
  GameObject& stock = GameObject::Create("Stock");
  // A failure to load the records is logged and the menu still opens, so later code has to cope
  // with a missing Library::stock.
  try {
    stock.AddComponent<Stock>();
  } catch (const std::exception& e) {
    engine::Log::Error("the menu has no map records: ", e.what());
  }
  MainMenu& menu = host.AddComponent<MainMenu>();
  menu.ui_ = &UiRoot::Build("MainMenuUI");
  menu.canvas = &menu.ui_->Canvas().transform();
  MenuBackground::Build(*menu.canvas);
  // The account corner made in BuildWindows takes references to these templates, so they must
  // exist first and live as long as the menu.
  menu.templates_ = std::make_unique<Templates>();
  menu.BuildWindows();
  instance_ = &menu;
  MainMenu* self = &menu;
  // This global hook holds a plain pointer to the menu, which is why OnDestroy clears it.
  GarageScreens::showWorkshop = [self](const CarInfo& car) { self->ShowWorkshop(car); };
  return menu;
}

void MainMenu::BuildWindows() {
  engine::Transform& windows = ui_->Windows();
  windowsController = std::make_unique<WindowsController>(this, &windows, &ui_->Blocker(), true);
  windowsController->SetName("MainMenu");
  mainWindow = &Main::Build(windows, *this, dailyRewardsText);
  // The account corner: the nick or a sign-in prompt, top right of the main window.
  mainWindow->account =
      &AccountMenu::Build(mainWindow->transform(), templates_->signIn, templates_->accountItems, templates_->loading);
  communiqueWindow = &Communique::Build(windows);
  highscoreWindow = &Highscore::Build(windows);
  optionsWindow = &Options::Build(windows);
  loadingWindow_ = &Loading::Build(windows);

  // The way back, top left over every window; shown while there is a window to go back to.
  returnObject = &UiStyle::IconButton(*canvas, "Return", UiIcon::ChevronLeft, 88.0f);
  auto* rt = returnObject->gameObject().GetComponent<engine::RectTransform>();
  rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  rt->SetAnchoredPosition({84.0f, -84.0f});
  returnObject->OnClick().AddListener([this] { Return(); });
  returnObject->gameObject().SetActive(false);

  StyledButton* back = returnObject;
  WindowsController* controller = windowsController.get();
  // The first handler moves navigation to the window and shows the return button only when there
  // is a window to go back to and this one is no popup. The second removes the tile decorations
  // stored under the window's type name, so AddFields must be given that same name.
  windowsController->SetEvents({
      [this, back, controller](game::Window& w) {
        SwitchNavigation(w);
        back->gameObject().SetActive(controller->IsReturnable() && !w.IsPopup());
      },
      [this](game::Window& w) { DestroyWindowFields(std::string(w.TypeName())); },
  });
}

void MainMenu::Start() { BeginScene(); }

void MainMenu::BeginScene() {
  // Keeps a second call from opening the first windows again.
  if (begun_) return;
  begun_ = true;
  bool firstScene = Scene::IsFirstScene();
  IAppServices* services = AppController::Services();
  if (firstScene) {
    if (Preference::IsTouchControl() && touchScreen) EventController::Lock();
    game::Music::EnableMusic();
    Quality::Set();
  }
  windowsController->Open(*mainWindow);
  if (mainWindow->account != nullptr) mainWindow->account->Begin(*canvas);
  if (firstScene) {
    // Without services the count is 0, so the setup windows appear as on a first run.
    int32_t runs = services != nullptr ? services->ReadRunId() : 0;
    if (runs == 0) {
      // They stack: the player answers the controls first, then physics, then quality.
      GraphicSettings::CreateWindow(*this, GraphicSettings::Screen::Quality);
      Gameplay::CreateWindow(*this, Gameplay::Screen::Physics);
      Gameplay::CreateWindow(*this, Gameplay::Screen::Controls);
    }
    // The sign-in prompt appears on runs 0 and 1 and stops once an account exists.
    if (runs <= 1 && !PlinxAccount::Exists()) ShowLoginWindow();
    if (Storage::HasStore()) Progress::LoadDailyRewards([this] { UpdateDailyRewards(); });
  } else if (Info::freeRide) {
    // ShowShowroom uses this flag once, to open on the car just driven, and then clears it.
    returningFromFreeRide_ = true;
    ShowMapTypes();
    if (auto* types = GetLastWindow<MapType>()) types->PickMapType(Info::mapType);
  } else {
    // Both windows are opened in turn, so going back from the sections leads to the map list, as
    // it did before the race.
    ShowMaps(Info::mapType);
    ShowMapSections(Info::map);
  }
  // ShowMapTypes sets the goal to free ride, so this has to come after the branches.
  mapSelectionGoal = MapSelectionGoal::Camapign;
  EventController::OnCancel([this] { Return(); });
  UpdateDailyRewards();
  FPSLimit::Set30();
}

void MainMenu::SwitchNavigation(game::Window& window) {
  auto* menuWindow = dynamic_cast<MainMenu::Window*>(&window);
  // On a window's first visit its own starting element is announced, and this must happen before
  // SwitchPage. Later visits skip it, which lets the keys return to their last place.
  if (menuWindow != nullptr && seen_.count(&window) == 0) {
    if (GameObject* image = menuWindow->BeginningImage()) EventController::SetBeginningImage(image);
  }
  EventController::SwitchPage(&window.gameObject());
}

void MainMenu::Update() {
  // The top window has had its scan: from now on the keys come back to where they were on it.
  if (game::Window* top = windowsController->LastWindow(); top != nullptr && (!loginController || loginController->IsEmpty())) {
    // Marking waits for an update in which no sign-in window lies on top, so the window has really
    // been the active page by then.
    seen_.insert(top);
  }
  HearSelection();
  // While events are locked, Escape and the joystick button are read here directly to keep a way
  // back.
  if (EventController::Locked()) {
    if (engine::Input::GetKeyDown(engine::KeyCode::Escape) || engine::Input::GetJoystickButtonDown(0, 1)) Return();
  }
  if (pointerController) pointerController->Update();
}

void MainMenu::HearSelection() {
  AxisInput* axis = EventController::Axis();
  if (axis == nullptr) return;
  GameObject* page = EventController::CurrentPage();
  GameObject* selected = axis->SelectedImage();
  // The keys or a gamepad moved along the same page (the pointer taking over, with the cursor shown, and
  // a new page's first selection stay quiet).
  if (selected != nullptr && page != nullptr && page == heardPage_.Get() && heardSelection_.Get() != nullptr &&
      selected != heardSelection_.Get() && !CursorController::Visible()) {
    UiSounds::Play(UiSound::Move);
  }
  // Stored on each pass, whether or not a sound played, so the next frame compares with the latest
  // selection. Weak handles turn null when the object is destroyed, and a null previous selection
  // keeps the sound quiet.
  heardPage_ = page != nullptr ? page->Handle() : engine::WeakHandle<GameObject>();
  heardSelection_ = selected != nullptr ? selected->Handle() : engine::WeakHandle<GameObject>();
}

void MainMenu::OnDestroy() {
  // If another menu has become the current instance, its pointer and workshop hook must stay in
  // place.
  if (instance_ == this) {
    instance_ = nullptr;
    GarageScreens::showWorkshop = nullptr;
  }
  if (loginController) {
    loginController->Dispose();
    loginController.reset();
  }
  endedLogins_.clear();
}

// --- goals and the map selection -------------------------------------------------------------------

void MainMenu::ShowCampaignMaps() {
  mapSelectionGoal = MapSelectionGoal::Camapign;
  ShowMaps(game::MapType::Downhill);
}

void MainMenu::ShowHighscoreMaps() {
  // The goal has to be set before ShowMaps, which reads it to choose the heading and the tile
  // decorations.
  mapSelectionGoal = MapSelectionGoal::Highscore;
  ShowMaps(game::MapType::Downhill);
}

void MainMenu::ShowMapTypes() {
  mapSelectionGoal = MapSelectionGoal::FreeRide;
  CreateWindow(templates_->mapTypes);
}

MainMenu::Map* MainMenu::MapsWindow() const {
  auto it = kept_.find("maps");
  // The handle is weak, so a list window that was destroyed gives null just like one that was not
  // opened yet.
  return it == kept_.end() ? nullptr : dynamic_cast<Map*>(it->second.Get());
}

void MainMenu::ShowMaps(game::MapType type) {
  Info::mapType = type;
  Map& list = windowsController->Create<Map>(templates_->maps);
  kept_["maps"] = list.HandleAs<game::Window>();
  list.ShowGoal(mapSelectionGoal);
  // Collected only while the vector is empty, since a repeated visit would otherwise append the
  // tiles again. A tile's position in it serves as the map's id.
  if (maps.empty() && list.mapsHolder != nullptr && list.mapsHolder->List()) {
    for (const MapTile& record : *list.mapsHolder->List()) maps.push_back(record.tile);
  }
  // Must come before AddFields, which skips disabled tiles: a newly unlocked map would otherwise
  // get no medal counter.
  SetMapsAvailability();
  if (mapSelectionGoal == MapSelectionGoal::Camapign) {
    AddFields(std::string(list.TypeName()), MapHolder::kWidth, MapHolder::kHeight, maps, templates_->medalsContainer,
              [](GameObject& counter, int mapId) {
                std::array<int, 4> sums = MedalCounts(mapId);
                std::vector<engine::Text*> texts = counter.GetComponentsInChildren<engine::Text>(true);
                int n = static_cast<int>(texts.size());
                // The labels run opposite to the sums: with four of them, label 0 shows sums[3]
                // and label 3 shows sums[0].
                for (int k = 0; k < n && n - 1 - k < 4; ++k) {
                  texts[static_cast<size_t>(k)]->SetText(std::to_string(sums[static_cast<size_t>(n - 1 - k)]));
                }
              });
  } else {
    // Medal counters from an earlier campaign visit must not remain on the tiles under another
    // goal.
    DestroyWindowFields(std::string(list.TypeName()));
  }
}

// Adds up both directions and all four sections, eight entries for each medal. Without a store the
// counts are zero.
std::array<int, 4> MainMenu::MedalCounts(int32_t mapId) {
  std::array<int, 4> sums{};
  if (!Storage::HasStore()) return sums;
  const Progress::Map& map = Progress::GetMap(mapId);
  for (int type = 0; type < 2; ++type) {
    for (int section = 0; section < 4; ++section) {
      std::array<int, 4> bits = map.GetType(type).GetSection(section).medal.ToArray();
      for (size_t m = 0; m < 4; ++m) sums[m] += bits[m];
    }
  }
  return sums;
}

void MainMenu::SetMapsAvailability() {
  int32_t unlocked = 0;
  // Stops at whichever ends first, the last map id or the tile list, so a short list is not read
  // past its end.
  for (int32_t id = 0; id <= Info::lastMap && static_cast<size_t>(id) < maps.size(); ++id) {
    bool open = isMapUnlocked(id);
    Tile* tile = maps[static_cast<size_t>(id)];
    if (tile != nullptr && MenuStyle::TileEnabled(*tile) != open) MenuStyle::SetTileEnabled(*tile, open);
    if (open) ++unlocked;
  }
  MapsHolder::unlockedMaps = unlocked;
}

void MainMenu::ShowMapSections(int32_t mapId) {
  // Set before the window is made, because the decoration actions read the medals and records of
  // Info::map.
  Info::map = mapId;
  Section& sections = windowsController->Create<Section>(templates_->sections);
  AddMapSectionsFields(sections);
}

void MainMenu::AddMapSectionsFields(Section& window) {
  std::string name(window.TypeName());
  // Free ride shows neither medals nor times, so its tiles stay plain.
  if (mapSelectionGoal == MapSelectionGoal::FreeRide) return;
  std::vector<Tile*> tiles = window.TilesInSectionOrder();
  if (mapSelectionGoal == MapSelectionGoal::Camapign) {
    AddFields(name, Section::kTileWidth, Section::kTileHeight, tiles, templates_->medalContainer,
              [](GameObject& decoration, int section) {
                int won = 0;
                if (Storage::HasStore()) {
                  const Progress::Medal& medal =
                      Progress::GetMap(Info::map).GetType(static_cast<int>(Info::mapType)).GetSection(section).medal;
                  won = medal.ToInt();
                }
                // Dots are 38 units apart and end at the right edge. With three medals they sit at
                // 4, 42 and 80; with one, it sits at 80.
                for (int k = 0; k < won; ++k) {
                  MenuStyle::Dot(decoration.transform(), "Medal" + std::to_string(k), 30.0f,
                                 {100.0f - 20.0f - 38.0f * static_cast<float>(won - 1 - k), 0.0f}, MenuColors::Medal[k]);
                }
              });
  } else {
    AddFields(name, Section::kTileWidth, Section::kTileHeight, tiles, templates_->timeRecordContainer,
              [](GameObject& decoration, int section) {
                const Progress::Section* record = nullptr;
                if (Storage::HasStore()) {
                  record = &Progress::GetMap(Info::map).GetType(static_cast<int>(Info::mapType)).GetSection(section);
                }
                if (record == nullptr || record->Record() <= 0) {
                  // A section without a time shows no pill at all. The handle kept in AddFields is
                  // weak, so destroying the object here is allowed.
                  engine::Destroy(decoration);
                  return;
                }
                if (auto* text = decoration.GetComponentInChildren<engine::Text>(true)) {
                  text->SetText(record->RecordAsString());
                }
              });
  }
}

void MainMenu::AddFields(const std::string& windowName, float width, float height, const std::vector<Tile*>& tiles,
                         const engine::Template& decoration, const FieldAction& action) {
  // Sized like the tile list so that an entry's index matches its tile; skipped tiles leave an
  // empty handle.
  std::vector<engine::WeakHandle<GameObject>> made(tiles.size());
  // The old ones go first: an action may destroy what it was given, and names stay unique.
  DestroyWindowFields(windowName);
  for (size_t i = 0; i < tiles.size(); ++i) {
    Tile* tile = tiles[i];
    if (tile == nullptr || !MenuStyle::TileEnabled(*tile)) continue;
    GameObject& instance = engine::Instantiate(decoration, &tile->transform());
    if (auto* rt = instance.GetComponent<engine::RectTransform>()) {
      rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
      // Starts at the lower right corner with a margin of 16. For a tile of 400 by 300 that is
      // (184, -134), and a top-hung decoration is then moved to (184, 134).
      rt->SetAnchoredPosition({width * 0.5f - 16.0f, 16.0f - height * 0.5f});
    }
    // A decoration that hangs from its top edge goes to the tile's top right corner, clear of the label.
    if (auto* rt = instance.GetComponent<engine::RectTransform>(); rt != nullptr && rt->Pivot().y == 1.0f) {
      rt->SetAnchoredPosition({width * 0.5f - 16.0f, height * 0.5f - 16.0f});
    }
    made[i] = instance.Handle();
    if (action) action(instance, static_cast<int>(i));
  }
  fields[windowName] = std::move(made);
}

void MainMenu::DestroyWindowFields(const std::string& windowName) {
  auto it = fields.find(windowName);
  if (it == fields.end()) return;
  for (auto& handle : it->second) {
    // An object may already be gone, through its tile or its own action, and then its handle gives
    // null.
    if (GameObject* o = handle.Get()) engine::Destroy(*o);
  }
  fields.erase(it);
}

// Null means that nothing is stored for the window. The pointer is valid until that window's
// decorations are destroyed or replaced.
const std::vector<engine::WeakHandle<GameObject>>* MainMenu::Fields(const std::string& windowName) const {
  auto it = fields.find(windowName);
  return it == fields.end() ? nullptr : &it->second;
}

void MainMenu::SelectMapSection(int32_t section) {
  Info::mapSection = section;
  // Campaign and free ride both continue to the garage; only the highscore goal opens the table.
  if (mapSelectionGoal == MapSelectionGoal::Highscore) {
    LoadHighscore();
  } else {
    ShowGarageWindow();
  }
}

void MainMenu::LoadHighscore() { WindowShow(*highscoreWindow); }

void MainMenu::ChooseCar(game::MapType direction) {
  // Keep the car last driven in this direction when the player still owns it.
  auto owned = [](const std::string& id) {
    // Ownership cannot be checked without a store, so the current car is then accepted as it is.
    if (!Storage::HasStore()) return true;
    return Progress::GetCarSave(id).IsPurchased();
  };
  if (!Info::carInfo.id.empty() && Info::carInfo.mapType == direction && owned(Info::carInfo.id)) return;
  if (Library::stock != nullptr) {
    for (const CarInfo& car : Library::stock->cars) {
      // The store is tested here as well because owned answers true without one, which would pick
      // the first car of the direction.
      if (car.mapType == direction && Storage::HasStore() && owned(car.id)) {
        Info::carInfo = car;
        return;
      }
    }
  }
  // A profile without cars (none stored) drives the direction's starting car.
  std::string_view starting = Progress::startingCars[direction == game::MapType::Downhill ? 0 : 1];
  try {
    // Takes the first car on disk that both fits the direction and is one of the starting cars;
    // the lookup by id after the loop is the last resort. If loading throws, Info::carInfo keeps
    // its old value.
    for (const CarInfo& car : CarInfo::LoadAll(CarDataFolder::CarsFolder())) {
      for (std::string_view id : Progress::startingCars) {
        if (car.mapType == direction && car.id == id) {
          Info::carInfo = car;
          return;
        }
      }
    }
    Info::carInfo = CarInfo::Find(CarDataFolder::CarsFolder(), std::string(starting));
  } catch (const std::exception& e) {
    engine::Log::Error("no car to drive: ", e.what());
  }
}

void MainMenu::ShowGarageWindow() {
  // The garage starts on the car last driven in this direction.
  ChooseCar(Info::mapType);
  GarageScreens::OpenGarage(*windowsController, Info::mapType, [this] { TryLoadMap(); });
}

void MainMenu::ShowShowroom(game::MapType direction) {
  // Back from a test drive the showroom shows the car just driven.
  std::string shown = returningFromFreeRide_ ? Info::carInfo.id : std::string();
  // Cleared after use, so a later visit to the showroom does not jump back to the driven car.
  returningFromFreeRide_ = false;
  GarageScreens::OpenShowroom(*windowsController, direction, [this] { LoadTestDriveMap(); }, shown);
}

// --- the race start --------------------------------------------------------------------------------

void MainMenu::TryLoadMap() {
  // Without a store the answer cannot be remembered, so the question comes up at each start.
  if (Storage::HasStore() && Storage::Get(BoolCell::VideoTutorialShown)) {
    TryShowCarGhostWindow();
    return;
  }
  // Accepting only opens the tutorial page; declining goes on towards the race.
  ShowConfirmDialog({"Tutorial",
                     "Would you like to read how to play?\n(Available anytime from the options, and highly "
                     "recommended)",
                     [] { OpenTutorial(); }, [this] { TryShowCarGhostWindow(); }});
  // Asked once per installation, even if the player leaves the dialog unanswered.
  if (Storage::HasStore()) Storage::Set(BoolCell::VideoTutorialShown, true);
}

std::string MainMenu::TutorialUrl() {
  std::error_code error;
  // The error_code overload reports failure without throwing, and generic_string below gives the
  // forward slashes a URL needs.
  std::filesystem::path page = std::filesystem::absolute(Stock::DataFolder() / "howtoplay" / "index.html", error);
  return "file://" + page.generic_string();
}

void MainMenu::OpenTutorial() {
  std::string url = TutorialUrl();
  // With no link opener installed nothing opens, and the trace records that as false.
  bool opened = openLink ? openLink(url) : false;
  TraceWriter::Write("link", {{"url", url}, {"opened", opened}});
}

void MainMenu::TryShowCarGhostWindow() {
  // The ghost choice is offered only in the campaign and from the Silver setting upwards;
  // otherwise the race loads at once.
  if (mapSelectionGoal != MapSelectionGoal::Camapign || Preference::carGhost < Preference::CarGhost::Silver) {
    LoadMap(false);
    return;
  }
  game::Window& ghosts = Gameplay::CreateWindow(*this, Gameplay::Screen::CarGhost);
  if (auto* w = dynamic_cast<MainMenu::Window*>(&ghosts)) {
    // The hook starts the race itself and returns false, which tells CompleteAction not to go back
    // a window while the scene loads.
    w->onReturn = [this] {
      LoadMap(false);
      return false;
    };
  }
}

void MainMenu::LoadTestDriveMap() {
  Info::mapSection = 0;
  Info::map = 0;
  LoadMap(true);
}

void MainMenu::TraceSelection() const {
  // Indexed by the goal's enum value, so the names must stay in the enum's order.
  const char* goals[] = {"campaign", "highscore", "freeRide"};
  TraceWriter::Write("selection", {{"map", Info::map},
                                   {"direction", Info::mapType == game::MapType::Downhill ? "downhill" : "hillclimb"},
                                   {"section", std::string(1, MapInfo::SectionLetter(Info::mapSection))},
                                   {"car", Info::carInfo.id},
                                   {"freeRide", Info::freeRide},
                                   {"goal", goals[static_cast<int>(mapSelectionGoal)]}});
}

void MainMenu::LoadMap(bool testDrive) {
  // Set before TraceSelection, which writes this flag into the trace.
  Info::freeRide = testDrive;
  ShowCommunique("Loading");
  EventController::Disable();
  FPSLimit::Set();
  TraceSelection();
  // Input was disabled above for the load, so this early exit has to enable it again or the menu
  // would stop responding.
  if (!engine::Runtime::Instance().Scenes().IsRegistered(Info::MapSceneId())) {
    // A build without map scenes cannot race: say so instead of loading an empty road.
    communiqueWindow->SetMessage("This road is not built into the game");
    EventController::Enable();
    return;
  }
  Scene::Load(SceneName::Game);
}

// --- windows ---------------------------------------------------------------------------------------

void MainMenu::ShowOptions() { WindowShow(*optionsWindow); }
void MainMenu::ShowGameplayWindow() { Gameplay::Open(*this); }
void MainMenu::ShowGraphicWindow() { GraphicSettings::Open(*this); }

void MainMenu::ShowAccountWindow(bool mapEnd) {
  // After a race the account window appears even for a player who is signed out. From the menu, a
  // signed-out player gets the sign-in flow instead, with events suspended until EndLoginFlow
  // resumes them.
  if (mapEnd || PlinxAccount::isSignedIn) {
    auto& account = windowsController->Create<Account>(templates_->account);
    account.ShowAccount(mapEnd, Exp(Progress::GetExp()), nullptr);
    return;
  }
  EventController::Suspend();
  ShowLoginWindow();
}

WindowsController* MainMenu::OpenLoginFlow() {
  if (loginController) return nullptr;  // one sign-in flow at a time
  returnObject->gameObject().SetActive(false);
  // Reset for each flow, since EndLoginFlow uses it to ignore a second report of the same end.
  loginEnded_ = false;
  loginController = std::make_unique<WindowsController>(this, canvas, &ui_->Blocker(), false);
  loginController->SetName("MainMenu.Login");
  loginController->SetEvents({
      [](game::Window& w) { EventController::SwitchPage(&w.gameObject()); },
      // A flow can also end by its last window closing alone (a reset of its own).
      [this](game::Window&) {
        // This runs for each window that closes, so the flow ends only when none is left in it.
        if (loginController && loginController->IsEmpty()) EndLoginFlow();
      },
  });
  return loginController.get();
}

void MainMenu::ShowLoginWindow() {
  // Null means that a sign-in flow is already running, and the request is dropped.
  WindowsController* flow = OpenLoginFlow();
  if (flow == nullptr) return;
  SignInWindow& signIn = flow->Create<SignInWindow>(templates_->signIn);
  signIn.accountHelper.loadingWindow = &templates_->loading;
  signIn.accountHelper.SetOnClose([this] { EndLoginFlow(); });
}

void MainMenu::ShowResetPasswordWindow(const std::string& email, const std::string& password,
                                       std::function<void()> onReset) {
  WindowsController* flow = OpenLoginFlow();
  if (flow == nullptr) return;
  auto& reset = flow->Create<ResetPasswordWindow>(ResetPasswordWindow::Template());
  reset.accountHelper.loadingWindow = &templates_->loading;
  reset.resetPasswordFields.email.SetText(email);
  reset.resetPasswordFields.password.SetText(password);
  // The confirmation gets the same password, so the player need not type it again.
  reset.resetPasswordFields.confirmPassword.SetText(password);
  reset.onReset = std::move(onReset);
}

MainMenu::Login& MainMenu::ShowLoginForm(bool changingPassword) {
  auto& form = windowsController->Create<Login>(templates_->login);
  // Done at each opening, because the mode decides the captions, the read-only state and the field
  // contents.
  form.SetValues(changingPassword);
  return form;
}

void MainMenu::ShowWorkshop(const CarInfo& car) { GarageScreens::For(*windowsController).OpenWorkshop(car); }

void MainMenu::EndLoginFlow() {
  if (loginEnded_) return;  // the last window's close and the flow's own close both report the end
  loginEnded_ = true;
  EventController::Resume();
  RestoreNavigation();
  RefreshAccountCorner();
  // The flow's controller goes once its windows are gone (its close runs inside them).
  endedLogins_.push_back(std::move(loginController));
  StartRoutine(DropLogin());
}

void MainMenu::RefreshAccountCorner() {
  if (mainWindow->account != nullptr) mainWindow->account->UpdateMenu();
}

void MainMenu::RestoreNavigation() {
  if (game::Window* top = windowsController->LastWindow()) {
    // The windows below did not change while the flow ran, so their controller sends no event and
    // the page and return button are set here by hand.
    SwitchNavigation(*top);
    returnObject->gameObject().SetActive(windowsController->IsReturnable() && !top->IsPopup());
  }
}

engine::Routine MainMenu::DropLogin() {
  // By the end of the frame the close calls that led here have returned, so the ended controllers
  // can be destroyed.
  co_await engine::WaitForEndOfFrame{};
  endedLogins_.clear();
}

game::Window& MainMenu::CreateWindow(const engine::Template& windowTemplate) {
  return windowsController->Create(windowTemplate);
}

void MainMenu::WindowShow(game::Window& window) { windowsController->Open(window); }

ConfirmDialog& MainMenu::ShowConfirmDialog(ConfirmDialog::Data data) {
  auto& dialog = windowsController->Create<ConfirmDialog>(templates_->confirm);
  dialog.SetAction(std::move(data));
  return dialog;
}

void MainMenu::ShowCommunique(const std::string& text) {
  WindowShow(*communiqueWindow);
  communiqueWindow->SetMessage(text);
}

void MainMenu::Return() {
  // The account corner's windows float over the main window: going back closes them first.
  if (mainWindow->account != nullptr && mainWindow->account->HasOpenWindow()) {
    UiSounds::Play(UiSound::Back);
    mainWindow->account->OnClick();
    return;
  }
  // The sign-in flow floats over the menu: going back leaves it first, one window at a time.
  if (loginController && !loginController->IsEmpty()) {
    UiSounds::Play(UiSound::Back);
    game::Window* top = loginController->LastWindow();
    // The sign-in window leaves through its own Quit. Another window closes only if it is
    // cancellable; if not, the key press is used up and the menu below stays as it is.
    if (auto* signIn = dynamic_cast<SignInWindow*>(top)) {
      signIn->Quit();
    } else if (top != nullptr && top->IsCancellable()) {
      loginController->CloseLastOne();
    }
    return;
  }
  // Checked before the call so that the sound plays only when there is a window to leave.
  if (windowsController->IsReturnable()) UiSounds::Play(UiSound::Back);
  windowsController->Return();
}

void MainMenu::CompleteAction(game::Window& window) {
  auto* menuWindow = dynamic_cast<MainMenu::Window*>(&window);
  // Goes back when the window has no hook or its hook returns true. The car ghost window's hook
  // returns false, so the menu stays put while the race loads.
  if (menuWindow == nullptr || !menuWindow->onReturn || menuWindow->onReturn()) Return();
}

GameObject* MainMenu::GetCurrentWindow() const {
  game::Window* top = windowsController->LastWindow();
  return top != nullptr ? &top->gameObject() : nullptr;
}

void MainMenu::UpdateDailyRewards() {
  if (dailyRewardsText != nullptr) {
    dailyRewardsText->SetText("Daily rewards: " + std::to_string(Progress::LeftDailyRewards()));
  }
}

void MainMenu::SetPointerController(IMouseController& controller) {
  // Replaces an earlier controller, if there was one, and Update drives it from then on.
  pointerController = std::make_unique<MouseController>(&controller);
}

void MainMenu::RemovePointerController() { pointerController.reset(); }

void MainMenu::Quit() {
  TraceWriter::Write("quit", {});
  engine::Runtime::Instance().RequestQuit();
}

// --- connection status -----------------------------------------------------------------------------

engine::WeakHandle<IConnectionController> MainMenu::OpenConnectionStatus() {
  WindowShow(*loadingWindow_);
  // The window is reused between requests, so the last one's percentage is reset to 0 first.
  UpdateConnectionStatus(0.0f);
  return HandleAs<MainMenu>();
}

void MainMenu::UpdateConnectionStatus(float progress) {
  if (loadingWindow_ == nullptr || loadingWindow_->text == nullptr) return;
  // In the default rounding mode 0.125 is 12.5 and shows 12%, while 0.375 is 37.5 and shows 38%.
  long percent = std::lrint(static_cast<double>(progress) * 100.0);  // halves to the even neighbour
  loadingWindow_->text->SetText("Loading... " + std::to_string(percent) + "%");
  if (loadingWindow_->bar != nullptr) UiStyle::SetProgress(*loadingWindow_->bar, progress);
}

void MainMenu::CloseConnectionStatus() {
  // The open check lets a request finish normally after its loading window has already been
  // closed.
  if (loadingWindow_ != nullptr && loadingWindow_->IsOpen()) windowsController->Close(*loadingWindow_);
}

// Despite the name no C++ exception is thrown; the text appears in the message window.
void MainMenu::ThrowConnectionError(const std::string& error) { ShowCommunique(error); }

}  // namespace vk::game

#pragma once
// The menu scene's one component: builds the menu's window stack, runs the start-of-scene sequence
// (first-run settings, sign-in prompt, daily rewards, the way back from a race) and leads the player
// through what to drive:
//   campaign   map list -> sections -> garage (car) -> tutorial question once -> ghost choice -> race
//   highscore  map list -> sections -> the section's highscore table
//   free ride  direction -> showroom -> test drive on the first map
// It fills the race selection (Info) and loads the race scene, writing
//   {"event":"selection","map","direction","section","car","freeRide","goal"}
// just before. Every menu window opens, shows messages and asks questions through it.

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/scene/weak_handle.h"
#include "game/online/i_connection_controller.h"
#include "game/race/map_info.h"
#include "game/ui/confirm_dialog.h"
#include "game/ui/window.h"
#include "game/ui/windows_controller.h"

namespace vk::engine {
class GameObject;
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class IMouseController;
class CarInfo;
class PointersController;
class StyledButton;
class Tile;
class UiRoot;
class WindowsController;

class MainMenu : public engine::Behaviour<MainMenu>, public IConnectionController {
 public:
  enum class MapSelectionGoal : int32_t { Camapign = 0, Highscore = 1, FreeRide = 2 };

  class Window;
  class Main;
  class Map;
  class Section;
  class MapType;
  class Communique;
  class Loading;
  class Account;
  class Highscore;
  class Login;
  class Camera;
  class Control;
  class Physics;
  class Music;
  class Options;

  // Opens a link in the system browser (the platform's; tests replace it).
  static inline std::function<bool(const std::string& url)> openLink;
  // Whether the device has a touch screen. Touch schemes lock the arrow-key navigation only there: on a
  // desktop the keys keep working while the mouse tries the touch schemes as a finger.
  static inline bool touchScreen = false;
  // Whether a map can be chosen (Progress; tests replace it).
  static inline std::function<bool(int32_t mapId)> isMapUnlocked = [](int32_t) { return true; };
  // The how-to-play page in the packed folder, as a file:// address.
  static std::string TutorialUrl();
  static void OpenTutorial();

  MainMenu();
  MainMenu(const MainMenu& other);
  ~MainMenu() override;

  // Makes the menu scene's objects: the UI root, the alive background, the scene windows and this
  // component (on the "MainMenu" object).
  static MainMenu& BuildScene();
  // The menu of the loaded menu scene, or null.
  static MainMenu* Instance() { return instance_; }

  MapSelectionGoal mapSelectionGoal = MapSelectionGoal::Camapign;

  // --- operations the windows call -------------------------------------------------------------
  void ShowCampaignMaps();
  void ShowHighscoreMaps();
  void ShowMapTypes();
  void ShowMaps(game::MapType type);
  void ShowMapSections(int32_t mapId);
  // Free ride: the showroom of a direction (or its car at once without a showroom).
  void ShowShowroom(game::MapType direction);
  void SelectMapSection(int32_t section);
  void LoadHighscore();
  void ShowGarageWindow();
  void ShowOptions();
  void ShowGameplayWindow();
  void ShowGraphicWindow();
  void ShowAccountWindow(bool mapEnd);
  void ShowLoginWindow();
  // The login form: signing in (`changingPassword` false) or a new password for the signed-in account.
  Login& ShowLoginForm(bool changingPassword);
  // A password reset of its own over the menu, its fields filled in; `onReset` runs once the server has
  // taken the new password.
  void ShowResetPasswordWindow(const std::string& email, const std::string& password, std::function<void()> onReset);
  // Repaints a car: the workshop window on the menu's stack, showing `car`.
  void ShowWorkshop(const CarInfo& car);
  // The keys and the return button follow the top window again (a floating window has closed).
  void RestoreNavigation();
  // The account corner shows the account as it is now (a sign-in or sign-out made elsewhere).
  void RefreshAccountCorner();
  game::Window& CreateWindow(const engine::Template& windowTemplate);
  void WindowShow(game::Window& window);
  ConfirmDialog& ShowConfirmDialog(ConfirmDialog::Data data);
  void ShowCommunique(const std::string& text);
  void TryLoadMap();
  void TryShowCarGhostWindow();
  void LoadTestDriveMap();
  void Return();
  void CompleteAction(game::Window& window);
  template <class T>
  T* GetLastWindow() const;
  engine::GameObject* GetCurrentWindow() const;
  void UpdateDailyRewards();
  void Quit();
  // A mouse controller that turns presses outside the widgets into calls of `controller` (a screen that
  // turns a car by dragging), ticked each frame until removed; the controller must outlive it.
  void SetPointerController(IMouseController& controller);
  void RemovePointerController();
  PointersController* GetPointerController() const { return pointerController.get(); }

  // Connection status of requests made from the menu.
  engine::WeakHandle<IConnectionController> OpenConnectionStatus();
  void UpdateConnectionStatus(float progress) override;
  void CloseConnectionStatus() override;
  void ThrowConnectionError(const std::string& error) override;

  // Decorations on tiles: one slot per tile, registered under a window's name and destroyed with it.
  using FieldAction = std::function<void(engine::GameObject& decoration, int tileIndex)>;
  void AddFields(const std::string& windowName, float width, float height, const std::vector<Tile*>& tiles,
                 const engine::Template& decoration, const FieldAction& action);
  void DestroyWindowFields(const std::string& windowName);
  void AddMapSectionsFields(Section& window);
  const std::vector<engine::WeakHandle<engine::GameObject>>* Fields(const std::string& windowName) const;

  WindowsController& Windows() const { return *windowsController; }
  // The sign-in flow's own stack while it is open, else null.
  WindowsController* LoginWindows() const { return loginController.get(); }
  UiRoot& Ui() const { return *ui_; }
  Main& MainWindow() const { return *mainWindow; }
  Map* MapsWindow() const;
  const std::vector<Tile*>& MapTiles() const { return maps; }
  StyledButton* ReturnButton() const { return returnObject; }
  engine::Text* DailyRewardsText() const { return dailyRewardsText; }
  Communique& CommuniqueWindow() const { return *communiqueWindow; }
  Highscore& HighscoreWindow() const { return *highscoreWindow; }
  game::Window& OptionsWindow() const { return *optionsWindow; }

  // The templates the windows are made from (kept for the scene's life).
  struct Templates;
  const Templates& GetTemplates() const { return *templates_; }

  // Number of the medals (0 bronze .. 3 platinum) won on each map's eight sections.
  static std::array<int, 4> MedalCounts(int32_t mapId);

 protected:
  void Start() override;
  void Update() override;
  // A soft tick when the keys move the selection.
  void HearSelection();
  void OnDestroy() override;

 private:
  void BuildWindows();
  void BeginScene();
  void LoadMap(bool testDrive);
  void SetMapsAvailability();
  void ChooseCar(game::MapType direction);
  void TraceSelection() const;
  engine::Routine DropLogin();
  // Opens the sign-in flow's own stack (one at a time); null when one is open.
  WindowsController* OpenLoginFlow();
  void EndLoginFlow();
  bool loginEnded_ = true;

  static inline MainMenu* instance_ = nullptr;

  UiRoot* ui_ = nullptr;
  engine::Transform* canvas = nullptr;
  StyledButton* returnObject = nullptr;
  Main* mainWindow = nullptr;
  engine::Text* dailyRewardsText = nullptr;
  std::unique_ptr<WindowsController> windowsController;
  std::unique_ptr<WindowsController> loginController;
  std::vector<std::unique_ptr<WindowsController>> endedLogins_;  // gone a frame after their flow ended
  Communique* communiqueWindow = nullptr;
  Loading* loadingWindow_ = nullptr;
  std::map<std::string, engine::WeakHandle<game::Window>> kept_;
  std::set<const game::Window*> seen_;  // windows the keys have been on
  // Where the keys' selection was last frame, to hear it move.
  engine::WeakHandle<engine::GameObject> heardPage_;
  engine::WeakHandle<engine::GameObject> heardSelection_;
  void SwitchNavigation(game::Window& window);
  Highscore* highscoreWindow = nullptr;
  game::Window* optionsWindow = nullptr;
  std::vector<Tile*> maps;
  std::unique_ptr<PointersController> pointerController;
  std::map<std::string, std::vector<engine::WeakHandle<engine::GameObject>>> fields;
  std::unique_ptr<Templates> templates_;
  bool begun_ = false;
  bool returningFromFreeRide_ = false;
};

// Base of every main-menu window: the menu it belongs to, or none inside the race.
class MainMenu::Window : public game::Window {
 public:
  // Optional: decides what CompleteAction does after a choice (true: return).
  std::function<bool()> onReturn;

  MainMenu* Menu() const;
  bool IsGame() const { return Menu() == nullptr; }
  // Where the keys start the first time the window is on top (null: its top-left element).
  virtual engine::GameObject* BeginningImage() const { return nullptr; }

 protected:
  Window() = default;
  Window(const Window& other) : game::Window(other) {}
};

template <class T>
T* MainMenu::GetLastWindow() const {
  game::Window* top = windowsController ? windowsController->LastWindow() : nullptr;
  if (top == nullptr) return nullptr;
  return &dynamic_cast<T&>(*top);
}

}  // namespace vk::game

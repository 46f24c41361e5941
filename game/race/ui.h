#pragma once
// The race display: the speedometer and the clock during the race, and a fullscreen window stack for
// what appears over the race: the countdown, the pause menu, the summary, the account window at the end
// of a race, message windows and the connection-progress window of requests made from the race.
//
// The stack during a race: the in-game window at the bottom; the countdown on top until one second
// after "Go"; nothing over the in-game window while racing; the pause menu while paused; after the
// finish the summary, then the pause menu with the account window above it, and at last the pause menu
// alone. Every window change goes to the trace as a "window" event of the stack "RaceUI".

#include <functional>
#include <memory>
#include <string>

#include "engine/core/routine.h"
#include "engine/scene/component.h"
#include "game/input/control.h"
#include "game/input/touch_control.h"
#include "game/online/i_connection_controller.h"
#include "game/progression/exp.h"

namespace vk::engine {
class Graphic;
class RenderTexture;
class Template;
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class Countdown;
class InGameWindow;
class Initializer;
class Menu;
class Summary;
class Window;
class WindowsController;

class UI : public engine::Behaviour<UI>, public IConnectionController {
 public:
  UI();
  UI(const UI& other);
  ~UI() override;

  // The display's canvas (its root) and what the minimap camera draws; the race scene sets them.
  engine::Transform* canvas = nullptr;
  std::shared_ptr<engine::RenderTexture> minimap;

  // Bootstrap step 4: registers in Library, makes the window stack and opens the in-game window.
  void Begin();
  // Bootstrap step 5, for touch play: a pause button in the in-game window, the minimap at the top left,
  // the clock at the top centre.
  void PrepareForTouch();
  // A copy of a template inside the in-game window (touch controls place themselves with it).
  engine::GameObject& CreateInGameWindow(const engine::Template& windowTemplate);
  // The on-screen layout of a touch scheme inside the in-game window: Recommend the pad marker "Pad";
  // Arrows the children "Arrows/Left", "Arrows/Right", "Gas", "Brake" and "HandBrake"; Wheel the wheel
  // "Wheel" and the three pedals. The other schemes have none (an empty layout).
  TouchControl::Layout CreateTouchLayout(Preference::Control scheme);
  // What the race's input controller makes for a touch scheme: the touch control over this display's
  // layout, its corner pausing the race. On a computer without a touch screen the mouse is its finger
  // and the keyboard drives alongside.
  static Control::TouchFactory TouchFactory();
  // Once per frame while the race runs: speedometer and clock.
  void RunUpdate();

  void ShowCountdown(Countdown& countdown, Initializer& initializer);
  void ShowMenu();
  void ShowSummary();
  void ShowAccount(const Exp& exp);
  void ShowCommunique(const std::string& message);
  void Return();
  bool IsCommuniqueVisible() const;

  // The connection controller of requests made from the race.
  engine::WeakHandle<IConnectionController> OpenConnectionStatus();
  void UpdateConnectionStatus(float progress) override;
  void CloseConnectionStatus() override;
  void ThrowConnectionError(const std::string& error) override;

  // Fades a graphic out: alpha 1, `delay` seconds, then down to 0 over `duration`.
  void FadeOut(engine::Graphic& graphic, float delay, float duration);
  // The penalty flash; no race rule calls it.
  void ShowPenalty(int value);

  // The builder of the account window's template; the composition root sets it (the menus sit above
  // the race). Without one the end of a race shows the pause menu alone.
  static void SetAccountTemplate(std::function<engine::Template()> build);

  WindowsController* Windows() const { return windowsController.get(); }
  InGameWindow* Game() const { return game; }
  // The top window, or null.
  Window* Top() const;
  engine::Text* speedometer = nullptr;
  engine::Text* timer = nullptr;

 protected:
  void OnDestroy() override;

 private:
  engine::Routine Fade(engine::Graphic& graphic, float delay, float duration);
  static std::function<engine::Template()>& AccountBuilder();
  const engine::Template& Template(std::unique_ptr<engine::Template>& slot,
                                   const std::function<engine::Template()>& build);

  std::unique_ptr<WindowsController> windowsController;
  InGameWindow* game = nullptr;
  std::unique_ptr<engine::Template> menuTemplate;
  std::unique_ptr<engine::Template> summaryTemplate;
  std::unique_ptr<engine::Template> accountTemplate;
  std::unique_ptr<engine::Template> communiqueTemplate;
  std::unique_ptr<engine::Template> loadingTemplate;
  engine::Text* penalty = nullptr;
};

}  // namespace vk::game

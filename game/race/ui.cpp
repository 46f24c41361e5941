#include "game/race/ui.h"

#include "engine/core/time.h"
#include "engine/render/render_texture.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/car/car.h"
#include "game/config/region.h"
#include "game/race/controller.h"
#include "game/race/countdown.h"
#include "game/race/i_account_window.h"
#include "game/race/in_game_window.h"
#include "game/race/library.h"
#include "game/race/menu.h"
#include "game/race/summary.h"
#include "game/race/timer.h"
#include "game/ui/event_controller.h"
#include "game/ui/loading_window.h"
#include "game/ui/message_window.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

UI::UI() = default;

UI::UI(const UI& other) : Behaviour(other) {}

UI::~UI() {
  if (Library::ui == this) Library::ui = nullptr;
}

void UI::OnDestroy() {
  if (windowsController) windowsController->Dispose();
  if (Library::ui == this) Library::ui = nullptr;
}

const engine::Template& UI::Template(std::unique_ptr<engine::Template>& slot,
                                     const std::function<engine::Template()>& build) {
  if (!slot) slot = std::make_unique<engine::Template>(build());
  return *slot;
}

void UI::Begin() {
  Library::ui = this;
  engine::Transform* container = canvas != nullptr ? canvas : &transform();
  windowsController = std::make_unique<WindowsController>(this, container, nullptr, true);
  windowsController->SetName("RaceUI");
  // The navigation follows the windows only while the race stands (paused, counting down, finished);
  // while it runs the keys drive the car.
  WindowsController::Events events;
  events.onOpen = [](Window& window) {
    if (Library::controller != nullptr && Library::controller->IsPause()) {
      EventController::Enable();
      EventController::SwitchPage(&window.gameObject());
    }
  };
  events.onClose = [](Window&) {
    if (Library::controller == nullptr || !Library::controller->IsPause()) EventController::Disable();
  };
  windowsController->SetEvents(std::move(events));
  game = &InGameWindow::Build(*container, minimap);
  // The countdown is built on the same canvas by the race scene; keep the in-game window below it.
  game->transform().SetSiblingIndex(0);
  speedometer = game->speedometer;
  timer = game->clock;
  windowsController->Open(*game);
  EventController::OnCancel(nullptr);
}

void UI::PrepareForTouch() {
  if (game == nullptr) return;
  // The pause button for fingers, at the top right.
  StyledButton& pause = UiStyle::IconButton(game->transform(), "Pause", UiIcon::Pause, 120.0f);
  if (auto* rt = pause.gameObject().GetComponent<engine::RectTransform>()) {
    rt->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    rt->SetAnchoredPosition({-100.0f, -100.0f});
  }
  pause.OnClick().AddListener([] {
    if (Library::controller != nullptr && Library::controller->racePhase == RacePhase::Started) {
      Library::controller->Pause();
    }
  });
  // The minimap to the top left, the clock to the top centre with its text aligned to the upper centre.
  if (auto* rt = game->mapFrame->GetComponent<engine::RectTransform>()) {
    rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
    rt->SetAnchoredPosition({200.0f, -200.0f});
  }
  if (auto* rt = game->clockFrame->GetComponent<engine::RectTransform>()) {
    rt->SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
    rt->SetAnchoredPosition({0.0f, -34.0f});
  }
  if (timer != nullptr) timer->SetAlignment(engine::TextAnchor::UpperCenter);
}

engine::GameObject& UI::CreateInGameWindow(const engine::Template& windowTemplate) {
  engine::Transform* parent = game != nullptr ? &game->transform() : &transform();
  return engine::Instantiate(windowTemplate, parent);
}

void UI::RunUpdate() {
  if (speedometer != nullptr && Library::car != nullptr) speedometer->SetText(Region::GetMeasure(Library::car->Velocity()));
  if (timer != nullptr && Library::controller != nullptr && Library::controller->timer != nullptr) {
    timer->SetText(Library::controller->timer->GetTimeInMinutes().ToString());
  }
}

void UI::ShowCountdown(Countdown& countdown, Initializer& initializer) { countdown.Begin(initializer); }

void UI::ShowMenu() { windowsController->Create(Template(menuTemplate, [] { return Menu::BuildTemplate(); })); }

void UI::ShowSummary() { windowsController->Create(Template(summaryTemplate, [] { return Summary::BuildTemplate(); })); }

void UI::SetAccountTemplate(std::function<engine::Template()> build) { AccountBuilder() = std::move(build); }

std::function<engine::Template()>& UI::AccountBuilder() {
  static std::function<engine::Template()> builder;
  return builder;
}

void UI::ShowAccount(const Exp& exp) {
  ShowMenu();
  if (!AccountBuilder()) return;  // no menus wired (tools): the pause menu alone
  Window& window = windowsController->Create(Template(accountTemplate, AccountBuilder()));
  if (auto* account = dynamic_cast<IAccountWindow*>(&window)) account->ShowAccount(true, exp, this);
  WindowsController* windows = windowsController.get();
  EventController::OnCancel([windows] { windows->Return(); });
}

void UI::ShowCommunique(const std::string& message) {
  auto& window = windowsController->Create<MessageWindow>(Template(communiqueTemplate, [] { return MessageWindow::BuildTemplate(); }));
  window.SetMessage("", message);
}

void UI::Return() { windowsController->Return(); }

Window* UI::Top() const { return windowsController ? windowsController->LastWindow() : nullptr; }

bool UI::IsCommuniqueVisible() const { return dynamic_cast<MessageWindow*>(Top()) != nullptr; }

engine::WeakHandle<IConnectionController> UI::OpenConnectionStatus() {
  windowsController->Create(Template(loadingTemplate, [] { return LoadingWindow::BuildTemplate(); }));
  return HandleAs<UI>();
}

void UI::UpdateConnectionStatus(float progress) {
  if (auto* loading = dynamic_cast<LoadingWindow*>(Top())) loading->UpdateConnectionStatus(progress);
}

void UI::CloseConnectionStatus() {
  if (auto* loading = dynamic_cast<LoadingWindow*>(Top())) windowsController->Close(*loading);
}

void UI::ThrowConnectionError(const std::string& error) {
  CloseConnectionStatus();
  ShowCommunique(error);
}

void UI::FadeOut(engine::Graphic& graphic, float delay, float duration) { StartRoutine(Fade(graphic, delay, duration)); }

engine::Routine UI::Fade(engine::Graphic& graphic, float delay, float duration) {
  engine::WeakHandle<engine::Graphic> target = graphic.HandleAs<engine::Graphic>();
  auto setAlpha = [&target](float a) {
    if (engine::Graphic* g = target.Get()) {
      engine::Color c = g->GetColor();
      c.a = a;
      g->SetColor(c);
    }
  };
  setAlpha(1.0f);
  co_await engine::WaitForSeconds(delay);
  for (float remaining = duration; remaining > 0.0f;) {
    remaining -= engine::Time::DeltaTime();
    setAlpha(duration > 0.0f ? std::max(0.0f, remaining / duration) : 0.0f);
    co_await engine::WaitForNextFrame{};
  }
}

void UI::ShowPenalty(int value) {
  if (game == nullptr) return;
  if (penalty == nullptr) {
    penalty = &UiStyle::Label(game->transform(), "Penalty", "", UiTextSize::Title, {600.0f, 90.0f}, {0.0f, 260.0f},
                              engine::TextAnchor::MiddleCenter, UiColors::Danger, true);
  }
  penalty->SetText("+" + std::to_string(value) + " s");
  FadeOut(*penalty, 0.5f, 1.0f);
}

}  // namespace vk::game

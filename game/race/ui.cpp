/*
 * Puts the race on screen and stacks windows over it. Begin comes first: it registers the object
 * in Library and creates the window stack and the in-game window on which the other methods
 * depend. From then on RunUpdate copies speed and time into two labels, while the Show methods
 * create windows on the stack from templates built on first use. Connection progress and errors
 * pass through the same stack and reach only its top window. For touch play, TouchFactory makes a
 * control that asks CreateTouchLayout for buttons drawn inside the in-game window and for
 * functions that look them up, measure them and move them.
 */
#include "game/race/ui.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/input/input_mapping.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/ui_element.h"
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

// Copies the base alone: the window stack and the cached templates are uniquely owned, so a copy
// starts without them and needs its own Begin.
UI::UI(const UI& other) : Behaviour(other) {}

UI::~UI() {
  // Clears the entry only if it still points here, so a display that registered later keeps its
  // place.
  if (Library::ui == this) Library::ui = nullptr;
}

void UI::OnDestroy() {
  // The windows are disposed of while this object still exists, before the member itself is
  // destroyed.
  if (windowsController) windowsController->Dispose();
  if (Library::ui == this) Library::ui = nullptr;
}

// Fills the slot on the first call and returns the stored template afterwards. A later call with
// another builder gets the old template, because `build` runs only while the slot is empty.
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
  // With no controller registered, opening a window leaves navigation as it is, whereas closing
  // one turns it off.
  events.onOpen = [](Window& window) {
    if (Library::controller != nullptr && Library::controller->IsPause()) {
      EventController::Enable();
      EventController::SwitchPage(&window.gameObject());
    }
  };
  events.onClose = [](Window&) {
    // Closing a window during a pause keeps navigation on, since another window of the stack may
    // still need the keys.
    if (Library::controller == nullptr || !Library::controller->IsPause()) EventController::Disable();
  };
  windowsController->SetEvents(std::move(events));
  game = &InGameWindow::Build(*container, minimap);
  // The countdown is built on the same canvas by the race scene; keep the in-game window below it.
  game->transform().SetSiblingIndex(0);
  // Both labels belong to the in-game window; these are shortcuts for RunUpdate, which runs once
  // per frame.
  speedometer = game->speedometer;
  timer = game->clock;
  windowsController->Open(*game);
  EventController::OnCancel(nullptr);
}

// Needs the window made by Begin and does nothing before that.
void UI::PrepareForTouch() {
  if (game == nullptr) return;
  // The pause button for fingers, at the top right.
  StyledButton& pause = UiStyle::IconButton(game->transform(), "Pause", UiIcon::Pause, 120.0f);
  if (auto* rt = pause.gameObject().GetComponent<engine::RectTransform>()) {
    // Anchored to the top right corner, so the negative offsets of 100 move the button inwards,
    // left and down.
    rt->SetAnchors({1.0f, 1.0f}, {1.0f, 1.0f});
    rt->SetAnchoredPosition({-100.0f, -100.0f});
  }
  pause.OnClick().AddListener([] {
    // A tap counts only while the race is in its Started phase; during the countdown or after the
    // finish it is ignored.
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

// Before Begin there is no in-game window, so the copy goes under this object instead.
engine::GameObject& UI::CreateInGameWindow(const engine::Template& windowTemplate) {
  engine::Transform* parent = game != nullptr ? &game->transform() : &transform();
  return engine::Instantiate(windowTemplate, parent);
}

void UI::RunUpdate() {
  if (speedometer != nullptr && Library::car != nullptr) speedometer->SetText(Region::GetMeasure(Library::car->Velocity()));
  // The label, the controller and its timer can each be absent, and then the text stays as it was.
  // GetTimeInMinutes refills one shared clock, so its text is taken at once: 75.5 s shows as
  // "01:15.50".
  if (timer != nullptr && Library::controller != nullptr && Library::controller->timer != nullptr) {
    timer->SetText(Library::controller->timer->GetTimeInMinutes().ToString());
  }
}

void UI::ShowCountdown(Countdown& countdown, Initializer& initializer) { countdown.Begin(initializer); }

// Like the other methods that create windows, this uses the stack without a check, so Begin must
// have run.
void UI::ShowMenu() { windowsController->Create(Template(menuTemplate, [] { return Menu::BuildTemplate(); })); }

void UI::ShowSummary() { windowsController->Create(Template(summaryTemplate, [] { return Summary::BuildTemplate(); })); }

void UI::SetAccountTemplate(std::function<engine::Template()> build) { AccountBuilder() = std::move(build); }

std::function<engine::Template()>& UI::AccountBuilder() {
  // One builder shared by all displays and made on first use, so it can be set before any display
  // exists. A display that has already built its account template keeps that one.
  static std::function<engine::Template()> builder;
  return builder;
}

// The menu is created first so that the account window lies above it; going back from the account
// then uncovers the menu.
void UI::ShowAccount(const Exp& exp) {
  ShowMenu();
  if (!AccountBuilder()) return;  // no menus wired (tools): the pause menu alone
  Window& window = windowsController->Create(Template(accountTemplate, AccountBuilder()));
  // The builder comes from outside, so the window is known here only through its interface; a
  // window without that interface is shown but gets no data.
  if (auto* account = dynamic_cast<IAccountWindow*>(&window)) account->ShowAccount(true, exp, this);
  WindowsController* windows = windowsController.get();
  // The back key now takes the top window off the stack.
  EventController::OnCancel([windows] { windows->Return(); });
}

void UI::ShowCommunique(const std::string& message) {
  auto& window = windowsController->Create<MessageWindow>(Template(communiqueTemplate, [] { return MessageWindow::BuildTemplate(); }));
  window.SetMessage("", message);
}

void UI::Return() { windowsController->Return(); }

// Null before Begin as well, which lets the casts below work without a check of their own.
Window* UI::Top() const { return windowsController ? windowsController->LastWindow() : nullptr; }

// Looks at the top window alone: a message covered by another window does not count as visible.
bool UI::IsCommuniqueVisible() const { return dynamic_cast<MessageWindow*>(Top()) != nullptr; }

engine::WeakHandle<IConnectionController> UI::OpenConnectionStatus() {
  windowsController->Create(Template(loadingTemplate, [] { return LoadingWindow::BuildTemplate(); }));
  // A weak handle does not keep this display alive, so a request can outlast the race scene and
  // find the handle empty.
  return HandleAs<UI>();
}

void UI::UpdateConnectionStatus(float progress) {
  // Progress that arrives while another window is on top is dropped.
  if (auto* loading = dynamic_cast<LoadingWindow*>(Top())) loading->UpdateConnectionStatus(progress);
}

void UI::CloseConnectionStatus() {
  if (auto* loading = dynamic_cast<LoadingWindow*>(Top())) windowsController->Close(*loading);
}

void UI::ThrowConnectionError(const std::string& error) {
  // The order matters: closing looks only at the top window, and a message opened first would hide
  // the loading window from it.
  CloseConnectionStatus();
  ShowCommunique(error);
}

void UI::FadeOut(engine::Graphic& graphic, float delay, float duration) { StartRoutine(Fade(graphic, delay, duration)); }

engine::Routine UI::Fade(engine::Graphic& graphic, float delay, float duration) {
  // The graphic can be destroyed during the waits, so it is held weakly and looked up again at
  // each change of alpha.
  engine::WeakHandle<engine::Graphic> target = graphic.HandleAs<engine::Graphic>();
  auto setAlpha = [&target](float a) {
    if (engine::Graphic* g = target.Get()) {
      engine::Color c = g->GetColor();
      c.a = a;
      g->SetColor(c);
    }
  };
  // Full alpha first, because an earlier fade may have left the graphic transparent.
  setAlpha(1.0f);
  co_await engine::WaitForSeconds(delay);
  for (float remaining = duration; remaining > 0.0f;) {
    // Time is taken off before alpha is set, so the last pass ends at exactly 0. With a duration
    // of 1 s and frames of 0.4 s, alpha goes 0.6, 0.2 and then 0, where max stops it from falling
    // to -0.2.
    remaining -= engine::Time::DeltaTime();
    setAlpha(duration > 0.0f ? std::max(0.0f, remaining / duration) : 0.0f);
    co_await engine::WaitForNextFrame{};
  }
}

void UI::ShowPenalty(int value) {
  if (game == nullptr) return;
  // The label is made at the first penalty and reused after that.
  if (penalty == nullptr) {
    penalty = &UiStyle::Label(game->transform(), "Penalty", "", UiTextSize::Title, {600.0f, 90.0f}, {0.0f, 260.0f},
                              engine::TextAnchor::MiddleCenter, UiColors::Danger, true);
  }
  // Built up in place: GCC 12 warns falsely about `"+" + std::to_string(...)`.
  std::string text = std::to_string(value);
  // A value of 5 gives "+5 s", which stays for half a second and then fades over one second.
  text.insert(0, 1, '+');
  text += " s";
  penalty->SetText(text);
  FadeOut(*penalty, 0.5f, 1.0f);
}

}  // namespace vk::game

namespace vk::game {

namespace {

using engine::GameObject;
using engine::Vector2;

// A pedal or arrow button of a touch layout: a translucent rounded square with its icon and word,
// anchored to a corner of the screen.
GameObject& TouchButton(engine::Transform& parent, const std::string& name, Vector2 anchor, Vector2 size,
                        Vector2 position, UiIcon icon, const std::string& word) {
  GameObject& o = engine::UiElement::Create(name, &parent, anchor, size, position);
  engine::Image& body = o.AddComponent<engine::Image>(engine::Color{0.06f, 0.08f, 0.13f, 0.45f});
  body.SetSprite(UiSprites::Rounded());
  body.SetType(engine::Image::Type::Sliced);
  // Neither image takes pointer events; the touch control finds the button by its screen rectangle
  // instead.
  body.SetRaycastTarget(false);
  GameObject& edge = UiStyle::Stretched(o.transform(), "Edge");
  engine::Image& ring = edge.AddComponent<engine::Image>(engine::Color{1.0f, 1.0f, 1.0f, 0.35f});
  ring.SetSprite(UiSprites::Outline());
  ring.SetType(engine::Image::Type::Sliced);
  ring.SetRaycastTarget(false);
  // The icon scales with the shorter side: 250 by 280 gives 105 units. It moves up by 18 to make
  // room when there is a word below it.
  UiStyle::Icon(o.transform(), "Icon", icon, std::min(size.x, size.y) * 0.42f, {0.0f, word.empty() ? 0.0f : 18.0f},
                engine::Color{1.0f, 1.0f, 1.0f, 0.85f});
  if (!word.empty()) {
    UiStyle::Label(o.transform(), "Word", word, UiTextSize::Caption, {size.x, 36.0f}, {0.0f, -size.y * 0.5f + 30.0f},
                   engine::TextAnchor::MiddleCenter, engine::Color{1.0f, 1.0f, 1.0f, 0.8f}, true);
  }
  return o;
}

// Pedals on the right above the speedometer: the gas at the edge with the handbrake above it, the
// brake beside it.
void Pedals(engine::Transform& root) {
  // These names are the paths by which the layout's lookup functions find the buttons, so renaming
  // one breaks its pedal. The anchor is the bottom right corner, hence the negative x offsets.
  TouchButton(root, "Gas", {1.0f, 0.0f}, {250.0f, 280.0f}, {-165.0f, 360.0f}, UiIcon::ChevronUp, "GAS");
  TouchButton(root, "HandBrake", {1.0f, 0.0f}, {250.0f, 160.0f}, {-165.0f, 700.0f}, UiIcon::Pause, "HAND");
  TouchButton(root, "Brake", {1.0f, 0.0f}, {230.0f, 250.0f}, {-430.0f, 345.0f}, UiIcon::ChevronDown, "BRAKE");
}

// A ring with a mark at its top: the pad's start, or the wheel.
GameObject& Ring(engine::Transform& parent, const std::string& name, float size, bool spokes) {
  // Anchored at the bottom left because the layout's `place` function writes positions counted
  // from that corner.
  GameObject& o = engine::UiElement::Create(name, &parent, {0.0f, 0.0f}, {size, size}, {0.0f, 0.0f});
  engine::Image& ring = o.AddComponent<engine::Image>(engine::Color{1.0f, 1.0f, 1.0f, 0.55f});
  ring.SetSprite(UiSprites::Outline());
  ring.SetType(engine::Image::Type::Sliced);
  ring.SetRaycastTarget(false);
  if (spokes) {
    GameObject& bar = engine::UiElement::Create("Spoke", &o.transform(), {0.5f, 0.5f}, {size - 20.0f, 14.0f}, {0.0f, 0.0f});
    bar.AddComponent<engine::Image>(engine::Color{1.0f, 1.0f, 1.0f, 0.45f}).SetRaycastTarget(false);
    GameObject& top = engine::UiElement::Create("Top", &o.transform(), {0.5f, 1.0f}, {22.0f, 40.0f}, {0.0f, -24.0f});
    top.AddComponent<engine::Image>(UiColors::Accent).SetRaycastTarget(false);
  } else {
    UiStyle::Icon(o.transform(), "Up", UiIcon::ChevronUp, 44.0f, {0.0f, size * 0.5f + 30.0f},
                  engine::Color{1.0f, 1.0f, 1.0f, 0.6f});
    UiStyle::Icon(o.transform(), "Down", UiIcon::ChevronDown, 44.0f, {0.0f, -size * 0.5f - 30.0f},
                  engine::Color{1.0f, 1.0f, 1.0f, 0.6f});
  }
  // Starts inactive, so the ring stays out of sight in its corner until it is activated.
  o.SetActive(false);
  return o;
}

}  // namespace

TouchControl::Layout UI::CreateTouchLayout(Preference::Control scheme) {
  TouchControl::Layout layout;
  if (game == nullptr) return layout;
  // Checked before the root is made, so a scheme without touch buttons leaves no empty object
  // behind.
  if (scheme != Preference::Control::Recommend && scheme != Preference::Control::Arrows &&
      scheme != Preference::Control::Wheel) {
    return layout;
  }
  GameObject& root = UiStyle::Stretched(game->transform(), "Touch");
  engine::Transform& r = root.transform();
  if (scheme == Preference::Control::Recommend) {
    // The pad scheme draws no pedals, only this marker.
    Ring(r, "Pad", 150.0f, false);
  } else if (scheme == Preference::Control::Arrows) {
    GameObject& arrows = UiStyle::Stretched(r, "Arrows");
    TouchButton(arrows.transform(), "Left", {0.0f, 0.0f}, {230.0f, 250.0f}, {155.0f, 165.0f}, UiIcon::ChevronLeft, "");
    TouchButton(arrows.transform(), "Right", {0.0f, 0.0f}, {230.0f, 250.0f}, {405.0f, 165.0f}, UiIcon::ChevronRight, "");
    Pedals(r);
  } else {
    Ring(r, "Wheel", 300.0f, true);
    Pedals(r);
  }
  layout.root = &root;
  engine::WeakHandle<GameObject> handle = root.Handle();
  // Gives null once the layout has been destroyed or when no child has that path, such as "Gas" in
  // the pad scheme.
  layout.child = [handle](const std::string& path) -> GameObject* {
    GameObject* o = handle.Get();
    engine::Transform* t = o != nullptr ? o->transform().Find(path) : nullptr;
    return t != nullptr ? &t->gameObject() : nullptr;
  };
  // The canvas component may sit on the display root or above it; failing that, it is searched for
  // from this object.
  engine::Canvas* display = canvas != nullptr ? canvas->gameObject().GetComponentInParent<engine::Canvas>() : nullptr;
  if (display == nullptr) display = gameObject().GetComponentInParent<engine::Canvas>();
  layout.screenRect = [handle, display](const std::string& path) {
    GameObject* o = handle.Get();
    engine::Transform* t = o != nullptr ? o->transform().Find(path) : nullptr;
    auto* rt = t != nullptr ? t->gameObject().GetComponent<engine::RectTransform>() : nullptr;
    if (rt == nullptr || display == nullptr) return engine::Rect();
    // Elements built in this frame have no final corners until the canvases are laid out.
    engine::Canvas::ForceUpdateCanvases();
    engine::Vector3 corners[4];
    rt->GetCanvasCorners(corners);
    // Two opposite corners are enough for the rectangle: corner 0 gives its minimum and corner 2
    // its maximum, both converted from canvas units to screen units.
    Vector2 low = display->CanvasToScreen({corners[0].x, corners[0].y});
    Vector2 high = display->CanvasToScreen({corners[2].x, corners[2].y});
    return engine::Rect::MinMax(low.x, low.y, high.x, high.y);
  };
  layout.place = [display](GameObject& child, Vector2 screen) {
    auto* rt = child.GetComponent<engine::RectTransform>();
    if (rt == nullptr || display == nullptr) return;
    // Anchored at the bottom-left corner: canvas units from there.
    Vector2 fromCentre = display->ScreenToCanvas(screen);
    Vector2 size = display->Size();
    // ScreenToCanvas counts from the centre, so half the canvas size is added. On a canvas of 1920
    // by 1080, the centre (0, 0) becomes (960, 540).
    rt->SetAnchoredPosition(fromCentre + size * 0.5f);
  };
  return layout;
}

Control::TouchFactory UI::TouchFactory() {
  return [](Preference::Control scheme) -> std::unique_ptr<IControl> {
    // Looked up when a control is made, not when the factory is handed out, so the factory can be
    // passed on before Begin.
    UI* ui = Library::ui;
    TouchControl::LayoutFactory layouts = [ui](Preference::Control s) {
      return ui != nullptr ? ui->CreateTouchLayout(s) : TouchControl::Layout{};
    };
    auto touch = std::make_unique<TouchControl>(scheme, layouts, [] {
      if (Library::controller != nullptr) Library::controller->Pause();
    });
    engine::InputSystem* input = engine::InputSystem::Current();
    if (engine::InputSystem::TouchDeviceCount() <= 0) {
      // A computer: the mouse is the finger while this control lives, and the keys drive as well.
      touch->SetCompanion(Control::Create(Preference::Control::Keyboard, {}));
      // Changes the setting only if it was off, so a simulation that was already on stays on after
      // this control is gone.
      if (input != nullptr && !input->Mapping().SimulateTouchWithMouse()) {
        // Works on a copy of the mapping with one flag changed, which keeps the other input
        // settings.
        engine::InputMapping mapping = input->Mapping();
        mapping.SetSimulateTouchWithMouse(true);
        input->SetMapping(mapping);
        touch->SetOnDestroy([] {
          // The input system is looked up again because it may be gone by then, and its mapping is
          // read afresh so that changes made in the meantime survive.
          if (engine::InputSystem* current = engine::InputSystem::Current()) {
            engine::InputMapping restored = current->Mapping();
            restored.SetSimulateTouchWithMouse(false);
            current->SetMapping(restored);
          }
        });
      }
    }
    return touch;
  };
}

}  // namespace vk::game

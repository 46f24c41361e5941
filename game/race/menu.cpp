/*
 * Builds the pause menu and acts on its three buttons. BuildTemplate makes the prototype and
 * stores pointers to its widgets; a clone copies those pointers, RemapReferences redirects them to
 * the clone's own widgets, and Awake connects the buttons. OnCreate takes the controller and
 * decides whether continue shows, while Refresh rewrites the texts on each open or resume. Leaving
 * the race goes through the controller's OnQuit before a scene is loaded.
 */
#include "game/race/menu.h"

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/config/scene.h"
#include "game/config/trace_writer.h"
#include "game/progression/progress.h"
#include "game/race/controller.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/stock.h"
#include "game/ui/event_controller.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

namespace {

std::string SelectionText() {
  std::string text;
  if (Library::stock != nullptr) {
    text += Library::stock->SelectedMap().name;
    text += "  \xc2\xb7  ";
  }
  text += Info::mapTypesNames[static_cast<size_t>(Info::mapType)];
  text += "  \xc2\xb7  ";
  // Section 3 is the whole route; the others are shown by their letter.
  text += Info::mapSection == 3 ? std::string("FULL ROUTE") : std::string("SECTION ") + MapInfo::SectionLetter(Info::mapSection);
  return text;
}

}  // namespace

// The controller is not copied: a clone has none until OnCreate takes it from Library.
Menu::Menu(const Menu& other)
    : Behaviour(other),
      continueButton(other.continueButton),
      restartButton(other.restartButton),
      quitButton(other.quitButton),
      title(other.title),
      subtitle(other.subtitle) {}

engine::Template Menu::BuildTemplate() {
  engine::Template t("Menu");
  engine::GameObject& root = t.Root();
  root.AddComponent<engine::RectTransform>().Stretch();
  // A dim cover over the frozen race, the panel in the middle.
  engine::GameObject& cover = UiStyle::Stretched(root.transform(), "Cover");
  cover.AddComponent<engine::Image>(UiColors::Blocker);
  constexpr engine::Vector2 kSize{760.0f, 560.0f};
  engine::GameObject& panel = UiStyle::Panel(root.transform(), "Panel", kSize);
  float inner = kSize.x - UiStyle::kPadding * 2;
  Menu& menu = root.AddComponent<Menu>();
  menu.title = &UiStyle::Label(panel.transform(), "Title", "PAUSED", UiTextSize::Title, {inner, 80.0f}, {0.0f, 196.0f},
                               engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  // Empty here because the selection can change after the template is built; Refresh fills it in.
  menu.subtitle = &UiStyle::Label(panel.transform(), "Selection", "", UiTextSize::Caption, {inner, 40.0f},
                                  {0.0f, 138.0f}, engine::TextAnchor::MiddleCenter, UiColors::TextMuted);
  constexpr engine::Vector2 kButton{520.0f, UiStyle::kButtonHeight};
  menu.continueButton = &UiStyle::Button(panel.transform(), "Continue", "Continue", kButton, {0.0f, 42.0f},
                                         UiButtonKind::Primary, UiIcon::Play);
  menu.restartButton = &UiStyle::Button(panel.transform(), "Restart", "Restart", kButton, {0.0f, -74.0f},
                                        UiButtonKind::Secondary, UiIcon::ChevronLeft);
  menu.quitButton = &UiStyle::Button(panel.transform(), "Quit", "Main menu", kButton, {0.0f, -190.0f},
                                     UiButtonKind::Secondary, UiIcon::Close);
  return t;
}

void Menu::RemapReferences(const engine::CloneMap& map) {
  continueButton = map.Remap(continueButton);
  restartButton = map.Remap(restartButton);
  quitButton = map.Remap(quitButton);
  title = map.Remap(title);
  subtitle = map.Remap(subtitle);
}

void Menu::Awake() {
  // The listeners capture this, so they are added for each instance here; added in BuildTemplate
  // they would call the template's own Menu.
  if (continueButton != nullptr) continueButton->OnClick().AddListener([this] { Continue(); });
  if (restartButton != nullptr) restartButton->OnClick().AddListener([this] { Restart(); });
  if (quitButton != nullptr) quitButton->OnClick().AddListener([this] { QuitGame(); });
}

void Menu::OnCreate() {
  controller = Library::controller;
  bool finished = controller != nullptr && controller->racePhase == RacePhase::Finished;
  // A test drive hides the button whatever the phase. A race hides it only when it is finished and
  // the next map does not exist or is still locked.
  bool hide = Info::freeRide || (finished && (!Info::IsNextMapExists() || !Progress::IsNextMapUnlocked()));
  if (continueButton != nullptr) continueButton->gameObject().SetActive(!hide);
}

void Menu::OnOpen() { Refresh(); }

void Menu::OnResume() {
  // Back on top after the account window or the highscore table: Return no longer closes anything.
  EventController::OnCancel(nullptr);
  Refresh();
}

void Menu::Refresh() {
  // Without a controller the race counts as unfinished, so the texts read PAUSED and Continue.
  bool finished = controller != nullptr && controller->racePhase == RacePhase::Finished;
  if (title != nullptr) title->SetText(finished ? (Info::freeRide ? "TEST DRIVE OVER" : "FINISHED") : "PAUSED");
  if (subtitle != nullptr) subtitle->SetText(SelectionText());
  if (continueButton != nullptr && continueButton->Label() != nullptr) {
    continueButton->Label()->SetText(finished ? "Next section" : "Continue");
  }
}

// Reads the button's own active flag, so a hidden window does not change the answer.
bool Menu::ContinueShown() const { return continueButton != nullptr && continueButton->gameObject().ActiveSelf(); }

void Menu::Continue() {
  // An unfinished race is handed back to Controller::Pause with the selection untouched; without a
  // controller the click does nothing.
  if (controller == nullptr || controller->racePhase != RacePhase::Finished) {
    if (controller != nullptr) controller->Pause();
    return;
  }
  // The selection in Info moves on first, so the trace records the new map and section and the
  // reloaded race scene finds them selected.
  Info::GetNextMap();
  TraceWriter::Write("menu", {{"action", "continue"}, {"map", Info::map}, {"section", Info::mapSection}});
  Restart();
}

void Menu::Restart() {
  // The controller is told before Scene::Load is asked for the new scene, and a menu without a
  // controller can still restart.
  if (controller != nullptr) controller->OnQuit();
  EventController::Disable();
  TraceWriter::Write("menu", {{"action", "restart"}});
  Scene::Load(SceneName::Game);
}

void Menu::QuitGame() {
  if (controller != nullptr) controller->OnQuit();
  TraceWriter::Write("menu", {{"action", "quit"}});
  Scene::Load(SceneName::Menu);
}

}  // namespace vk::game

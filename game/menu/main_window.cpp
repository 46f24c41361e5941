/*
 * Builds three of the menu's windows, all hidden at first: the start page with its buttons and
 * player card, a message box with one OK button, and a loading panel with a spinner. Each Build
 * creates the objects under the given parent, stores the widgets it needs later in the window
 * component and returns that component. The start page's buttons only forward to the menu, which
 * decides what opens next. Its figures are read again each time the page opens or resumes, so they
 * follow changes made in other windows.
 */
#include "game/menu/main_window.h"

#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/config/trace_writer.h"
#include "game/menu/account_menu.h"
#include "game/menu/menu_style.h"
#include "game/online/plinx_account.h"
#include "game/progression/exp.h"
#include "game/progression/progress.h"
#include "game/ui/event_controller.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

// The daily rewards label is handed back through the reference parameter because the menu fills
// it, not this window. The menu must outlive the buttons, whose listeners keep a bare pointer to
// it.
MainMenu::Main& MainMenu::Main::Build(engine::Transform& windows, MainMenu& menu, engine::Text*& dailyRewardsText) {
  GameObject& root = UiStyle::Stretched(windows, "Main");
  Main& main = root.AddComponent<Main>();
  engine::Transform& r = root.transform();

  UiStyle::Label(r, "GameTitle", "VELLIMORSK", UiTextSize::Hero, {1100.0f, 140.0f}, {-380.0f, 390.0f},
                 TextAnchor::MiddleLeft, UiColors::Text, true);
  UiStyle::Label(r, "Tagline", "Mountain roads against the clock", UiTextSize::Heading, {1100.0f, 60.0f},
                 {-380.0f, 298.0f}, TextAnchor::MiddleLeft, UiColors::TextMuted);

  constexpr Vector2 kPanel{620.0f, 740.0f};
  // Positions are centres, so the panel's left edge is -620 - 310 = -930, the same as the title's
  // and tagline's, -380 - 550. Changing a width means moving the centre too, or the column no
  // longer lines up.
  GameObject& panel = UiStyle::Panel(r, "Menu", kPanel, {-620.0f, -130.0f});
  float inner = kPanel.x - UiStyle::kPadding * 2;
  UiStyle::Label(panel.transform(), "Heading", "Play", UiTextSize::Heading, {inner, 60.0f},
                 {0.0f, kPanel.y * 0.5f - UiStyle::kPadding - 30.0f}, TextAnchor::MiddleLeft, UiColors::Text, true);
  struct Entry {
    const char* name;
    const char* label;
    UiButtonKind kind;
    UiIcon icon;
    // Pointer to the member that receives the button, so one loop can fill all the slots. The
    // listeners added after the loop dereference these members unchecked, so an entry can't be
    // dropped without its listener.
    StyledButton* Main::*slot;
  };
  const Entry entries[] = {
      {"Campaign", "Campaign", UiButtonKind::Primary, UiIcon::Play, &Main::campaignButton},
      {"Highscores", "Highscores", UiButtonKind::Secondary, UiIcon::Info, &Main::highscoreButton},
      {"FreeRide", "Free ride", UiButtonKind::Secondary, UiIcon::ChevronRight, &Main::freeRideButton},
      {"Options", "Options", UiButtonKind::Secondary, UiIcon::Settings, &Main::optionsButton},
      {"Quit", "Quit", UiButtonKind::Secondary, UiIcon::Close, &Main::quitButton},
  };
  // Centre of the first button: from the panel's top edge at 740 / 2 = 370, down past the padding,
  // the 60-high heading and one gap, then half a button. Each further button lies one height plus
  // one gap lower, so a new entry needs room in the fixed panel height.
  float y = kPanel.y * 0.5f - UiStyle::kPadding - 60.0f - UiStyle::kSpacing - UiStyle::kButtonHeight * 0.5f;
  for (const Entry& e : entries) {
    main.*(e.slot) = &UiStyle::Button(panel.transform(), e.name, e.label, {inner, UiStyle::kButtonHeight}, {0.0f, y},
                                      e.kind, e.icon);
    y -= UiStyle::kButtonHeight + UiStyle::kSpacing;
  }
  MainMenu* m = &menu;
  main.campaignButton->OnClick().AddListener([m] { m->ShowCampaignMaps(); });
  main.highscoreButton->OnClick().AddListener([m] { m->ShowHighscoreMaps(); });
  main.freeRideButton->OnClick().AddListener([m] { m->ShowMapTypes(); });
  main.optionsButton->OnClick().AddListener([m] { m->ShowOptions(); });
  main.quitButton->OnClick().AddListener([m] { m->Quit(); });

  // The player's card, bottom right: level, cash and the daily rewards left.
  GameObject& card = UiStyle::Panel(r, "Player", {560.0f, 170.0f}, {-320.0f, 125.0f}, {1.0f, 0.0f});
  // Created empty; Refresh writes the level and cash before the page is used.
  main.levelText = &UiStyle::Label(card.transform(), "Level", "", UiTextSize::Heading, {480.0f, 56.0f}, {0.0f, 30.0f},
                                   TextAnchor::MiddleLeft, UiColors::Text, true);
  dailyRewardsText = &UiStyle::Label(card.transform(), "DailyRewards", "", UiTextSize::Body, {480.0f, 44.0f},
                                     {0.0f, -32.0f}, TextAnchor::MiddleLeft, UiColors::Gold);
  root.SetActive(false);
  return main;
}

void MainMenu::Main::OnOpen() { Refresh(); }

// The keys start on the first goal, not on the account corner above it.
engine::GameObject* MainMenu::Main::BeginningImage() const {
  // Null without a campaign button, which leaves the choice to the default, the top-left element.
  return campaignButton != nullptr ? &campaignButton->gameObject() : nullptr;
}
void MainMenu::Main::OnResume() { Refresh(); }

void MainMenu::Main::RefreshAccount() {
  // Build doesn't set the account corner, so it may still be null here and in the handlers below.
  if (account != nullptr) account->ShowLabel();
}

// The corner's windows belong to the main window: they go when it goes out of sight.
void MainMenu::Main::OnSuspend() {
  if (account != nullptr) account->CloseWindows();
}
void MainMenu::Main::OnClose() {
  // Closing needs the same cleanup as suspending, or the corner's windows could outlast the page.
  if (account != nullptr) account->CloseWindows();
}

void MainMenu::Main::Refresh() {
  RefreshAccount();
  if (levelText != nullptr) {
    // The level is derived from the stored experience on each refresh rather than kept here.
    Exp exp(Progress::GetExp());
    levelText->SetText("Level " + std::to_string(exp.level) + "   " + std::to_string(Progress::Cash()) + " $");
  }
  // Inside the race there is no menu, and the daily rewards are then left alone.
  if (MainMenu* menu = Menu()) menu->UpdateDailyRewards();
}

MainMenu::Communique& MainMenu::Communique::Build(engine::Transform& windows) {
  GameObject& root = UiStyle::Stretched(windows, "Communique");
  Communique& c = root.AddComponent<Communique>();
  constexpr Vector2 kSize{900.0f, 420.0f};
  GameObject& panel = UiStyle::Panel(root.transform(), "Panel", kSize);
  c.text = &UiStyle::Label(panel.transform(), "Text", "", UiTextSize::Heading, {kSize.x - 2 * UiStyle::kPadding, 200.0f},
                           {0.0f, 60.0f}, TextAnchor::MiddleCenter, UiColors::Text, true);
  // The button's bottom edge sits one padding above the panel's: half the panel height down, then
  // up by the padding and half a button.
  c.okButton = &UiStyle::Button(panel.transform(), "OK", "OK", {300.0f, UiStyle::kButtonHeight},
                                {0.0f, -kSize.y * 0.5f + UiStyle::kPadding + UiStyle::kButtonHeight * 0.5f},
                                UiButtonKind::Primary, UiIcon::Check);
  Communique* self = &c;
  c.okButton->OnClick().AddListener([self] { self->Quit(); });
  root.SetActive(false);
  return c;
}

// The exact text "Loading" also acts as a switch: it hides the OK button, while any other wording,
// even "Loading...", shows it. Each call sets the button anew, so a later message brings it back.
// The trace event is written even when there is no label.
void MainMenu::Communique::SetMessage(const std::string& message) {
  if (text != nullptr) text->SetText(message);
  // "Loading" is shown while the race scene loads: nothing to acknowledge.
  if (okButton != nullptr) okButton->gameObject().SetActive(message != "Loading");
  TraceWriter::Write("message", {{"text", message}});
}

const std::string& MainMenu::Communique::Message() const {
  // Static, so that a reference can be returned safely when there is no label.
  static const std::string none;
  return text != nullptr ? text->GetText() : none;
}

MainMenu::Loading& MainMenu::Loading::Build(engine::Transform& windows) {
  GameObject& root = UiStyle::Stretched(windows, "Loading");
  Loading& l = root.AddComponent<Loading>();
  constexpr Vector2 kSize{640.0f, 300.0f};
  GameObject& panel = UiStyle::Panel(root.transform(), "Panel", kSize);
  l.spinner = &UiStyle::Icon(panel.transform(), "Spinner", UiIcon::Spinner, 72.0f, {0.0f, 60.0f}, UiColors::Accent);
  l.text = &UiStyle::Label(panel.transform(), "Text", "Loading... 0%", UiTextSize::Heading, {kSize.x - 80.0f, 60.0f},
                           {0.0f, -20.0f}, TextAnchor::MiddleCenter, UiColors::Text, true);
  l.bar = &UiStyle::ProgressBar(panel.transform(), "Bar", {kSize.x - 2 * UiStyle::kPadding, 20.0f}, {0.0f, -90.0f});
  root.SetActive(false);
  return l;
}

void MainMenu::Loading::Update() {
  if (spinner == nullptr) return;
  engine::Transform& t = spinner->transform();
  engine::Vector3 e = t.LocalEulerAngles();
  // Unscaled time keeps the spinner turning while game time is paused or slowed. At 300 degrees a
  // second a full turn takes 1.2 seconds, whatever the frame rate.
  t.SetLocalEulerAngles({0.0f, 0.0f, e.z - 300.0f * engine::Time::UnscaledDeltaTime()});
}

}  // namespace vk::game

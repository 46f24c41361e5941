/*
 * Builds the account window and runs it in two modes. BuildTemplate lays out both the end-of-race
 * part and the menu part, and ShowAccount fills in the shared header and activates one of them.
 * After a race the Awards routine adds each award to the window's own Exp, writes its line and
 * moves the bar. That routine and LevelUp run on the race display and can outlast the window, so
 * they share the alive flag with it and test it after each wait before touching a member. Each
 * button's action closes or replaces the window.
 */
#include "game/menu/account.h"

#include "game/menu/highscore.h"
#include "game/ui/windows_controller.h"

#include <algorithm>
#include <string>

#include "engine/core/time.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/config/trace_writer.h"
#include "game/online/plinx_account.h"
#include "game/progression/award.h"
#include "game/persistence/storage.h"
#include "game/progression/progress.h"
#include "game/race/info.h"
#include "game/race/ui.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::Vector2;

namespace {

constexpr float kLineHeight = 52.0f;

// The nickname counts only while signed in and when it is not empty; otherwise a general name is
// shown.
std::string Name() {
  if (PlinxAccount::isSignedIn && !PlinxAccount::nick.empty()) return PlinxAccount::nick;
  return "Driver";
}

}  // namespace

// Copies only the widget pointers, which still point at the source's widgets until RemapReferences
// runs. The experience, the award position and the flags start fresh, and each copy gets an alive
// flag of its own, so closing one window cannot stop another's routines. A new widget field has to
// be added both here and in RemapReferences.
MainMenu::Account::Account(const Account& other)
    : Behaviour(other),
      gameContainer(other.gameContainer),
      menuContainer(other.menuContainer),
      expBar(other.expBar),
      accountLevel(other.accountLevel),
      accountName(other.accountName),
      expText(other.expText),
      awardsContainer(other.awardsContainer),
      continueButton(other.continueButton),
      highscoreButton(other.highscoreButton),
      logoutButton(other.logoutButton),
      cashText(other.cashText),
      medalsText(other.medalsText),
      roadsText(other.roadsText) {}

// The widget pointers are stored in the Account on the root as the parts are made. The Account is
// added before its children, so that there is a place to store them.
engine::Template MainMenu::Account::BuildTemplate() {
  engine::Template t("Account");
  engine::GameObject& root = t.Root();
  root.AddComponent<engine::RectTransform>().Stretch();
  engine::GameObject& cover = UiStyle::Stretched(root.transform(), "Cover");
  cover.AddComponent<engine::Image>(UiColors::Blocker);
  constexpr Vector2 kSize{1120.0f, 820.0f};
  engine::GameObject& panel = UiStyle::Panel(root.transform(), "Panel", kSize);
  engine::Transform& p = panel.transform();
  Account& account = root.AddComponent<Account>();

  // The level badge and the name, the bar under them.
  engine::GameObject& badge = engine::UiElement::Create("Badge", &p, {0.5f, 0.5f}, {150.0f, 150.0f}, {-400.0f, 280.0f});
  engine::Image& badgeImage = badge.AddComponent<engine::Image>(UiColors::Accent);
  badgeImage.SetSprite(UiSprites::Rounded());
  badgeImage.SetType(engine::Image::Type::Sliced);
  UiStyle::Label(badge.transform(), "Caption", "LEVEL", UiTextSize::Caption, {150.0f, 30.0f}, {0.0f, 44.0f},
                 engine::TextAnchor::MiddleCenter, UiColors::TextOnAccent, true);
  account.accountLevel = &UiStyle::Label(badge.transform(), "Level", "1", UiTextSize::Title, {150.0f, 90.0f},
                                         {0.0f, -14.0f}, engine::TextAnchor::MiddleCenter, UiColors::TextOnAccent, true);
  account.accountName = &UiStyle::Label(p, "Name", "", UiTextSize::Title, {700.0f, 80.0f}, {60.0f, 310.0f},
                                        engine::TextAnchor::MiddleLeft, UiColors::Text, true);
  account.expText = &UiStyle::Label(p, "Experience", "", UiTextSize::Body, {700.0f, 40.0f}, {60.0f, 250.0f},
                                    engine::TextAnchor::MiddleLeft, UiColors::TextMuted);
  account.expBar = &UiStyle::ProgressBar(p, "ExpBar", {940.0f, 34.0f}, {0.0f, 170.0f});

  // The end-of-race part: the award lines and continue.
  engine::GameObject& game = UiStyle::Stretched(p, "Game");
  account.gameContainer = &game;
  UiStyle::Label(game.transform(), "AwardsCaption", "AWARDS", UiTextSize::Caption, {940.0f, 36.0f}, {0.0f, 110.0f},
                 engine::TextAnchor::MiddleLeft, UiColors::TextMuted, true);
  engine::GameObject& list = engine::UiElement::Create("Awards", &game.transform(), {0.5f, 1.0f}, {940.0f, 10.0f},
                                                       {0.0f, -330.0f});
  account.awardsContainer = &list.transform();
  account.continueButton = &UiStyle::Button(game.transform(), "Continue", "Continue", {440.0f, UiStyle::kButtonHeight},
                                            {0.0f, -kSize.y * 0.5f + UiStyle::kPadding + UiStyle::kButtonHeight * 0.5f},
                                            UiButtonKind::Primary, UiIcon::ChevronRight);
  // The main menu's part.
  engine::GameObject& menu = UiStyle::Stretched(p, "Menu");
  account.menuContainer = &menu;
  // Three cards between the bar and the buttons.
  struct Stat {
    const char* name;
    const char* caption;
    // A pointer to the member that receives the card's value text, so one loop can fill three
    // different fields.
    engine::Text* Account::*slot;
  };
  const Stat stats[] = {{"Cash", "CASH", &Account::cashText},
                        {"Medals", "MEDALS WON", &Account::medalsText},
                        {"Driven", "SECTIONS DRIVEN", &Account::roadsText}};
  // The centres are at -325, 0 and 325; cards 290 wide leave gaps of 35 between them.
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& card = UiStyle::Card(menu.transform(), stats[i].name, {290.0f, 170.0f},
                                             {-325.0f + 325.0f * static_cast<float>(i), 10.0f});
    UiStyle::Label(card.transform(), "Caption", stats[i].caption, UiTextSize::Caption, {250.0f, 36.0f}, {0.0f, 44.0f},
                   engine::TextAnchor::MiddleCenter, UiColors::TextMuted, true);
    account.*(stats[i].slot) = &UiStyle::Label(card.transform(), "Value", "", UiTextSize::Title, {250.0f, 80.0f},
                                               {0.0f, -18.0f}, engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  }
  // The panel's lower edge is at -410. Adding the padding and half a button's height leaves one
  // padding free below the buttons, at the same height as the continue button of the other part.
  float y = -kSize.y * 0.5f + UiStyle::kPadding + UiStyle::kButtonHeight * 0.5f;
  account.highscoreButton = &UiStyle::Button(menu.transform(), "Highscores", "Highscores", {400.0f, UiStyle::kButtonHeight},
                                             {-220.0f, y}, UiButtonKind::Primary, UiIcon::Info);
  account.logoutButton = &UiStyle::Button(menu.transform(), "Logout", "Sign out", {400.0f, UiStyle::kButtonHeight},
                                          {220.0f, y}, UiButtonKind::Secondary, UiIcon::Close);
  return t;
}

// Turns each pointer taken over by the copy constructor into its counterpart in the clone. A field
// left out would go on changing the source's widget.
void MainMenu::Account::RemapReferences(const engine::CloneMap& map) {
  gameContainer = map.Remap(gameContainer);
  menuContainer = map.Remap(menuContainer);
  expBar = map.Remap(expBar);
  accountLevel = map.Remap(accountLevel);
  accountName = map.Remap(accountName);
  expText = map.Remap(expText);
  awardsContainer = map.Remap(awardsContainer);
  continueButton = map.Remap(continueButton);
  highscoreButton = map.Remap(highscoreButton);
  logoutButton = map.Remap(logoutButton);
  cashText = map.Remap(cashText);
  medalsText = map.Remap(medalsText);
  roadsText = map.Remap(roadsText);
}

// Sums over every road from 0 to lastMap. A section counts as driven when its record is above 0,
// so the second figure can reach kSections at most.
void MainMenu::Account::ShowStats() {
  if (cashText != nullptr) cashText->SetText(std::to_string(Progress::Cash()) + " $");
  int medals = 0;
  int driven = 0;
  constexpr int kSections = (Info::lastMap + 1) * 2 * 4;  // every road, both directions, four sections each
  for (int32_t id = 0; id <= Info::lastMap; ++id) {
    for (int count : MainMenu::MedalCounts(id)) medals += count;
    // The records are read only when there is a store; without one the driven count stays 0, while
    // the medals are still summed.
    if (!Storage::HasStore()) continue;
    for (int type = 0; type < 2; ++type) {
      for (int section = 0; section < 4; ++section) {
        if (Progress::GetMap(id).GetType(type).GetSection(section).Record() > 0) ++driven;
      }
    }
  }
  if (medalsText != nullptr) medalsText->SetText(std::to_string(medals));
  if (roadsText != nullptr) roadsText->SetText(std::to_string(driven) + " / " + std::to_string(kSections));
}

// The listeners capture this instance, so they are added on the live window and not while the
// template is built.
void MainMenu::Account::Awake() {
  if (continueButton != nullptr) continueButton->OnClick().AddListener([this] { Continue(); });
  if (highscoreButton != nullptr) highscoreButton->OnClick().AddListener([this] { LoadHighscore(); });
  if (logoutButton != nullptr) logoutButton->OnClick().AddListener([this] { Logout(); });
}

// The bar takes the given fraction, but the text comes from exp. While an award plays, the text
// therefore shows the new total at once and the bar slides up to it. A value above the requirement
// is shown as the requirement: 120 of 100 reads "100 / 100 XP".
void MainMenu::Account::ShowBar(float progress) {
  if (expBar != nullptr) UiStyle::SetProgress(*expBar, progress);
  if (expText != nullptr) {
    expText->SetText(std::to_string(std::min(exp.value, exp.required)) + " / " + std::to_string(exp.required) + " XP");
  }
}

// The experience is copied before ShowBar, which reads it, and the playback then changes only this
// copy. The display may be null; no awards are played then.
void MainMenu::Account::ShowAccount(bool end, const Exp& shown, UI* display) {
  mapEnd = end;
  ui = display;
  if (accountName != nullptr) accountName->SetText(Name());
  exp = shown;
  if (accountLevel != nullptr) accountLevel->SetText(std::to_string(exp.level));
  ShowBar(exp.Progress());
  if (gameContainer != nullptr) gameContainer->SetActive(mapEnd);
  if (menuContainer != nullptr) menuContainer->SetActive(!mapEnd);
  if (!mapEnd) ShowStats();
  // The count is taken once, so awards added during the playback are not shown.
  int amount = static_cast<int>(Award::Awards().size());
  if (mapEnd && amount > 0 && ui != nullptr) ui->StartRoutine(Awards(amount));
}

// The routine keeps its own share of the alive flag, so the flag can be read even after the window
// is gone. The loop tests it first, before awardId, which belongs to the window.
engine::Routine MainMenu::Account::Awards(int amount) {
  std::shared_ptr<bool> living = alive;
  while (*living && awardId < amount) {
    const Award award = Award::Awards()[static_cast<size_t>(awardId)];
    // The fraction and the level are read before Add changes them; they are the bar's starting
    // point and the test for a crossed level.
    float start = exp.Progress();
    int before = exp.level;
    if (exp.Add(award.value) && exp.level != before) {
      if (accountLevel != nullptr) accountLevel->SetText(std::to_string(exp.level));
      if (newLevelAudio) newLevelAudio();
      TraceWriter::Write("levelUp", {{"level", exp.level}});
      if (ui != nullptr) ui->StartRoutine(LevelUp());
    }
    float end = exp.Progress();
    AddLine(award.text, award.value);
    TraceWriter::Write("award", {{"text", award.text}, {"value", award.value}, {"level", exp.level}});
    if (loop) {
      // Progress grows by 2 per second, so the slide ends after half a second. From 0.2 to 0.6, a
      // progress of 0.5 shows 0.4; the minimum makes the last step land exactly on the end value.
      for (float progress = 0.0f;;) {
        progress += 2.0f * engine::Time::DeltaTime();
        ShowBar(start + (end - start) * std::min(progress, 1.0f));
        if (progress >= 1.0f) break;
        co_await engine::WaitForEndOfFrame{};
        // The window may have closed during the wait, so this must come before the next ShowBar.
        if (!*living) co_return;
      }
    }
    co_await engine::WaitForSeconds(pauseSeconds);
    // The flag is tested before loop, since loop is a member. HideAccount clears loop, which ends
    // the playback here without moving on to the next award.
    if (!*living || !loop) co_return;
    ++awardId;
  }
}

// Runs beside Awards as a routine of its own, so the bar goes on moving during the animation. It
// holds the alive flag for the same reason.
engine::Routine MainMenu::Account::LevelUp() {
  std::shared_ptr<bool> living = alive;
  // The number pops up and settles back over 0.4 s.
  for (float t = 0.0f; t < 0.4f && *living; t += engine::Time::DeltaTime()) {
    if (accountLevel != nullptr) {
      // The scale falls in a straight line: 1.45 at the start, 1.225 after 0.2 s, close to 1 at
      // the end.
      float s = 1.0f + 0.45f * (1.0f - t / 0.4f);
      accountLevel->transform().SetLocalScale({s, s, 1.0f});
    }
    co_await engine::WaitForNextFrame{};
  }
  // The last frame rarely falls exactly on 0.4 s, so the normal size is set outright.
  if (*living && accountLevel != nullptr) accountLevel->transform().SetLocalScale({1.0f, 1.0f, 1.0f});
}

// The existing lines give the row: the first is centred at -26, the second at -78, one line height
// further down. The list must hold nothing but award lines for this to work.
void MainMenu::Account::AddLine(const std::string& title, int32_t value) {
  if (awardsContainer == nullptr) return;
  int index = Lines();
  engine::GameObject& line = engine::UiElement::Create("Award", awardsContainer, {0.5f, 1.0f}, {940.0f, kLineHeight},
                                                       {0.0f, -kLineHeight * (static_cast<float>(index) + 0.5f)});
  UiStyle::Label(line.transform(), "Title", title, UiTextSize::Body, {700.0f, kLineHeight}, {-120.0f, 0.0f},
                 engine::TextAnchor::MiddleLeft, UiColors::Text);
  // Built up in place: GCC 12 warns falsely about `"+" + std::to_string(...)`.
  std::string worth = std::to_string(value);
  // A value of 500 becomes "+500 $".
  worth.insert(0, 1, '+');
  worth += " $";
  UiStyle::Label(line.transform(), "Value", worth, UiTextSize::Body, {240.0f, kLineHeight},
                 {350.0f, 0.0f}, engine::TextAnchor::MiddleRight, UiColors::Gold, true);
}

int MainMenu::Account::Lines() const { return awardsContainer != nullptr ? awardsContainer->ChildCount() : 0; }

void MainMenu::Account::HideAccount() {
  if (awardsContainer != nullptr) {
    // Goes from the last child to the first, so the remaining indices stay valid even if a
    // destroyed child leaves the list at once.
    for (int i = awardsContainer->ChildCount() - 1; i >= 0; --i) engine::Destroy(awardsContainer->GetChild(i).gameObject());
  }
  loop = false;
}

// The routines are started only on a display, so without one there is nothing to stop. The lines
// go while the window still exists, and the cleared flag then keeps the routines away from its
// members.
void MainMenu::Account::OnClose() {
  if (ui != nullptr) {
    HideAccount();
    *alive = false;
  }
}

// The mode is read before Quit, and after it only locals and static state are used, because the
// window may no longer exist. A window opened from the menu, or a player who is not signed in,
// posts nothing.
void MainMenu::Account::Continue() {
  bool inRace = ui != nullptr && mapEnd;
  Quit();
  if (!inRace || !PlinxAccount::isSignedIn) return;
  int32_t record = Progress::CurrentSection().Record();
  TraceWriter::Write("highscore", {{"mapId", Info::MapId()}, {"time", record}});
  if (postHighscore) postHighscore(Info::MapId(), record);
}

void MainMenu::Account::LoadHighscore() {
  WindowsController* controller = GetWindowsController();
  if (controller == nullptr) return;
  controller->ReplaceLastOne(Highscore::Template());
}

// The menu is fetched before Quit, so nothing of this window is needed afterwards. The corner is
// refreshed last, when the player is already signed out.
void MainMenu::Account::Logout() {
  MainMenu* menu = Menu();
  PlinxAccount::LogOut();
  Quit();
  if (menu != nullptr) menu->RefreshAccountCorner();
}

}  // namespace vk::game

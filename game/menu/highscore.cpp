/*
 * Builds the highscore window in code, asks the server for the selected section's times once the
 * window is open, and writes the answer into ten fixed rows. Opening sets the heading, clears the
 * status line and starts a routine that sends the request at the end of the frame. The callbacks
 * return through weak handles: success reaches Show, which makes the rows on the first answer and
 * then fills them, and failure puts a message on the status line. BuildFace has to run before
 * anything can be shown, so both Build and OnCreate call it. The window can belong to the main
 * menu or to the race's UI, and Fetch uses the connection display of its owner.
 */
#include "game/menu/highscore.h"

#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/config/trace_writer.h"
#include "game/menu/menu_style.h"
#include "game/online/plinx_account.h"
#include "game/online/request.h"
#include "game/online/response.h"
#include "game/online/server_helper.h"
#include "game/persistence/storage.h"
#include "game/progression/progress.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/stock.h"
#include "game/race/timer.h"
#include "game/race/ui.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_effect.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// The X values are label centres measured from the row's middle. The 160 wide place label at -496
// spans -576 to -416, the 600 wide name -400 to 200, and the 240 wide time 296 to 536, all inside
// the half width of 600. Header and rows share them so that the columns line up.
constexpr float kRowWidth = 1200.0f;
constexpr float kRowHeight = 54.0f;
constexpr float kPlaceX = -496.0f;
constexpr float kNameX = -100.0f;
constexpr float kTimeX = 416.0f;

engine::Color RowColor(int index) { return index % 2 == 0 ? UiColors::PanelRaised : MenuColors::RowOdd; }

// Info::map counts from zero, so map 0 without a stock record reads "Road 1". A negative map turns
// into a huge number in the cast to size_t and fails the bounds check as well.
std::string SectionTitle() {
  std::string map = "Road " + std::to_string(Info::map + 1);
  if (Library::stock != nullptr && static_cast<size_t>(Info::map) < Library::stock->maps.size()) {
    map = Library::stock->maps[static_cast<size_t>(Info::map)].name;
  }
  // A section outside 0 to 3 falls back to the last name, "Full route". The bytes C2 B7 below are
  // the UTF-8 middle dot.
  const char* sections[4] = {"Section A", "Section B", "Section C", "Full route"};
  return map + "  \xC2\xB7  " + (Info::IsDownhill() ? "Downhill" : "Hillclimb") + "  \xC2\xB7  " +
         sections[Info::mapSection >= 0 && Info::mapSection < 4 ? Info::mapSection : 3];
}

}  // namespace

const engine::Template& MainMenu::Highscore::Template() {
  // Made on the first call and kept until the program ends, so the returned reference stays valid.
  // The template holds just the stretched root and the component; the visible parts come from
  // BuildFace.
  static const engine::Template& t = *[] {
    auto* made = new engine::Template("Highscore");
    made->Root().AddComponent<engine::RectTransform>().Stretch();
    made->Root().AddComponent<Highscore>();
    return made;
  }();
  return t;
}

MainMenu::Highscore& MainMenu::Highscore::Build(engine::Transform& windows) {
  GameObject& root = UiStyle::Stretched(windows, "Highscore");
  Highscore& window = root.AddComponent<Highscore>();
  window.BuildFace();
  root.SetActive(false);
  return window;
}

void MainMenu::Highscore::OnCreate() { BuildFace(); }

void MainMenu::Highscore::BuildFace() {
  // Build and OnCreate can both arrive here for one window, and a second pass would add another
  // panel and another listener. The copy constructor copies the base alone, so a copied window
  // starts with this flag false and builds its own face.
  if (built_) return;
  built_ = true;
  GameObject& panel = MenuStyle::Frame(transform(), "Highscores", "", {1400.0f, 960.0f}, {0.0f, -30.0f});
  // The frame gets an empty subtitle, which OnOpen fills with the section title. The lookup is by
  // name and unchecked, so the frame must contain a child called "Subtitle".
  heading = panel.transform().Find("Subtitle")->gameObject().GetComponent<engine::Text>();
  // Room for the header and ten rows: 54 * 11 = 594 units high.
  GameObject& table = engine::UiElement::Create("Table", &panel.transform(), {0.5f, 0.5f},
                                                {kRowWidth, kRowHeight * (rows + 1)}, {0.0f, -70.0f});
  container = &table.transform();
  // The header is the container's first child; the rows follow it.
  GameObject& header = engine::UiElement::Create("Header", container, {0.5f, 1.0f}, {kRowWidth, kRowHeight},
                                                 {0.0f, -kRowHeight * 0.5f});
  UiStyle::Label(header.transform(), "Place", "PLACE", UiTextSize::Caption, {160.0f, kRowHeight}, {kPlaceX, 0.0f},
                 TextAnchor::MiddleLeft, UiColors::TextMuted, true);
  UiStyle::Label(header.transform(), "Name", "DRIVER", UiTextSize::Caption, {600.0f, kRowHeight}, {kNameX, 0.0f},
                 TextAnchor::MiddleLeft, UiColors::TextMuted, true);
  UiStyle::Label(header.transform(), "Time", "TIME", UiTextSize::Caption, {240.0f, kRowHeight}, {kTimeX, 0.0f},
                 TextAnchor::MiddleRight, UiColors::TextMuted, true);
  // Over the rows: why there are none.
  status = &UiStyle::Label(panel.transform(), "Status", "", UiTextSize::Heading, {kRowWidth, 80.0f}, {0.0f, -40.0f},
                           TextAnchor::MiddleCenter, UiColors::TextMuted);
  status->gameObject().SetActive(false);
  returnField = &UiStyle::Button(panel.transform(), "Back", "Back", {300.0f, UiStyle::kButtonHeight},
                                 {-1400.0f * 0.5f + UiStyle::kPadding + 150.0f,
                                  -960.0f * 0.5f + UiStyle::kPadding + UiStyle::kButtonHeight * 0.5f},
                                 UiButtonKind::Secondary, UiIcon::ChevronLeft);
  returnField->OnClick().AddListener([this] { Quit(); });
  returnField->gameObject().SetActive(false);
}

// Runs on the first answer only. The pointers in the table are null until then, so Write must not
// be called before this.
void MainMenu::Highscore::MakeRows() {
  for (int i = 0; i < rows; ++i) {
    // Centres are measured down from the table's top: the header sits at -27, row 0 at -54 * 1.5 =
    // -81 and row 1 at -135. Being 6 units lower than the row step, the backgrounds leave a gap
    // between rows.
    GameObject& row = engine::UiElement::Create("Row" + std::to_string(i + 1), container, {0.5f, 1.0f},
                                                {kRowWidth, kRowHeight - 6.0f},
                                                {0.0f, -kRowHeight * (static_cast<float>(i) + 1.5f)});
    TableRowScore& r = table[static_cast<size_t>(i)];
    r.background = &row.AddComponent<engine::Image>(RowColor(i));
    r.background->SetSprite(UiSprites::Rounded());
    r.background->SetType(engine::Image::Type::Sliced);
    r.background->SetRaycastTarget(false);
    r.place = &UiStyle::Label(row.transform(), "Place", "", UiTextSize::Body, {160.0f, kRowHeight}, {kPlaceX, 0.0f},
                              TextAnchor::MiddleLeft, UiColors::Text, true);
    r.name = &UiStyle::Label(row.transform(), "Name", "", UiTextSize::Body, {600.0f, kRowHeight}, {kNameX, 0.0f},
                             TextAnchor::MiddleLeft, UiColors::Text);
    r.time = &UiStyle::Label(row.transform(), "Time", "", UiTextSize::Body, {240.0f, kRowHeight}, {kTimeX, 0.0f},
                             TextAnchor::MiddleRight, UiColors::Gold, true);
  }
  highscoreTableLoaded = true;
}

void MainMenu::Highscore::OnOpen() {
  if (heading != nullptr) heading->SetText(SectionTitle());
  ShowStatus("");
  // A table has nothing else to press: without its back button the keys would have no way out.
  if (returnField != nullptr) returnField->gameObject().SetActive(true);
  // The request goes once the table is open: its loading window (and a failure that closes it at once)
  // then stack over the table, not inside its opening.
  StartRoutine(FetchWhenOpen());
}

// The window may be closed or destroyed during the wait, so after it the code goes through the
// weak handle and sends nothing unless the window is still open.
engine::Routine MainMenu::Highscore::FetchWhenOpen() {
  engine::WeakHandle<Highscore> self = HandleAs<Highscore>();
  co_await engine::WaitForEndOfFrame{};
  if (Highscore* h = self.Get(); h != nullptr && h->IsOpen()) h->Fetch();
}

void MainMenu::Highscore::ShowStatus(const std::string& text) {
  if (status == nullptr) return;
  status->SetText(text);
  status->gameObject().SetActive(!text.empty());
}

// The connection display comes from the main menu if it owns this window, otherwise from the
// race's UI; with neither, the opener stays empty. The owner is held weakly because the opener may
// be called after it has gone.
void MainMenu::Highscore::Fetch() {
  Request::StatusOpener opener;
  if (MainMenu* menu = Menu()) {
    engine::WeakHandle<MainMenu> handle = menu->HandleAs<MainMenu>();
    opener = [handle]() -> engine::WeakHandle<IConnectionController> {
      if (MainMenu* m = handle.Get()) return m->OpenConnectionStatus();
      return {};
    };
  } else if (UI* ui = dynamic_cast<UI*>(GetWindowsController() != nullptr ? GetWindowsController()->Controller() : nullptr)) {
    engine::WeakHandle<UI> handle = ui->HandleAs<UI>();
    opener = [handle]() -> engine::WeakHandle<IConnectionController> {
      if (UI* u = handle.Get()) return u->OpenConnectionStatus();
      return {};
    };
  }
  Request request(opener);
  engine::WeakHandle<Highscore> self = HandleAs<Highscore>();
  request.onComplete = [self](const Response& response) {
    if (Highscore* h = self.Get()) h->Show(response);
  };
  request.onFail = [self] {
    if (Highscore* h = self.Get()) {
      h->ShowStatus(unreachable);
      TraceWriter::Write("highscoreTable", {{"mapId", Info::MapId()}, {"error", unreachable}});
    }
  };
  // A record of 0 means there is no time to post, and a missing store counts the same, so both end
  // in the plain read below.
  int32_t record = Storage::HasStore() ? Progress::CurrentSection().Record() : 0;
  if (PlinxAccount::isSignedIn && record > 0) {
    ServerHelper::SetAndGetHighscore(std::move(request), Info::MapId(), record);
  } else {
    ServerHelper::GetHighscore(std::move(request), Info::MapId());
  }
}

void MainMenu::Highscore::Show(const Response& response) {
  if (!highscoreTableLoaded) MakeRows();
  Write(response);
}

void MainMenu::Highscore::Write(const Response& response) {
  // The loop covers all ten rows so that text from an earlier answer is overwritten. It indexes
  // the result up to rows - 1, so ReadTable has to return at least that many entries.
  std::vector<ServerHelper::Row> read = ServerHelper::ReadTable(response);
  bool inMenu = !IsGame();
  int filled = 0;
  int own = 0;
  for (int i = 0; i < rows; ++i) {
    TableRowScore& row = table[static_cast<size_t>(i)];
    const ServerHelper::Row& data = read[static_cast<size_t>(i)];
    row.place->SetText(data.place);
    row.time->SetText(data.time ? Timer::ConvertScoreToMinutes(*data.time) : "");
    row.name->SetText(data.nick);
    if (!data.nick.empty() || !data.place.empty()) ++filled;
    if (PlinxAccount::isSignedIn) {
      // The empty check keeps unfilled rows from matching when the player's own nick is empty.
      bool mine = !data.nick.empty() && data.nick == PlinxAccount::nick;
      if (mine) {
        UIEffect* effect = UIEffect::Effect();
        row.background->SetColor(effect != nullptr ? effect->selectionColor.image : UiColors::Selection);
        own = i + 1;
      } else if (inMenu) {
        // The menu reuses this window for other sections, so a row that was the player's last time
        // must get its striped colour back.
        row.background->SetColor(RowColor(i));
      }
    }
  }
  ShowStatus(filled == 0 ? noTimes : "");
  TraceWriter::Write("highscoreTable", {{"mapId", Info::MapId()}, {"rows", filled}, {"own", own}});
}

}  // namespace vk::game

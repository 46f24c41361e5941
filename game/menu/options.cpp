/*
 * Lays out the option screens and the hubs that lead to them, and stores and applies what is
 * picked. Option builds one tile for each name from Values(), and a tile's position is the id used
 * throughout: for the highlight, for CurrentId and as the number that gets stored. A press runs
 * Change, which clears the old tile, selects the new one, lets the concrete screen store the value
 * through OnChange and may then close the window. Hub buttons hold functions that return a
 * screen's template and open a window from it when clicked.
 */
#include "game/menu/options.h"

#include <algorithm>

#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/scene/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/audio/music.h"
#include "game/config/region.h"
#include "game/config/trace_writer.h"
#include "game/menu/menu_style.h"
#include "game/persistence/storage.h"
#include "game/progression/preference.h"
#include "game/ui/event_controller.h"
#include "game/ui/styled_button.h"
#include "game/ui/tile.h"
#include "game/ui/ui_effect.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

// Inside the 1640 wide panel this leaves 70 units free on each side of the tiles.
constexpr float kRowWidth = 1500.0f;
constexpr float kTileGap = 24.0f;

// Turns a preference's enum value into a tile id, so the enumerators have to be numbered in the
// order of the names in Values().
template <class E>
int Id(E value) {
  return static_cast<int>(value);
}

// Gives 0 before a store is opened, so screens can ask for their value early.
uint8_t ByteOrZero(ByteCell cell) { return Storage::HasStore() ? Storage::Get(cell) : 0; }

}  // namespace

// --- the screen --------------------------------------------------------------------------------------

void Option::OnCreate() {
  // Values() must return at least one name: perRow comes from the count and is divided by below,
  // and the final clamp needs n - 1 to be no less than 0.
  std::vector<std::string> values = Values();
  GameObject& panel = MenuStyle::Frame(transform(), Title(), Hint(), {1640.0f, 760.0f});
  int n = static_cast<int>(values.size());
  // Up to four tiles in one row; more go into two rows.
  int perRow = n <= 4 ? n : (n + 1) / 2;
  // Division rounded up. Five values give perRow 3 and (5 + 2) / 3 = 2 rows; eight give perRow 4
  // and 2 rows.
  int rows = (n + perRow - 1) / perRow;
  // The gaps are taken off before the row is shared out. Four tiles could be (1500 - 72) / 4 = 357
  // wide and are capped at 340; five in a row would get 280.8 each.
  float width = std::min(340.0f, (kRowWidth - kTileGap * static_cast<float>(perRow - 1)) / static_cast<float>(perRow));
  float height = rows > 1 ? 130.0f : 200.0f;
  GameObject& grid = engine::UiElement::Create("Tiles", &panel.transform(), {0.5f, 0.5f}, {kRowWidth, height * 2},
                                               {0.0f, rows > 1 ? 50.0f : 20.0f});
  // Centres two rows on the grid: with height 130 and gap 24 they lie at 77 and 77 - 154 = -77.
  float top = rows > 1 ? (height + kTileGap) * 0.5f : 0.0f;
  for (int i = 0; i < n; ++i) {
    int row = i / perRow;
    // The last row may be short and is centred by its own count. With five tiles 340 wide, the
    // first row starts at -364 and the second, holding two, at -182.
    int inRow = std::min(perRow, n - row * perRow);
    int column = i % perRow;
    float left = -(width * static_cast<float>(inRow) + kTileGap * static_cast<float>(inRow - 1)) * 0.5f + width * 0.5f;
    Vector2 at{left + (width + kTileGap) * static_cast<float>(column), top - (height + kTileGap) * static_cast<float>(row)};
    Tile& tile = MenuStyle::ValueTile(grid.transform(), "Value" + std::to_string(i), values[static_cast<size_t>(i)],
                                      {width, height}, at, [this, i] { Change(i); });
    // Pushed in the order of the values, so that tiles[id] is the tile of value id; the methods
    // below index by it.
    tiles.push_back(&tile);
  }
  // Must come before Select, which calls OnSelect: the controls screen writes there into the label
  // that its BuildExtra makes.
  BuildExtra(panel.transform());
  // A stored value outside the list selects the nearest tile here, but is not rewritten in the
  // store.
  Select(std::clamp(CurrentId(), 0, n - 1));
}

// The keys start on the stored value.
engine::GameObject* Option::BeginningImage() const {
  // The id is not clamped as in OnCreate, so a value outside the list, or one whose tile was
  // removed, gives null.
  int id = CurrentId();
  if (id >= 0 && static_cast<size_t>(id) < tiles.size() && tiles[static_cast<size_t>(id)] != nullptr) {
    return &tiles[static_cast<size_t>(id)]->gameObject();
  }
  return nullptr;
}

// Works without the tiles, so a value can be named before the screen is built. An unknown id gives
// an empty string.
std::string Option::ValueName(int id) const {
  std::vector<std::string> values = Values();
  return id >= 0 && static_cast<size_t>(id) < values.size() ? values[static_cast<size_t>(id)] : "";
}

// Ids without a tile are ignored. Where there is no UIEffect the highlight is skipped, but
// OnSelect still runs.
void Option::Select(int id) {
  if (id < 0 || static_cast<size_t>(id) >= tiles.size() || tiles[static_cast<size_t>(id)] == nullptr) return;
  if (UIEffect* effect = UIEffect::Effect()) effect->Select(*tiles[static_cast<size_t>(id)]);
  OnSelect(id);
}

void Option::Deselect(int id) {
  if (id < 0 || static_cast<size_t>(id) >= tiles.size() || tiles[static_cast<size_t>(id)] == nullptr) return;
  // Back to the face every tile starts with (the scene-wide effect remembers only one).
  tiles[static_cast<size_t>(id)]->SetColor({UiColors::PanelRaised, UiColors::Text});
}

// The order matters: CurrentId has to be read before OnChange stores the new id, or the wrong tile
// would be reset. Pressing the current value again resets and selects the same tile and stores it
// once more. CompleteAction comes last, when the value is already kept.
void Option::Change(int id) {
  Deselect(CurrentId());
  Select(id);
  OnChange(id);
  if (ReturnAfterChange()) {
    if (MainMenu* menu = Menu()) menu->CompleteAction(*this);
  }
}

void Option::TracePreference(const char* name, int value) const {
  TraceWriter::Write("preference", {{"name", name}, {"value", value}});
}

// --- the screens -------------------------------------------------------------------------------------

int Blur::CurrentId() const { return Id(Preference::blur); }
void Blur::OnChange(int id) {
  // The enum type of the argument tells Save which setting is meant, so the cast must name this
  // screen's own enum. The other preference screens work the same way.
  Preference::Save(static_cast<Preference::Blur>(id));
  TracePreference("blur", id);
}

int MainMenu::Camera::CurrentId() const { return Id(Preference::camera); }
void MainMenu::Camera::OnChange(int id) {
  Preference::Save(static_cast<Preference::Camera>(id));
  TracePreference("camera", id);
}

int CarGhost::CurrentId() const { return Id(Preference::carGhost); }
void CarGhost::OnChange(int id) {
  Preference::Save(static_cast<Preference::CarGhost>(id));
  TracePreference("carGhost", id);
}

int MainMenu::Control::CurrentId() const { return Id(Preference::control); }

// The numbers are tile ids, so this list has to stay in step with the order of Values(). Any id
// outside 0 to 6 gets the wheel's text.
const char* MainMenu::Control::Describe(int scheme) {
  switch (scheme) {
    case 0: return "Touch the left edge to steer left, the middle to steer right.\nOn the right half: hold for gas, drag down to brake, up for the handbrake.";
    case 1: return "Touch the left or right half to steer; the gas is always on.\nThe bottom of the screen pulls the handbrake.";
    case 2: return "Arrow buttons on the left steer.\nGas, brake and handbrake buttons on the right.";
    case 3: return "Drag a wheel anywhere on the left; a twelfth of the screen is full lock.\nPedal buttons on the right.";
    case 4: return "Tilt the device to steer; the gas is always on the right half.\nThe left half pulls the handbrake.";
    case 5: return "A gamepad: stick or pad to steer, triggers for gas and brake.";
    case 6: return "Arrow keys or WASD to drive, Space for the handbrake.";
    default: return "A steering wheel with pedals.";
  }
}

void MainMenu::Control::OnCreate() {
  // The base builds the tiles that the rest of this method changes. It also selects the stored
  // scheme, so a stored 7 has already put the wheel's text into the preview by the time its tile
  // goes.
  Option::OnCreate();
  // The steering wheel is chosen by plugging one in, not here.
  if (tiles.size() > 7 && tiles[7] != nullptr) {
    engine::Destroy(tiles[7]->gameObject());
    // Set to null instead of erased, so the tiles after it would keep their ids. This is why the
    // loops and lookups over tiles test for null.
    tiles[7] = nullptr;
  }
  for (size_t i = 0; i < tiles.size(); ++i) {
    if (tiles[i] == nullptr) continue;
    int id = static_cast<int>(i);
    // Focus calls OnSelect and not Select: the description follows the pointer or the keys while
    // the highlight and the stored scheme stay as they are.
    if (auto* focus = tiles[i]->gameObject().GetComponent<TileFocus>()) focus->action = [this, id] { OnSelect(id); };
  }
}

void MainMenu::Control::BuildExtra(engine::Transform& panel) {
  // 150 high and centred at -255, the card reaches from -180 to -330, above the panel's lower edge
  // at -380.
  GameObject& card = UiStyle::Card(panel, "Preview", {1500.0f, 150.0f}, {0.0f, -255.0f});
  image = &UiStyle::Label(card.transform(), "Text", "", UiTextSize::Body, {1440.0f, 140.0f}, {0.0f, 0.0f},
                          TextAnchor::MiddleCenter, UiColors::Text);
}

void MainMenu::Control::OnSelect(int id) {
  previewId = id;
  // The label is missing until BuildExtra has run; previewId is kept even then.
  if (image != nullptr) image->SetText(Describe(id));
}

void MainMenu::Control::OnChange(int id) {
  // A touch scheme locks the events where there is a touch screen and otherwise leaves them as
  // they are. Any other scheme unlocks them for the window now open, provided the menu is found.
  if (IsTouch(id)) {
    if (MainMenu::touchScreen) EventController::Lock();
  } else if (MainMenu* menu = Menu()) {
    EventController::Unlock(menu->GetCurrentWindow());
  }
  Preference::Save(static_cast<Preference::Control>(id));
  TracePreference("control", id);
}

int FPSLimit::CurrentId() const { return Preference::fpsLimit ? 1 : 0; }
void FPSLimit::OnChange(int id) {
  Preference::SaveFPSLimit(id != 0);
  TracePreference("fpsLimit", id);
}
// Reads the preference at the moment of the call, so a later change needs another call to be
// picked up here.
void FPSLimit::Set() { engine::Time::SetTargetFrameRate(Preference::fpsLimit ? 30 : 60); }
// Sets 30 whatever the player has chosen.
void FPSLimit::Set30() { engine::Time::SetTargetFrameRate(30); }

int MainMenu::Music::CurrentId() const { return Id(Preference::music); }
void MainMenu::Music::OnChange(int id) {
  Preference::Save(static_cast<Preference::Music>(id));
  TracePreference("music", id);
  // Called after the save, so anything it reads from the preference is already the new choice.
  // SetMeasure below follows its save for the same reason.
  EnableMusic();
}
// The qualifier is needed: inside this class plain Music names the class itself, not the game's
// music player.
void MainMenu::Music::EnableMusic() { game::Music::EnableMusic(); }

int MeasureUnit::CurrentId() const { return Id(Preference::measureUnit); }
void MeasureUnit::OnChange(int id) {
  Preference::Save(static_cast<Preference::MeasureUnit>(id));
  TracePreference("measureUnit", id);
  Region::SetMeasure();
}

int MainMenu::Physics::CurrentId() const { return Id(Preference::physics); }
void MainMenu::Physics::OnChange(int id) {
  Preference::Save(static_cast<Preference::Physics>(id));
  TracePreference("physics", id);
}

int Quality::Value() {
  // 0 is a real level here, so a value never set has to be told apart from it; ByteOrZero would
  // mix the two up.
  if (!Storage::HasStore() || !Storage::IsSet(ByteCell::QualitySettings)) return defaultVaule;
  return Storage::Get(ByteCell::QualitySettings);
}

void Quality::OnChange(int id) {
  Storage::Set(ByteCell::QualitySettings, static_cast<uint8_t>(id));
  TracePreference("quality", id);
  // Set reads the level back through Value, so the byte must be stored first.
  Set();
}

void Quality::Set() {
  // The engine level is one above the stored value, so tile 0 asks for level 1.
  engine::QualitySettings::SetLevel(Value() + 1);
  // Applied together with the level, which lets the resolution screen use Quality::Set to put its
  // own change into effect.
  engine::QualitySettings::SetResolutionFactor(ScreenResolution::Factor());
}

// The two lowest qualities see 80 and 100 units far. Higher ones leave the camera's own distance
// alone, so a camera shortened earlier is not lengthened again here.
void Quality::SetCameraFarClipPlane(engine::Camera& camera) {
  int value = Value();
  if (value == 0) camera.SetFarClipPlane(80.0f);
  if (value == 1) camera.SetFarClipPlane(100.0f);
}

int ScreenResolution::CurrentId() const {
  int stored = ByteOrZero(ByteCell::ScreenResolution);
  // A byte above 3 counts as 0, the same case in which Factor returns full resolution.
  return stored <= 3 ? stored : 0;
}

void ScreenResolution::OnChange(int id) {
  Storage::Set(ByteCell::ScreenResolution, static_cast<uint8_t>(id));
  TracePreference("screenResolution", id);
  Quality::Set();
}

// Id 0 is full size, and 1 to 3 rise from 0.3 to 0.6, so the factors do not simply grow with the
// id.
float ScreenResolution::Factor() {
  switch (ByteOrZero(ByteCell::ScreenResolution)) {
    case 1: return 0.3f;
    case 2: return 0.45f;
    case 3: return 0.6f;
    default: return 1.0f;
  }
}

// --- hubs --------------------------------------------------------------------------------------------

void OptionHub::Build(const std::string& title, const std::vector<Entry>& entries) {
  // Eight entries make two columns of four rows; three stay in one column of wider buttons.
  int columns = entries.size() > 4 ? 2 : 1;
  float width = columns == 2 ? 500.0f : 640.0f;
  int rows = (static_cast<int>(entries.size()) + columns - 1) / columns;
  // The panel fits its grid: the heading's room above it, a padding below.
  constexpr float kHeading = 230.0f;
  // One gap fewer than rows: four rows take four button heights and three spacings.
  float grid = static_cast<float>(rows) * (UiStyle::kButtonHeight + UiStyle::kSpacing) - UiStyle::kSpacing;
  float height = kHeading + grid + UiStyle::kPadding * 1.5f;
  GameObject& panel = MenuStyle::Frame(transform(), title, "Every change is kept at once",
                                       {columns == 2 ? 1200.0f : 900.0f, height});
  // The centre of the top button, half a button below the heading's room, measured from the middle
  // of the panel.
  float first = height * 0.5f - kHeading - UiStyle::kButtonHeight * 0.5f;
  for (size_t i = 0; i < entries.size(); ++i) {
    int column = columns == 2 ? static_cast<int>(i % 2) : 0;
    int row = columns == 2 ? static_cast<int>(i / 2) : static_cast<int>(i);
    // Buttons 500 wide at -270 and 270 leave 40 units between the columns, since the inner edges
    // lie at -20 and 20.
    float x = columns == 2 ? (column == 0 ? -270.0f : 270.0f) : 0.0f;
    float y = first - static_cast<float>(row) * (UiStyle::kButtonHeight + UiStyle::kSpacing);
    StyledButton& button = UiStyle::Button(panel.transform(), entries[i].name, entries[i].label,
                                           {width, UiStyle::kButtonHeight}, {x, y}, UiButtonKind::Secondary,
                                           UiIcon::ChevronRight);
    // The function pointer is copied out because the entry list may be gone by the time of the
    // click. The template is asked for then, not while the hub is built.
    const engine::Template& (*screen)() = entries[i].screen;
    button.OnClick().AddListener([this, screen] {
      if (MainMenu* menu = Menu()) menu->CreateWindow(screen());
    });
  }
}

namespace {

// Plain functions of one type, so the hub entries can hold them as pointers and CreateWindow can
// open the same screens directly.
const engine::Template& BrakingTemplate() { return OptionTemplate<BrakingAssistance>("BrakingAssistance"); }
const engine::Template& CameraTemplate() { return OptionTemplate<MainMenu::Camera>("Camera"); }
const engine::Template& GhostTemplate() { return OptionTemplate<CarGhost>("CarGhost"); }
const engine::Template& ControlsTemplate() { return OptionTemplate<MainMenu::Control>("Control"); }
const engine::Template& MusicTemplate() { return OptionTemplate<MainMenu::Music>("Music"); }
const engine::Template& PhysicsTemplate() { return OptionTemplate<MainMenu::Physics>("Physics"); }
const engine::Template& BlurTemplate() { return OptionTemplate<Blur>("Blur"); }
const engine::Template& UnitTemplate() { return OptionTemplate<MeasureUnit>("MeasureUnit"); }
const engine::Template& FpsTemplate() { return OptionTemplate<FPSLimit>("FPSLimit"); }
const engine::Template& QualityTemplate() { return OptionTemplate<Quality>("Quality"); }
const engine::Template& ResolutionTemplate() { return OptionTemplate<ScreenResolution>("ScreenResolution"); }

}  // namespace

const engine::Template& Gameplay::Template() { return OptionTemplate<Gameplay>("Gameplay"); }

void Gameplay::OnCreate() {
  // Filled row by row, so Controls and Physics share the top row. The first string names the
  // button's object, the second is what it shows.
  Build("Gameplay", {{"Controls", "Controls", ControlsTemplate},
                     {"Physics", "Physics", PhysicsTemplate},
                     {"Camera", "Camera", CameraTemplate},
                     {"Ghost", "Ghost", GhostTemplate},
                     {"Music", "Music", MusicTemplate},
                     {"Blur", "Motion blur", BlurTemplate},
                     {"MeasureUnit", "Speed unit", UnitTemplate},
                     {"BrakingAssistance", "Braking assistance", BrakingTemplate}});
}

void Gameplay::Open(MainMenu& menu) { menu.CreateWindow(Template()); }

// The unit screen is reached through the break, which gives the function a return on every path. A
// new Screen needs its own case here, or it would open the unit screen.
game::Window& Gameplay::CreateWindow(MainMenu& menu, Screen screen) {
  switch (screen) {
    case Screen::BrakingAssistance: return menu.CreateWindow(BrakingTemplate());
    case Screen::Camera: return menu.CreateWindow(CameraTemplate());
    case Screen::CarGhost: return menu.CreateWindow(GhostTemplate());
    case Screen::Controls: return menu.CreateWindow(ControlsTemplate());
    case Screen::Music: return menu.CreateWindow(MusicTemplate());
    case Screen::Physics: return menu.CreateWindow(PhysicsTemplate());
    case Screen::Blur: return menu.CreateWindow(BlurTemplate());
    case Screen::MeasureUnit: break;
  }
  return menu.CreateWindow(UnitTemplate());
}

const engine::Template& GraphicSettings::Template() { return OptionTemplate<GraphicSettings>("GraphicSettings"); }

void GraphicSettings::OnCreate() {
  Build("Graphics", {{"Quality", "Quality", QualityTemplate},
                     {"FPSLimit", "Frame limit", FpsTemplate},
                     {"ScreenResolution", "Resolution", ResolutionTemplate}});
}

void GraphicSettings::Open(MainMenu& menu) { menu.CreateWindow(Template()); }

// The resolution screen is the fallback here, in the same way as the unit screen above.
game::Window& GraphicSettings::CreateWindow(MainMenu& menu, Screen screen) {
  switch (screen) {
    case Screen::FPSLimit: return menu.CreateWindow(FpsTemplate());
    case Screen::Quality: return menu.CreateWindow(QualityTemplate());
    case Screen::ScreenResolution: break;
  }
  return menu.CreateWindow(ResolutionTemplate());
}

MainMenu::Options& MainMenu::Options::Build(engine::Transform& windows) {
  GameObject& root = UiStyle::Stretched(windows, "Options");
  Options& options = root.AddComponent<Options>();
  GameObject& panel = MenuStyle::Frame(root.transform(), "Options", "Driving, sound and pictures", {1000.0f, 700.0f});
  struct Entry {
    const char* name;
    const char* label;
    UiIcon icon;
  };
  // The listeners below reach the buttons by position, so reordering these rows means reordering
  // the listeners, and a fourth row needs a larger buttons array.
  const Entry entries[] = {{"Gameplay", "Gameplay", UiIcon::Settings},
                           {"Graphics", "Graphics", UiIcon::Settings},
                           {"HowToPlay", "How to play", UiIcon::Info}};
  float y = 120.0f;
  StyledButton* buttons[3] = {};
  for (size_t i = 0; i < std::size(entries); ++i) {
    buttons[i] = &UiStyle::Button(panel.transform(), entries[i].name, entries[i].label, {640.0f, UiStyle::kButtonHeight},
                                  {0.0f, y}, i == 0 ? UiButtonKind::Primary : UiButtonKind::Secondary, entries[i].icon);
    y -= UiStyle::kButtonHeight + UiStyle::kSpacing;
  }
  // Captured by value as a pointer, since the lambdas outlive this function. The menu is looked up
  // at each click, and nothing happens if there is none.
  Options* self = &options;
  buttons[0]->OnClick().AddListener([self] {
    if (MainMenu* menu = self->Menu()) menu->ShowGameplayWindow();
  });
  buttons[1]->OnClick().AddListener([self] {
    if (MainMenu* menu = self->Menu()) menu->ShowGraphicWindow();
  });
  buttons[2]->OnClick().AddListener([] { MainMenu::OpenTutorial(); });
  // Built complete but hidden; it has to be activated before it shows.
  root.SetActive(false);
  return options;
}

}  // namespace vk::game

/*
 * Builds three menu windows (the paged road list, the sections of one road and the free-ride
 * direction) and carries the player's choice between them. The choice lives in the statics
 * Info::map and Info::mapType: the pickers and the direction tiles write them first, then the
 * sections window or the menu reads them back to refresh or move on. Templates hold little more
 * than a root and its behaviour; OnCreate adds the widgets, so it has to run before the open and
 * refresh methods have anything to show. Opening the next window is left to MainMenu.
 */
#include "game/menu/map_selection.h"

#include <algorithm>

#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/menu/menu_style.h"
#include "game/persistence/storage.h"
#include "game/progression/progress.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/stock.h"
#include "game/ui/event_controller.h"
#include "game/ui/page_picker.h"
#include "game/ui/styled_button.h"
#include "game/ui/tile.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

using engine::GameObject;
using engine::TextAnchor;
using engine::Vector2;

namespace {

constexpr Vector2 kListSize{1600.0f, 560.0f};
// Indexed by section id, so the order has to stay A, B, C, full route, as in SectionTile::id.
constexpr const char* kSectionNames[4] = {"Section A", "Section B", "Section C", "Full route"};

// With no stock loaded this returns a shared empty list, so callers can index by size without
// testing for null.
const std::vector<MapInfo>& StockMaps() {
  static const std::vector<MapInfo> none;
  return Library::stock != nullptr ? Library::stock->maps : none;
}

// A map's id is its position in the stock list. Negative ids and ids past the end give null, which
// callers take as "nothing to show".
const MapInfo* StockMap(int32_t id) {
  const std::vector<MapInfo>& maps = StockMaps();
  return id >= 0 && static_cast<size_t>(id) < maps.size() ? &maps[static_cast<size_t>(id)] : nullptr;
}

// The picture a map shows in the lists: its land's photo when one is shipped, else the first section's.
std::shared_ptr<engine::Texture> MapPicture(const MapInfo& info) {
  if (auto photo = MenuStyle::Picture(info.landInfo.photo)) return photo;
  // The result may be null; ShowPicture then falls back to a flat colour.
  return info.previews.empty() ? nullptr : MenuStyle::Picture(info.previews[0]);
}

// Shows a texture in its own colours, or the plain picture colour when there is none. `dim` drops
// the opacity to a quarter, which marks a locked road.
void ShowPicture(engine::RawImage* raw, std::shared_ptr<engine::Texture> texture, bool dim = false) {
  if (raw == nullptr) return;
  // Read before the move below, which leaves `texture` null.
  bool has = texture != nullptr;
  raw->SetTexture(std::move(texture));
  engine::Color face = has ? engine::Color::White() : MenuColors::Picture;
  raw->SetColor(dim ? face.WithAlpha(0.25f) : face);
}

// A "<  label  >" picker row; the buttons call the picker.
engine::Text& PickerRow(engine::Transform& parent, const std::string& name, Vector2 position, float width, Picker& picker) {
  GameObject& row = engine::UiElement::Create(name, &parent, {0.5f, 0.5f}, {width, 80.0f}, position);
  // The buttons and the label are laid out for at least 560. At 560 the button centres sit at -242
  // and 242, their inner edges at 204 from the middle, and the 380 wide label ends at 190, so they
  // don't overlap.
  width = std::max(width, 560.0f);
  StyledButton& previous = UiStyle::IconButton(row.transform(), "Previous", UiIcon::ChevronLeft, 76.0f,
                                               {-width * 0.5f + 38.0f, 0.0f});
  StyledButton& next = UiStyle::IconButton(row.transform(), "Next", UiIcon::ChevronRight, 76.0f,
                                           {width * 0.5f - 38.0f, 0.0f});
  // The listeners keep this bare pointer, so the picker must stay at its address for as long as
  // the buttons can be pressed.
  Picker* p = &picker;
  previous.OnClick().AddListener([p] { p->GetPrevious(); });
  next.OnClick().AddListener([p] { p->GetNext(); });
  return UiStyle::Label(row.transform(), "Label", "", UiTextSize::Heading, {width - 180.0f, 80.0f}, {0.0f, 0.0f},
                        TextAnchor::MiddleCenter, UiColors::Text, true);
}

}  // namespace

// --- map list ------------------------------------------------------------------------------------

void MapsHolder::Fill() {
  std::vector<MapTile> records;
  const std::vector<MapInfo>& maps = StockMaps();
  // lastMap is inclusive. An id beyond the loaded stock still gets a record, with a default
  // MapInfo, so the length of the list doesn't depend on the stock.
  for (int32_t id = 0; id <= Info::lastMap; ++id) {
    MapTile record;
    record.mapId = id;
    record.unlocked = MainMenu::isMapUnlocked(id);
    if (static_cast<size_t>(id) < maps.size()) record.info = maps[static_cast<size_t>(id)];
    records.push_back(std::move(record));
  }
  SetItems(std::move(records));
}

// Built on first use and never freed, so the reference stays valid until the process ends. Begin
// finds the parts by their object names, so renaming "Map", "Tile", "Number", "Text" or "Lock"
// here means changing the paths there too.
const engine::Template& MapHolder::ItemTemplate() {
  static const engine::Template& item = *[] {
    auto* t = new engine::Template("MapItem");
    GameObject& root = t->Root();
    engine::RectTransform& rt = root.AddComponent<engine::RectTransform>();
    rt.SetSizeDelta({kWidth, kHeight});
    GameObject& holderObject = engine::UiElement::Create(*t, "Map", &root.transform());
    holderObject.GetComponent<engine::RectTransform>()->Stretch();
    // The press action is left empty because it needs a live item; Begin fills it in.
    Tile& tile = MenuStyle::PictureTile(holderObject.transform(), "Tile", "", {kWidth, kHeight}, {0.0f, 0.0f}, {});
    tile.gameObject().GetComponent<engine::RectTransform>()->Stretch();
    // The road's number, top left on a small accent badge.
    GameObject& badge = engine::UiElement::Create("Number", &tile.transform(), {0.0f, 1.0f}, {64.0f, 52.0f}, {46.0f, -40.0f});
    engine::Image& badgeImage = badge.AddComponent<engine::Image>(UiColors::Accent);
    badgeImage.SetSprite(UiSprites::Rounded());
    badgeImage.SetType(engine::Image::Type::Sliced);
    // Keeps the badge from catching presses meant for the tile under it.
    badgeImage.SetRaycastTarget(false);
    UiStyle::Label(badge.transform(), "Text", "", UiTextSize::Body, {64.0f, 52.0f}, {0.0f, 0.0f}, TextAnchor::MiddleCenter,
                   UiColors::TextOnAccent, true);
    GameObject& lock = engine::UiElement::Create("Lock", &tile.transform(), {0.5f, 0.5f}, {300.0f, 60.0f}, {0.0f, 20.0f});
    UiStyle::Label(lock.transform(), "Text", "LOCKED", UiTextSize::Heading, {300.0f, 60.0f}, {0.0f, 0.0f},
                   TextAnchor::MiddleCenter, UiColors::TextMuted, true);
    lock.SetActive(false);
    root.AddComponent<MapHolder>();
    return t;
  }();
  return item;
}

// Binds a list item to its record. MapHolder's copy constructor copies none of its own pointers,
// so the parts are looked up by path here, and a part that isn't found stays null and is skipped
// later.
void MapHolder::Begin(Pagination& pagination, const MapTile& record) {
  // Null if the list is of another kind; the uses below and in ShowSections test for it.
  holder = dynamic_cast<MapsHolder*>(&pagination);

  engine::Transform& t = transform();
  if (engine::Transform* tileObject = t.Find("Map/Tile")) {
    tile = tileObject->gameObject().GetComponent<Tile>();
    if (engine::Transform* p = tileObject->Find("Picture")) background = p->gameObject().GetComponent<engine::RawImage>();
    if (engine::Transform* n = tileObject->Find("Number/Text")) topText = n->gameObject().GetComponent<engine::Text>();
    if (engine::Transform* l = tileObject->Find("Strip/Label")) nameText = l->gameObject().GetComponent<engine::Text>();
    if (engine::Transform* k = tileObject->Find("Lock")) lockMark = &k->gameObject();
    if (auto* press = tileObject->gameObject().GetComponent<TilePress>()) press->action = [this] { ShowSections(); };
  }
  if (holder != nullptr && holder->List()) {
    for (const MapTile& r : *holder->List()) {
      // List() gives read-only records, hence the cast. Only the tile pointer is written; mapId,
      // which the records are compared by, stays as it was.
      if (r.mapId == record.mapId) const_cast<MapTile&>(r).tile = tile;
    }
  }
  if (nameText != nullptr) nameText->SetText(record.info.name);
  if (record.unlocked) {
    ShowPicture(background, MapPicture(record.info));
  } else if (background != nullptr) {
    // Hides the picture of a locked road; OnSetItemId is what shows it dimmed, with the lock mark.
    background->SetColor(engine::Color::Clear());
  }
}

// Refreshes the item from its id, asking for the unlock state anew instead of using the one stored
// by Fill. The number is one-based, so id 0 reads "1". Without a stock entry just the number
// changes.
void MapHolder::OnSetItemId() {
  if (topText != nullptr) topText->SetText(std::to_string(ItemId() + 1));
  if (const MapInfo* info = StockMap(ItemId())) {
    bool unlocked = MainMenu::isMapUnlocked(ItemId());
    ShowPicture(background, MapPicture(*info), !unlocked);
    if (nameText != nullptr) nameText->SetText(info->name);
    if (lockMark != nullptr) lockMark->SetActive(!unlocked);
  }
}

void MapHolder::ShowSections() {
  MainMenu* menu = holder != nullptr && holder->map != nullptr ? holder->map->Menu() : nullptr;
  if (menu != nullptr) menu->ShowMapSections(ItemId());
}

// The contents are left to OnCreate, so the pointers and callbacks made there belong to the live
// window and not to the template.
engine::Template MainMenu::Map::BuildTemplate() {
  engine::Template t("Maps");
  t.Root().AddComponent<engine::RectTransform>().Stretch();
  t.Root().AddComponent<Map>();
  return t;
}

void MainMenu::Map::OnCreate() {
  GameObject& panel = MenuStyle::Frame(transform(), "Campaign", "Choose a road");
  // Frame has to provide a child named "Title"; the lookup isn't tested for null.
  title = panel.transform().Find("Title")->gameObject().GetComponent<engine::Text>();
  GameObject& box = engine::UiElement::Create("List", &panel.transform(), {0.5f, 0.5f}, kListSize, {0.0f, -30.0f});
  PagePicker& picker = PagePicker::Build(panel.transform(), {0.0f, -385.0f});
  mapsHolder = &box.AddComponent<MapsHolder>();
  mapsHolder->map = this;
  mapsHolder->margin = 30.0f;
  mapsHolder->itemTemplate = &MapHolder::ItemTemplate();
  mapsHolder->pagePicker = &picker;
  mapsHolder->itemsContainer = box.GetComponent<engine::RectTransform>();
  // Comes last, so the list already has its template, container and page picker when it receives
  // the records.
  mapsHolder->Fill();
}

void MainMenu::Map::ShowGoal(MapSelectionGoal goal) {
  if (title != nullptr) title->SetText(goal == MapSelectionGoal::Highscore ? "Highscores" : "Campaign");
}

void MainMenu::Map::OnOpen() {
  // Takes the current page as already seen, so Update doesn't report a change that happened while
  // the window was not in front.
  if (mapsHolder != nullptr && mapsHolder->pagePicker != nullptr) pageId = mapsHolder->pagePicker->CurrentPageId();
}

void MainMenu::Map::OnResume() { OnOpen(); }

// Page changes are found by polling: the picker's page is compared with the last one seen, and
// EventController is told once per change.
void MainMenu::Map::Update() {
  if (mapsHolder == nullptr || mapsHolder->pagePicker == nullptr) return;
  int current = mapsHolder->pagePicker->CurrentPageId();
  if (current != pageId) {
    EventController::UpdatePage();
    pageId = current;
  }
}

// --- pickers -------------------------------------------------------------------------------------

void Picker::Begin(int32_t value, int32_t count) {
  amount = count;
  if (amount != 0 || value != id) Pick(value - id);
}

void Picker::Pick(int32_t difference) {
  // Wraps at both ends. The remainder of a negative number is negative in C++, so `amount` is
  // added before the second one: with 21 values, stepping back from 0 gives (-1 + 21) % 21 = 20,
  // and stepping on from 20 gives 0. A zero amount is caught first, as it can't be divided by.
  id = amount == 0 ? 0 : ((id + difference) % amount + amount) % amount;
  Refresh();
  OnPick();
}

// Takes the value as it is, without the wrapping that Pick does, so the caller must pass one in
// range.
void Picker::SetId(int32_t value) {
  id = value;
  Refresh();
}

void Picker::Refresh() {
  if (text != nullptr) text->SetText(Label());
}

void MapPicker::OnPick() {
  // Stored first, because UpdateMap below reads the map from Info and not from the picker.
  Info::map = id;
  if (section == nullptr) return;
  section->UpdateMap();
  if (MainMenu* menu = section->Menu()) menu->AddMapSectionsFields(*section);
}

std::string MapTypePicker::Label() const { return id >= 0 && id < 2 ? options[static_cast<size_t>(id)] : ""; }

void MapTypePicker::OnPick() {
  Info::mapType = id == 0 ? game::MapType::Downhill : game::MapType::Hillclimb;
  if (section != nullptr) section->OnPickMapType();
}

// --- sections ------------------------------------------------------------------------------------

engine::Template MainMenu::Section::BuildTemplate() {
  engine::Template t("Sections");
  t.Root().AddComponent<engine::RectTransform>().Stretch();
  t.Root().AddComponent<Section>();
  return t;
}

void MainMenu::Section::OnCreate() {
  // The land's picture fills the window behind a dark veil.
  GameObject& back = UiStyle::Stretched(transform(), "Background");
  background = &back.AddComponent<engine::RawImage>();
  background->SetRaycastTarget(false);
  GameObject& veil = UiStyle::Stretched(transform(), "Veil");
  veil.AddComponent<engine::Image>(engine::Color{0.03f, 0.05f, 0.09f, 0.62f}).SetRaycastTarget(false);

  GameObject& panel = MenuStyle::Frame(transform(), "", "", {1640.0f, 760.0f}, {0.0f, -60.0f});
  mapName = panel.transform().Find("Title")->gameObject().GetComponent<engine::Text>();
  landName = panel.transform().Find("Subtitle")->gameObject().GetComponent<engine::Text>();
  mapPicker.section = this;
  mapTypePicker.section = this;
  // Filled before Begin below, which draws the label from these names.
  mapTypePicker.options = {Info::mapTypesNames[0], Info::mapTypesNames[1]};
  mapPicker.text = &PickerRow(panel.transform(), "MapPicker", {450.0f, 290.0f}, 560.0f, mapPicker);
  mapTypePicker.text = &PickerRow(panel.transform(), "MapTypePicker", {450.0f, 195.0f}, 560.0f, mapTypePicker);

  GameObject& row = engine::UiElement::Create("Tiles", &panel.transform(), {0.5f, 0.5f}, {1560.0f, kTileHeight},
                                              {0.0f, -110.0f});
  tilesRow = &row.transform();
  for (int32_t s = 0; s < 4; ++s) {
    SectionTile& st = sectionTiles[static_cast<size_t>(s)];
    st.id = s;
    Tile& tile = MenuStyle::PictureTile(row.transform(), std::string("Section") + MapInfo::SectionLetter(s),
                                        kSectionNames[s], {kTileWidth, kTileHeight}, {0.0f, 0.0f}, {});
    st.tile = &tile;
    st.preview = tile.transform().Find("Picture")->gameObject().GetComponent<engine::RawImage>();
    st.best = &UiStyle::Label(tile.transform(), "Best", "", UiTextSize::Body, {kTileWidth, 44.0f},
                              {0.0f, -kTileHeight * 0.5f - 36.0f}, TextAnchor::MiddleCenter, UiColors::TextMuted);
    // Looks the tile up when pressed, by section id in the array that is never reordered, so the
    // action stays right after a hillclimb has changed the display order.
    tile.gameObject().GetComponent<TilePress>()->action = [this, s] { PickSection(copySectionTiles[static_cast<size_t>(s)]); };
  }
  // Taken once the four tiles are complete and before the pickers begin, since they read this copy
  // and may reorder sectionTiles.
  copySectionTiles = sectionTiles;
  PlaceTiles();
  // Runs MapPicker::OnPick, so it needs the finished tiles. The choice wraps within the unlocked
  // count: with 5 unlocked, map 2 reads "3/5", while map 7 would become 2 and be written back to
  // Info::map.
  mapPicker.Begin(Info::map, MapsHolder::unlockedMaps);
  // The cast relies on the direction's numeric value matching the ids that MapTypePicker::OnPick
  // turns back into directions.
  mapTypePicker.Begin(static_cast<int32_t>(Info::mapType), 2);
}

void MainMenu::Section::PlaceTiles() {
  for (size_t p = 0; p < sectionTiles.size(); ++p) {
    if (sectionTiles[p].tile == nullptr) continue;
    auto* rt = sectionTiles[p].tile->gameObject().GetComponent<engine::RectTransform>();
    // Centres the four tiles around the row's middle. The step is 360 + 28 = 388, which gives x =
    // -582, -194, 194 and 582.
    rt->SetAnchoredPosition({(static_cast<float>(p) - 1.5f) * (kTileWidth + 28.0f), 0.0f});
  }
}

void MainMenu::Section::OnOpen() {
  // Called on its own because OnPickMapType refreshes the tiles only when their order changes,
  // while the map or the records may have changed since the last opening.
  UpdateMap();
  OnPickMapType();
  // The tiles are already up to date, so the label is set without running OnPick again.
  mapPicker.SetIdWithoutEvent(Info::map);
  if (sectionTiles[0].tile != nullptr) EventController::SetBeginningImage(&sectionTiles[0].tile->gameObject());
}

// The leftmost tile as displayed, which is section C and not A when a hillclimb is chosen.
engine::GameObject* MainMenu::Section::BeginningImage() const {
  return sectionTiles[0].tile != nullptr ? &sectionTiles[0].tile->gameObject() : nullptr;
}

// Redraws pictures, records and headings for the map and direction in Info. Without a stock entry
// the window keeps what it showed.
void MainMenu::Section::UpdateMap() {
  const MapInfo* info = StockMap(Info::map);
  if (info == nullptr) return;
  for (const SectionTile& st : copySectionTiles) {
    size_t index = static_cast<size_t>(st.id);
    ShowPicture(st.preview, index < info->previews.size() ? MenuStyle::Picture(info->previews[index]) : nullptr);
    // A rectangle that starts at the right edge with a width of -1 is read from right to left,
    // which mirrors the picture.
    if (st.preview != nullptr) st.preview->SetUvRect(turned ? engine::Rect(1, 0, -1, 1) : engine::Rect(0, 0, 1, 1));
    if (st.best != nullptr) {
      const Progress::Section* record =
          Storage::HasStore() ? &Progress::GetMap(Info::map).GetType(static_cast<int>(Info::mapType)).GetSection(st.id)
                              : nullptr;
      st.best->SetText(record != nullptr && record->IsPlayed() ? "Best  " + record->RecordAsString() : "Not driven yet");
    }
  }
  ShowPicture(background, MapPicture(*info));
  if (mapName != nullptr) mapName->SetText(info->name);
  if (landName != nullptr) landName->SetText(info->landInfo.name + "  \xC2\xB7  Road " + std::to_string(Info::map + 1));
}

// Puts the tiles in driving order for the direction in Info. Calling it again with the same
// direction changes nothing, since the work after the loop is done only if a tile moved.
void MainMenu::Section::OnPickMapType() {
  bool hillclimb = Info::mapType == game::MapType::Hillclimb;
  bool moved = false;
  for (size_t p = 0; p < 4; ++p) {
    // A hillclimb swaps the first and third places and leaves the full route last: places 0, 1, 2,
    // 3 show sections 2, 1, 0, 3. Downhill keeps each section in its own place.
    size_t q = hillclimb && p != 3 ? 2 - p : p;
    if (sectionTiles[p].tile != copySectionTiles[q].tile) {
      // Copied from the fixed array, so overwriting one place can't lose a tile that a later place
      // needs.
      sectionTiles[p] = copySectionTiles[q];
      if (sectionTiles[p].tile != nullptr) sectionTiles[p].tile->transform().SetSiblingIndex(static_cast<int>(p));
      moved = true;
    }
  }
  if (!moved) return;
  PlaceTiles();
  EventController::UpdatePage();
  // A hillclimb drives the road the other way: the previews are mirrored.
  turned = hillclimb;
  // Must follow the change of `turned`, which it reads to mirror the previews.
  UpdateMap();
  if (MainMenu* menu = Menu()) menu->AddMapSectionsFields(*this);
}

void MainMenu::Section::PickSection(const SectionTile& tile) {
  // Hands over the section id, not the place on screen, so section A is 0 in both directions.
  if (MainMenu* menu = Menu()) menu->SelectMapSection(tile.id);
}

std::vector<Tile*> MainMenu::Section::TilesInSectionOrder() const {
  std::vector<Tile*> tiles;
  for (const SectionTile& st : copySectionTiles) tiles.push_back(st.tile);
  return tiles;
}

// --- free-ride direction -------------------------------------------------------------------------

engine::Template MainMenu::MapType::BuildTemplate() {
  engine::Template t("MapTypes");
  t.Root().AddComponent<engine::RectTransform>().Stretch();
  t.Root().AddComponent<MapType>();
  return t;
}

void MainMenu::MapType::OnCreate() {
  GameObject& panel = MenuStyle::Frame(transform(), "Free ride", "No clock, no medals: pick a direction and a car",
                                       {1400.0f, 760.0f});
  // The first road's previews illustrate both directions; without a stock the tiles keep the look
  // PictureTile gave them.
  const MapInfo* first = StockMap(0);
  const char* hints[2] = {"Down the mountain, sliding through the bends", "Up the mountain, all the power you have"};
  for (int type = 0; type < 2; ++type) {
    game::MapType direction = type == 0 ? game::MapType::Downhill : game::MapType::Hillclimb;
    // The direction is captured by value, as the loop variable is gone by the time the tile is
    // pressed.
    Tile& tile = MenuStyle::PictureTile(panel.transform(), Info::mapTypesNames[static_cast<size_t>(type)],
                                        Info::mapTypesNames[static_cast<size_t>(type)], {600.0f, 380.0f},
                                        {type == 0 ? -320.0f : 320.0f, -60.0f}, [this, direction] { PickMapType(direction); });
    if (first != nullptr && !first->previews.empty()) {
      auto* raw = tile.transform().Find("Picture")->gameObject().GetComponent<engine::RawImage>();
      ShowPicture(raw, MenuStyle::Picture(first->previews[type == 0 ? 0 : 2]));
      // Mirrored in the same way as the hillclimb previews in the sections window.
      if (type == 1) raw->SetUvRect(engine::Rect(1, 0, -1, 1));
    }
    UiStyle::Label(panel.transform(), std::string("Hint") + std::to_string(type), hints[type], UiTextSize::Body,
                   {600.0f, 50.0f}, {type == 0 ? -320.0f : 320.0f, -290.0f}, TextAnchor::MiddleCenter,
                   UiColors::TextMuted);
  }
}

void MainMenu::MapType::PickMapType(game::MapType type) {
  // Stored before the showroom is asked for, so code that reads Info from there on finds the new
  // direction.
  Info::mapType = type;
  if (MainMenu* menu = Menu()) menu->ShowShowroom(type);
}

}  // namespace vk::game

#pragma once
// The map selection of the main menu: the map list (21 roads on pages, locked ones faded, medal counters
// in the campaign), the sections window (map and direction pickers, four section tiles with medals or
// record times) and the free-ride direction window.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/template.h"
#include "game/menu/main_menu.h"
#include "game/race/map_info.h"
#include "game/ui/pagination.h"

namespace vk::engine {
class RawImage;
class Text;
}  // namespace vk::engine

namespace vk::game {

class MapHolder;

// One entry of the map list.
struct MapTile {
  bool unlocked = false;
  MapInfo info;
  Tile* tile = nullptr;  // the list item's tile, set when the item is made
  int32_t mapId = 0;
  bool operator==(const MapTile& other) const { return mapId == other.mapId; }
};

class MapsHolder : public engine::Behaviour<MapsHolder, TypedPagination<MapHolder, MapTile>> {
 public:
  MapsHolder() = default;
  MapsHolder(const MapsHolder& other) : Behaviour(other) {}
  MainMenu::Map* map = nullptr;
  // Unlocked maps, counted by the last SetMapsAvailability.
  static inline int32_t unlockedMaps = 0;
  // Makes the 21 records from Progress and the map stock and hands them to the list.
  void Fill();
};

class MapHolder : public engine::Behaviour<MapHolder, PaginationItemOf<MapTile>> {
 public:
  MapHolder() = default;
  MapHolder(const MapHolder& other) : Behaviour(other) {}

  // The list item's template (one per process).
  static const engine::Template& ItemTemplate();
  static constexpr float kWidth = 360.0f;
  static constexpr float kHeight = 230.0f;

  void Begin(Pagination& pagination, const MapTile& record) override;
  void ShowSections();

  engine::Text* topText = nullptr;
  engine::Text* nameText = nullptr;
  engine::RawImage* background = nullptr;
  engine::GameObject* lockMark = nullptr;
  Tile* tile = nullptr;
  MapsHolder* holder = nullptr;

 protected:
  void OnSetItemId() override;
};

class MainMenu::Map : public engine::Behaviour<MainMenu::Map, MainMenu::Window> {
 public:
  Map() = default;
  Map(const Map& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "MainMenu.Map"; }
  static engine::Template BuildTemplate();

  MapsHolder* mapsHolder = nullptr;
  engine::Text* title = nullptr;
  int pageId = 0;
  // Puts the goal's words in the heading.
  void ShowGoal(MapSelectionGoal goal);

 protected:
  void OnCreate() override;
  void OnOpen() override;
  void OnResume() override;
  void Update() override;
};

class SectionTile {
 public:
  int32_t id = 0;  // 0 A, 1 B, 2 C, 3 the full route
  Tile* tile = nullptr;
  engine::RawImage* preview = nullptr;
  engine::Text* best = nullptr;  // the line under the tile: the record, or that it was never driven
};

// A choice among `amount` values shown in a label between a previous and a next button.
class Picker {
 public:
  virtual ~Picker() = default;
  engine::Text* text = nullptr;
  int32_t amount = 0;
  int32_t Id() const { return id; }

  void Begin(int32_t id, int32_t amount);
  void GetNext() { Pick(1); }
  void GetPrevious() { Pick(-1); }
  void Pick(int32_t difference);
  // Sets the choice and the label without OnPick.
  void SetId(int32_t value);
  void SetIdWithoutEvent(int32_t value) { SetId(value); }
  std::string Counter() const { return std::to_string(id + 1) + "/" + std::to_string(amount); }

  virtual std::string Label() const = 0;
  virtual void OnPick() = 0;

 protected:
  void Refresh();
  int32_t id = 0;
};

class MapPicker : public Picker {
 public:
  MainMenu::Section* section = nullptr;
  std::string Label() const override { return Counter(); }
  void OnPick() override;
};

class MapTypePicker : public Picker {
 public:
  MainMenu::Section* section = nullptr;
  std::array<std::string, 2> options;
  std::string Label() const override;
  void OnPick() override;
};

class MainMenu::Section : public engine::Behaviour<MainMenu::Section, MainMenu::Window> {
 public:
  Section() = default;
  Section(const Section& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "MainMenu.Section"; }
  static engine::Template BuildTemplate();
  static constexpr float kTileWidth = 360.0f;
  static constexpr float kTileHeight = 300.0f;

  MapPicker mapPicker;
  MapTypePicker mapTypePicker;
  std::array<SectionTile, 4> sectionTiles;      // display order
  std::array<SectionTile, 4> copySectionTiles;  // section order
  engine::RawImage* background = nullptr;
  engine::Text* mapName = nullptr;
  engine::Text* landName = nullptr;
  engine::Transform* tilesRow = nullptr;

  void UpdateMap();
  void OnPickMapType();
  void PickSection(const SectionTile& tile);
  // The tiles in section order (index = section id).
  std::vector<Tile*> TilesInSectionOrder() const;
  engine::GameObject* BeginningImage() const override;
  // Whether the previews are turned for a hillclimb.
  bool PreviewsTurned() const { return turned; }

 protected:
  void OnCreate() override;
  void OnOpen() override;

 private:
  void PlaceTiles();
  bool turned = false;
};

class MainMenu::MapType : public engine::Behaviour<MainMenu::MapType, MainMenu::Window> {
 public:
  MapType() = default;
  MapType(const MapType& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "MainMenu.MapType"; }
  static engine::Template BuildTemplate();
  void PickMapType(game::MapType type);

 protected:
  void OnCreate() override;
};

}  // namespace vk::game

#pragma once
// What the player has achieved and owns: the record tree (best time per physics mode, own-ghost time and
// medals for every map, direction and section), the owned cars with their tuning and paint, cash, total
// experience and the daily win rewards left. Static for the whole process; Load or CreateProfile fill it
// at start-up, tests start from Reset().
//
// Index
//   Progress::Medal, Section, Type, Map, Record   the record tree and its text form (stored in s2)
//   Progress::Car, CarsInfo                       the owned-car table (reflection text in s5)
//   Progress::Selection                           the current map, direction and section, from the race
//   Progress (static)                             profile, record, cars and cash, experience, daily rewards
//
// Text form of the record: for each map in insertion order its key and a space, then for direction 0 and
// 1 and section 0 to 3: ghost time, record[0], record[1] (each an integer and a space) and the medal
// character 65 + content. "5 0 0 0 A0 0 0 A..." is map 5 with nothing achieved.

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "game/persistence/data_writer.h"
#include "game/persistence/parser.h"
#include "game/persistence/txt_fields.h"
#include "game/persistence/writable_data.h"

namespace vk::game {

class Progress {
 public:
  // A stored text that cannot be used as it stands (duplicate car ids); it is left untouched.
  class DamagedData : public std::runtime_error {
   public:
    using std::runtime_error::runtime_error;
  };

  // Medals won in a section, in any physics mode: bit 0 bronze, 1 silver, 2 gold, 3 platinum.
  class Medal {
   public:
    Medal() = default;
    explicit Medal(Parser& parser) : content(static_cast<uint8_t>(parser.Char() - U'A')) {}

    bool Bronze() const { return Bit(0); }
    bool Silver() const { return Bit(1); }
    bool Gold() const { return Bit(2); }
    bool Platinum() const { return Bit(3); }
    void SetBronze(bool value) { SetBit(0, value); }
    void SetSilver(bool value) { SetBit(1, value); }
    void SetGold(bool value) { SetBit(2, value); }
    void SetPlatinum(bool value) { SetBit(3, value); }
    uint8_t RawContent() const { return content; }
    // 0 or 1 for bronze, silver, gold, platinum.
    std::array<int, 4> ToArray() const { return {Bit(0), Bit(1), Bit(2), Bit(3)}; }
    int ToInt() const { return Bit(0) + Bit(1) + Bit(2) + Bit(3); }
    void ToText(DataWriter& writer) const { writer.Write(static_cast<char32_t>(U'A' + content)); }

    uint8_t content = 0;

   private:
    bool Bit(int bit) const { return ((content >> bit) & 1) != 0; }
    void SetBit(int bit, bool value) {
      content = static_cast<uint8_t>(value ? content | (1 << bit) : content & ~(1 << bit));
    }
  };

  class Section {
   public:
    Section() = default;
    explicit Section(Parser& parser);

    // The best time of the chosen physics mode (Preference::physics), in milliseconds; 0 = never finished.
    int32_t Record() const;
    void SetRecord(int32_t milliseconds);
    bool IsPlayed() const { return Record() > 0; }
    // Record() as clock text: minutes ":" seconds "." hundredths.
    std::string RecordAsString() const;
    // Whether this record counts as better than other's (a tie does).
    bool IsBetter(const Section& other) const;
    void ToText(DataWriter& writer) const;

    int32_t ghostTime = 0;                 // milliseconds of the stored own ghost; 0 = none
    std::array<int32_t, 2> record = {0, 0};  // per physics mode: 0 Simple, 1 Advanced
    Medal medal;
  };

  class Type {
   public:
    Type() = default;
    explicit Type(Parser& parser);
    Section& GetSection(int id) { return sections.at(static_cast<size_t>(id)); }
    const Section& GetSection(int id) const { return sections.at(static_cast<size_t>(id)); }
    // The section of the current selection.
    Section& SelectedSection();
    void ToText(DataWriter& writer) const;

    std::array<Section, 4> sections;  // A, B, C, the full route
  };

  class Map {
   public:
    Map() = default;
    explicit Map(Parser& parser);
    Type& GetType(int id) { return types.at(static_cast<size_t>(id)); }
    const Type& GetType(int id) const { return types.at(static_cast<size_t>(id)); }
    // The direction of the current selection.
    Type& SelectedType();
    void ToText(DataWriter& writer) const;

    std::array<Type, 2> types;  // Downhill, Hillclimb
  };

  class Record : public IWritableData {
   public:
    Record() = default;
    // Reads the text without validation: a damaged text gives damaged values, never an error. A key
    // that occurs twice keeps its first map.
    explicit Record(Parser& parser);

    // The map stored under the unique id, created empty (and not saved) when absent.
    Map& GetMap(int32_t uniqueId);
    const Map* FindMap(int32_t uniqueId) const;
    // The map of the current selection.
    Map& SelectedMap();
    void ToText(DataWriter& writer) const override;
    const std::vector<std::pair<int32_t, Map>>& Maps() const { return maps; }

   private:
    std::vector<std::pair<int32_t, Map>> maps;  // in insertion order
    std::unordered_map<int32_t, size_t> positions;
  };

  // One car the player has dealt with: upgrade -1 not owned, 0 owned untuned, n tuning levels bought.
  class Car {
   public:
    struct Color {
      uint8_t r = 0;
      uint8_t g = 0;
      uint8_t b = 0;
      uint8_t a = 0;
      bool operator==(const Color&) const = default;
      VK_TXT_FIELDS(Color, r, g, b, a)
    };

    std::string id;
    int32_t upgrade = -1;
    std::vector<Color> colors;

    bool IsPurchased() const { return upgrade >= 0; }
    bool operator==(const Car&) const = default;
    VK_TXT_FIELDS(Car, id, upgrade, colors)
  };

  // The stored form of the car table.
  class CarsInfo {
   public:
    std::vector<Car> list;
    VK_TXT_FIELDS(CarsInfo, list)
  };

  // The race selection the record and the awards refer to; the race module supplies it.
  struct Selection {
    int map = 0;            // index in the map list, 0 to 20
    int32_t mapUniqueId = 0;
    int mapType = 0;        // 0 Downhill, 1 Hillclimb
    int mapSection = 0;     // 0 A, 1 B, 2 C, 3 the full route
  };

  // The two cars of a fresh profile.
  static constexpr std::array<std::string_view, 2> startingCars = {"Toreno", "MRtoo"};

  // --- Set-up -------------------------------------------------------------------------------------
  static void SetSelectionSource(std::function<Selection()> source);
  static Selection CurrentSelection();
  // Unique id of the map with this index in the map list; identity until the map data is wired.
  static void SetMapUniqueIdSource(std::function<int32_t(int mapIndex)> source);
  static int32_t MapUniqueId(int mapIndex);
  // Everything back to an empty profile, without touching the store (tests).
  static void Reset();

  // --- Profile ------------------------------------------------------------------------------------
  // Whether a profile is stored (a progress text or a car table), whatever the run counter says.
  static bool HasStoredProfile();
  // First start: an empty record (saved) and the two starting cars (saved). Cash and experience stay unwritten.
  static void CreateProfile();
  // Every later start: the record, cash, then the car table. Damaged texts never stop the game: what
  // can be read is used, the problem is logged and kept in LoadProblems(), the stored text is left as it
  // is and a copy of it is written to Data/Backup/ before anything can overwrite it.
  static void Load();
  static const std::vector<std::string>& LoadProblems();

  // --- Record -------------------------------------------------------------------------------------
  static Record& GetRecord();
  static Map& CurrentMap();
  static Type& CurrentType();
  static Section& CurrentSection();
  // The record of the map with this index in the map list.
  static Map& GetMap(int mapIndex);
  static void SaveRecord();
  static bool IsMapUnlocked(int mapId);
  static bool IsNextMapUnlocked();
  // Bronze on sections A, B and C of that map (by index) and direction; the full route does not count.
  static bool IsMapCompleted(int mapType, int mapId);
  // Where the text of the stored record departs from its form, or nullopt when it is well formed.
  static std::optional<std::string> CheckRecordText(std::string_view text);

  // --- Cars and cash ------------------------------------------------------------------------------
  // A copy of the stored record; an id never seen is first added as not owned (not saved).
  static Car GetCarSave(std::string_view carId);
  static int32_t GetCarUpgrade(std::string_view carId);
  // Stores a copy under carId, keeping the record's place in the table, then saves the table.
  static void SetCarSave(std::string_view carId, const Car& car);
  static void UpgradeCar(std::string_view carId);
  // Not owned any more; the colours stay.
  static void RemoveCar(std::string_view carId);
  static void SaveCars();
  // Throws DamagedData (duplicate ids) or TxtError (unreadable text); the table is then unchanged.
  static void LoadCars();
  static const std::vector<Car>& Cars();
  static int32_t Cash();
  static bool HasEnough(int32_t price);
  // cash -= price, then saved; a negative price adds cash. Saturates at the 32-bit limits.
  static void Pay(int32_t price);
  static void SaveCash();

  // --- Experience and daily rewards ---------------------------------------------------------------
  static int32_t GetExp();
  static void SetExp(int32_t total);
  static uint8_t LeftDailyRewards();
  static void SetLeftDailyRewardsCount(uint8_t count);
  // Refills the daily rewards when `date` (the stored last-played date) is not today, stores today in
  // StringCell::LastPlayed and calls updateText.
  static void SetLeftDailyRewards(std::string_view date, const std::function<void()>& updateText);
  static void SetLeftDailyRewards(std::string_view date, std::string_view today, const std::function<void()>& updateText);
  static void AddDailyRewards(const std::function<void()>& updateText);
  // Called once by every race summary: a daily win award while any are left.
  static void GetDailyReward();
  // First menu start of a run: the count from ByteCell::LeftDailyRewards, then SetLeftDailyRewards with
  // the stored date.
  static void LoadDailyRewards(const std::function<void()>& updateText);
  static void LoadDailyRewards(std::string_view today, const std::function<void()>& updateText);
  // Pause and quit: the count into ByteCell::LeftDailyRewards.
  static void StoreDailyRewards();
  // The local date as "yyyy-MM-dd".
  static std::string Today();
};

}  // namespace vk::game

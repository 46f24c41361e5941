/*
 * Holds the player's record, cars, cash and remaining daily rewards in one static state and moves
 * them to and from Storage. The current selection and the map ids come from two replaceable
 * callbacks, which the record lookups and the awards rely on. Car changes made through SetCarSave
 * and payments are stored at once, but changes made through the record references last only after
 * SaveRecord, and the daily count only after StoreDailyRewards. Experience is not kept here at
 * all: it is read from and written to its cell directly.
 */
#include "game/progression/progress.h"

#include <filesystem>
#include <limits>

#include "engine/core/log.h"
#include "engine/platform/clock.h"
#include "game/config/engine.h"
#include "game/persistence/storage.h"
#include "game/progression/award.h"

namespace vk::game {
namespace {

// The static state of Progress, touched from the main thread only.
struct State {
  Progress::Record record;
  std::vector<Progress::Car> cars;  // the car table, in insertion order
  int32_t cash = 0;
  uint8_t leftDailyRewards = 0;
  std::vector<std::string> loadProblems;
  std::function<Progress::Selection()> selection;
  std::function<int32_t(int)> mapUniqueId;
};

// Made with the program as an empty profile; the composition root's services load it.
State state;

State& Current() { return state; }

// A linear search by exact id. The pointer leads into the vector, so it must not be used after a
// car is added or the table is replaced.
Progress::Car* FindCar(std::string_view id) {
  for (Progress::Car& car : Current().cars) {
    if (car.id == id) return &car;
  }
  return nullptr;
}

// Keeps the stored text of a damaged record before anything can write over it.
void Report(const std::string& problem, std::string_view storedText, const char* backupName) {
  engine::Log::Error("Progress: ", problem);
  Current().loadProblems.push_back(problem);
  // A copy that cannot be written is only logged, so loading goes on with whatever could be read.
  try {
    const std::string stamp = engine::Clock::LocalText("%Y%m%d-%H%M%S");
    std::string name = std::string("Backup/") + backupName + "-" + stamp;
    // Never over an earlier copy: two damaged loads within a second get their own files.
    for (int n = 2; std::filesystem::exists(Storage::TxtPath(name)); ++n) {
      // The stamp counts whole seconds, so a second copy within the same second ends in -2, the
      // next in -3.
      name = std::string("Backup/") + backupName + "-" + stamp + "-" + std::to_string(n);
    }
    Storage::SaveFile(name, storedText);
    engine::Log::Warning("Progress: the stored text was copied to ", Storage::TxtPath(name).string());
  } catch (const std::exception& error) {
    engine::Log::Error("Progress: could not keep a copy of the damaged text: ", error.what());
  }
}

}  // namespace

// --- Set-up ----------------------------------------------------------------------------------------

void Progress::SetSelectionSource(std::function<Selection()> source) { Current().selection = std::move(source); }

Progress::Selection Progress::CurrentSelection() {
  // With no source set the default selection applies: map 0, direction 0, section 0.
  return Current().selection ? Current().selection() : Selection{};
}

void Progress::SetMapUniqueIdSource(std::function<int32_t(int)> source) { Current().mapUniqueId = std::move(source); }

int32_t Progress::MapUniqueId(int mapIndex) {
  return Current().mapUniqueId ? Current().mapUniqueId(mapIndex) : mapIndex;
}

// Dropping both callbacks as well puts CurrentSelection and MapUniqueId back on their fallbacks,
// so a test that needs them has to set them again.
void Progress::Reset() {
  State& state = Current();
  state.record = Record();
  state.cars.clear();
  state.cash = 0;
  state.leftDailyRewards = 0;
  state.loadProblems.clear();
  state.selection = nullptr;
  state.mapUniqueId = nullptr;
}

// --- Profile ---------------------------------------------------------------------------------------

bool Progress::HasStoredProfile() { return Storage::IsSet(StringCell::Progress) || Storage::IsSet(StringCell::Cars); }

void Progress::CreateProfile() {
  Current().record = Record();
  SaveRecord();
  Current().cars.clear();
  // Upgrade 0 makes the car owned but untuned, with no colours. The table was cleared just before,
  // so calling this again cannot list an id twice.
  for (std::string_view id : startingCars) Current().cars.push_back(Car{std::string(id), 0, {}});
  SaveCars();
}

void Progress::Load() {
  State& state = Current();
  state.loadProblems.clear();

  std::string text = Storage::Get(StringCell::Progress);
  // The text is checked on its own first, because building the Record from damaged text raises no
  // error and the damage would pass unnoticed.
  if (auto problem = CheckRecordText(text)) {
    Report("the stored progress text is damaged (" + *problem + "); what could be read is used", text, "Progress");
  }
  Parser parser(text);
  state.record = Record(parser);

  state.cash = Storage::Get(IntCell::Cash);

  // Only the car table can fail by exception here. The record and cash are already in place by
  // then and stay as loaded.
  try {
    LoadCars();
  } catch (const std::exception& error) {
    std::string cars = Storage::Get(StringCell::Cars);
    Report(std::string("the stored car table cannot be used: ") + error.what(), cars, "Cars");
    // Keep what is readable: the first record of every id when the text itself can be read.
    state.cars.clear();
    try {
      for (Car& car : TxtUtils::DeserializeOrDefault<CarsInfo>(cars).list) {
        // With the ids A, B, A the second A is skipped, so the upgrade and colours of the first
        // one are kept.
        if (!FindCar(car.id)) state.cars.push_back(std::move(car));
      }
    } catch (const std::exception&) {
      // Text that cannot be read at all leaves the table empty, and GetCarSave then reports each
      // car as not owned.
      state.cars.clear();
    }
  }
}

const std::vector<std::string>& Progress::LoadProblems() { return Current().loadProblems; }

// --- Record ----------------------------------------------------------------------------------------

Progress::Record& Progress::GetRecord() { return Current().record; }
Progress::Map& Progress::CurrentMap() { return GetRecord().SelectedMap(); }
Progress::Type& Progress::CurrentType() { return CurrentMap().SelectedType(); }
Progress::Section& Progress::CurrentSection() { return CurrentType().SelectedSection(); }
// The record is keyed by unique id, not by list position, so the index is translated before the
// lookup.
Progress::Map& Progress::GetMap(int mapIndex) { return GetRecord().GetMap(MapUniqueId(mapIndex)); }

void Progress::SaveRecord() { Storage::Set(StringCell::Progress, static_cast<const IWritableData&>(GetRecord())); }

bool Progress::IsMapUnlocked(int /*mapId*/) { return true; }

bool Progress::IsNextMapUnlocked() {
  Selection selection = CurrentSelection();
  if (selection.mapSection + 1 < Engine::Map::sectionAmount) return true;
  return IsMapUnlocked(selection.map + 1);
}

bool Progress::IsMapCompleted(int mapType, int mapId) {
  // Returns before GetMap, which would otherwise add an empty map to the record under the negative
  // id.
  if (mapId < 0) return false;
  // Any mapType other than 0 is read as direction 1, since GetType throws for an index outside its
  // two entries.
  const Type& type = GetMap(mapId).GetType(mapType != 0 ? 1 : 0);
  for (int section = 0; section < 3; ++section) {
    if (!type.GetSection(section).medal.Bronze()) return false;
  }
  return true;
}

// --- Cars and cash ---------------------------------------------------------------------------------

Progress::Car Progress::GetCarSave(std::string_view carId) {
  if (Car* car = FindCar(carId)) return *car;
  // Even a plain query such as GetCarUpgrade can therefore grow the table and invalidate
  // references into Cars(). The new entry reaches the store with the next SaveCars.
  Current().cars.push_back(Car{std::string(carId), -1, {}});
  return Current().cars.back();
}

int32_t Progress::GetCarUpgrade(std::string_view carId) { return GetCarSave(carId).upgrade; }

void Progress::SetCarSave(std::string_view carId, const Car& car) {
  if (Car* stored = FindCar(carId)) {
    *stored = car;
  } else {
    Current().cars.push_back(car);
  }
  SaveCars();
}

// Changes a copy and hands it back to SetCarSave, which also saves. An upgrade of -1 becomes 0,
// which buys the car; 0 becomes 1, its first tuning level.
void Progress::UpgradeCar(std::string_view carId) {
  Car car = GetCarSave(carId);
  ++car.upgrade;
  SetCarSave(carId, car);
}

// Only the upgrade changes, so the entry keeps its place in the table. An id not seen before is
// added and stored as not owned.
void Progress::RemoveCar(std::string_view carId) {
  Car car = GetCarSave(carId);
  car.upgrade = -1;
  SetCarSave(carId, car);
}

// Writes the whole table each time, not just the car that changed.
void Progress::SaveCars() {
  CarsInfo info;
  info.list = Current().cars;
  Storage::Set(StringCell::Cars, info);
}

void Progress::LoadCars() {
  CarsInfo info = TxtUtils::DeserializeOrDefault<CarsInfo>(Storage::Get(StringCell::Cars));
  for (size_t i = 0; i < info.list.size(); ++i) {
    // Each car is compared with those before it. The table is replaced only after this check, so a
    // throw leaves the old one intact.
    for (size_t j = 0; j < i; ++j) {
      if (info.list[j].id == info.list[i].id) {
        throw DamagedData("the stored car table holds the car \"" + info.list[i].id + "\" twice");
      }
    }
  }
  Current().cars = std::move(info.list);
}

const std::vector<Progress::Car>& Progress::Cars() { return Current().cars; }

int32_t Progress::Cash() { return Current().cash; }

bool Progress::HasEnough(int32_t price) { return Current().cash >= price; }

void Progress::Pay(int32_t price) {
  // The 64-bit difference cannot overflow: with 2147483647 in cash, a price of -1 gives
  // 2147483648, which is clamped back. HasEnough is not consulted here, so paying 500 out of 200
  // leaves -300.
  int64_t cash = static_cast<int64_t>(Current().cash) - price;
  cash = std::clamp<int64_t>(cash, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  Current().cash = static_cast<int32_t>(cash);
  SaveCash();
}

void Progress::SaveCash() { Storage::Set(IntCell::Cash, Current().cash); }

// --- Experience and daily rewards ------------------------------------------------------------------

int32_t Progress::GetExp() { return Storage::Get(IntCell::Exp); }

void Progress::SetExp(int32_t total) { Storage::Set(IntCell::Exp, total); }

uint8_t Progress::LeftDailyRewards() { return Current().leftDailyRewards; }

void Progress::SetLeftDailyRewardsCount(uint8_t count) { Current().leftDailyRewards = count; }

std::string Progress::Today() { return engine::Clock::Today(); }

void Progress::SetLeftDailyRewards(std::string_view date, const std::function<void()>& updateText) {
  SetLeftDailyRewards(date, Today(), updateText);
}

void Progress::SetLeftDailyRewards(std::string_view date, std::string_view today,
                                   const std::function<void()>& updateText) {
  // Any different date counts as a new day, whether earlier or later. Only the date is stored
  // below; the refilled count stays in memory until StoreDailyRewards.
  if (date == today) return;
  AddDailyRewards(updateText);
  Storage::Set(StringCell::LastPlayed, today);
}

void Progress::AddDailyRewards(const std::function<void()>& updateText) {
  // The count is set, not increased, so rewards left from an earlier day do not add up.
  Current().leftDailyRewards = Engine::Account::dailyRewards;
  if (updateText) updateText();
}

void Progress::GetDailyReward() {
  uint8_t& left = Current().leftDailyRewards;
  if (left == 0) return;
  // Must come before the decrement, because the award's text depends on the count: 3 left gives
  // "First win", 2 "Second win" and 1 "Third win".
  Award::FirstFewWins(left);
  --left;
}

void Progress::LoadDailyRewards(const std::function<void()>& updateText) { LoadDailyRewards(Today(), updateText); }

void Progress::LoadDailyRewards(std::string_view today, const std::function<void()>& updateText) {
  // Read before the date check, which may replace it with a full set. In the other order the
  // stored count would undo the refill.
  Current().leftDailyRewards = Storage::Get(ByteCell::LeftDailyRewards);
  SetLeftDailyRewards(Storage::Get(StringCell::LastPlayed), today, updateText);
}

void Progress::StoreDailyRewards() { Storage::Set(ByteCell::LeftDailyRewards, Current().leftDailyRewards); }

}  // namespace vk::game

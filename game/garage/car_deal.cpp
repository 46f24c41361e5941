/*
 * Works out car prices from the level table and the stored level, and carries out the garage's
 * deals. A deal other than a test drive first asks Refusal: a reason goes to Refuse, which traces
 * it, while null lets the deal go on. Buy, Sell, Upgrade and Paint then note the cash, change
 * Progress and end in Complete, which reads the new level and cash back for the trace. No state is
 * kept here, so a figure that depends on the level must be read before the level changes.
 */
#include "game/garage/car_deal.h"

#include <algorithm>

#include "game/config/trace_writer.h"

namespace vk::game {

const char* CarDeal::Name(Action action) {
  switch (action) {
    case Action::Buy: return "buy";
    case Action::Sell: return "sell";
    case Action::Upgrade: return "upgrade";
    case Action::Paint: return "paint";
    case Action::Choose: return "choose";
    case Action::TestDrive: return "test-drive";
  }
  return "?";
}

int CarDeal::CurrentUpgrade(const CarInfo& car) { return std::max(0, Level(car)); }

const CarInfo::UIStats& CarDeal::CurrentUIStats(const CarInfo& car) {
  // Static because a reference is returned: it must outlive the call.
  static const CarInfo::UIStats none;
  if (car.upgrades.empty()) return none;
  // A stored level past the end of the table is held to the last entry: level 5 with 4 entries
  // reads index 3.
  size_t level = std::min(static_cast<size_t>(CurrentUpgrade(car)), car.upgrades.size() - 1);
  return car.upgrades[level].uiStats;
}

int32_t CarDeal::BeginningPrice(const CarInfo& car) { return car.upgrades.empty() ? 0 : car.upgrades[0].price; }

int32_t CarDeal::CurrentPrice(const CarInfo& car) {
  // Not owned is level -1, so the next entry is 0, the buying price. The sum is done in 64 bits so
  // that a huge stored level can't overflow.
  int64_t next = static_cast<int64_t>(Level(car)) + 1;
  if (next < 0 || next >= static_cast<int64_t>(car.upgrades.size())) return 0;
  return car.upgrades[static_cast<size_t>(next)].price;
}

int32_t CarDeal::Valuation(const CarInfo& car) {
  int32_t level = Level(car);
  if (level < 0) return 0;
  // Summed in 64 bits and capped at INT32_MAX on return. Prices 1000, 500 and 700 at level 1 give
  // 1500.
  int64_t sum = 0;
  for (size_t i = 0; i < car.upgrades.size() && static_cast<int64_t>(i) <= level; ++i) sum += car.upgrades[i].price;
  return static_cast<int32_t>(std::min<int64_t>(sum, INT32_MAX));
}

int32_t CarDeal::SellingPrice(const CarInfo& car) {
  // Widened before multiplying, as eight times a large valuation would not fit 32 bits. 1999 gives
  // 15992 / 10 = 1599.
  return static_cast<int32_t>(static_cast<int64_t>(Valuation(car)) * 8 / 10);
}

int CarDeal::Tier(const CarInfo& car) {
  // Short tables are lined up at their top end: level 2 of 3 entries gives 2 - 3 + 4 = 3, the same
  // as level 3 of 4.
  return CurrentUpgrade(car) - static_cast<int>(car.upgrades.size()) + CarInfo::upgradeLevels;
}

bool CarDeal::IsLastLevel(const CarInfo& car) {
  return IsAvailable(car) && static_cast<size_t>(Level(car)) + 1 >= car.upgrades.size();
}

int CarDeal::OwnedCount(const std::vector<CarInfo>& cars, MapType direction) {
  int count = 0;
  for (const CarInfo& c : cars) {
    if (c.mapType == direction && IsAvailable(c)) ++count;
  }
  return count;
}

bool CarDeal::CanSell(const CarInfo& car, const std::vector<CarInfo>& cars) {
  return IsAvailable(car) && OwnedCount(cars, car.mapType) > 1;
}

std::string CarDeal::PriceText(int64_t price) {
  std::string digits = std::to_string(price < 0 ? -price : price);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A space goes in where the digits still to come are a multiple of three: 1234567 is split at
    // i = 1 (six left) and i = 4 (three left).
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ' ';
    out += digits[i];
  }
  return (price < 0 ? "-" : "") + out + "$";
}

CarDeal::Outcome CarDeal::Refuse(Action action, const CarInfo& car, const char* reason) {
  TraceWriter::Write("refused", {{"action", Name(action)}, {"car", car.id}, {"reason", reason}});
  Outcome out;
  out.reason = reason;
  return out;
}

CarDeal::Outcome CarDeal::Complete(Action action, const CarInfo& car, int32_t price, int32_t cashBefore) {
  // Runs after the store has changed, so the level and second cash figure are the new ones; the
  // old cash has to come from the caller.
  TraceWriter::Write("garage", {{"action", Name(action)},
                                {"car", car.id},
                                {"upgrade", Level(car)},
                                {"price", price},
                                {"cash", TraceWriter::Field::Pair{cashBefore, Progress::Cash()}}});
  Outcome out;
  out.done = true;
  out.price = price;
  return out;
}

// The order of the tests decides which reason the player sees: ownership comes before cash, and
// the last level before the upgrade price, which is 0 there. Selling with the default empty stock
// is refused as the last car, since the count is then 0.
const char* CarDeal::Refusal(Action action, const CarInfo& car, const std::vector<CarInfo>& cars, int32_t price) {
  switch (action) {
    case Action::Buy:
      if (IsAvailable(car)) return alreadyOwned;
      if (!Progress::HasEnough(BeginningPrice(car))) return notEnoughCash;
      return nullptr;
    case Action::Sell:
      if (!IsAvailable(car)) return notOwned;
      if (!CanSell(car, cars)) return lastCar;
      return nullptr;
    case Action::Upgrade:
      if (!IsAvailable(car)) return notOwned;
      if (IsLastLevel(car)) return lastLevel;
      if (!Progress::HasEnough(CurrentPrice(car))) return notEnoughCash;
      return nullptr;
    case Action::Paint:
      if (price > 0 && !Progress::HasEnough(price)) return notEnoughCash;
      return nullptr;
    case Action::Choose:
      return IsAvailable(car) ? nullptr : notOwned;
    case Action::TestDrive:
      return nullptr;
  }
  return nullptr;
}

CarDeal::Outcome CarDeal::Buy(const CarInfo& car) {
  if (const char* reason = Refusal(Action::Buy, car)) return Refuse(Action::Buy, car, reason);
  int32_t price = BeginningPrice(car);
  int32_t before = Progress::Cash();
  Progress::Pay(price);
  Progress::UpgradeCar(car.id);
  return Complete(Action::Buy, car, price, before);
}

CarDeal::Outcome CarDeal::Sell(const CarInfo& car, const std::vector<CarInfo>& cars) {
  if (const char* reason = Refusal(Action::Sell, car, cars)) return Refuse(Action::Sell, car, reason);
  // Read before RemoveCar, because a car no longer owned is valued at 0.
  int32_t price = SellingPrice(car);
  int32_t before = Progress::Cash();
  Progress::Pay(-price);
  Progress::RemoveCar(car.id);
  return Complete(Action::Sell, car, -price, before);
}

CarDeal::Outcome CarDeal::Upgrade(const CarInfo& car) {
  if (const char* reason = Refusal(Action::Upgrade, car)) return Refuse(Action::Upgrade, car, reason);
  // Read before UpgradeCar: from level 1 this is the price of entry 2, and afterwards it would be
  // that of entry 3.
  int32_t price = CurrentPrice(car);
  int32_t before = Progress::Cash();
  Progress::Pay(price);
  Progress::UpgradeCar(car.id);
  return Complete(Action::Upgrade, car, price, before);
}

CarDeal::Outcome CarDeal::Paint(const CarInfo& car, const Progress::Car& record, int32_t price) {
  if (const char* reason = Refusal(Action::Paint, car, {}, price)) return Refuse(Action::Paint, car, reason);
  int32_t before = Progress::Cash();
  // Only the colours are the workshop's: the level may not be changed through a stale copy.
  Progress::Car stored = Progress::GetCarSave(car.id);
  stored.colors = record.colors;
  if (price != 0) Progress::Pay(price);
  Progress::SetCarSave(car.id, stored);
  return Complete(Action::Paint, car, price, before);
}

CarDeal::Outcome CarDeal::Choose(const CarInfo& car) {
  if (const char* reason = Refusal(Action::Choose, car)) return Refuse(Action::Choose, car, reason);
  return Complete(Action::Choose, car, 0, Progress::Cash());
}

CarDeal::Outcome CarDeal::TestDrive(const CarInfo& car) { return Complete(Action::TestDrive, car, 0, Progress::Cash()); }

}  // namespace vk::game

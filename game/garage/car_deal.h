#pragma once
// What a car costs and is worth for the player, and every garage transaction on the progress store.
// Prices come from the car's level table (entry 0: the car as bought, then one entry per tuning level);
// ownership, level, colours and cash live only in Progress, so every figure here is read from it afresh.
//
// Each transaction checks what it needs, changes Progress (cash through Pay, which saves) and writes
//   {"event":"garage","action":A,"car":ID,"upgrade":LEVEL,"price":P,"cash":[BEFORE,AFTER]}
// or, when it cannot be carried out, changes nothing and writes
//   {"event":"refused","action":A,"car":ID,"reason":TEXT}
// The reason is also the short text the windows show the player.
//
// Purchases are not limited: a player may own every car of a direction. Selling is: the last owned car
// of a direction is never sold, so every direction keeps a car to race with.

#include <cstdint>
#include <string>
#include <vector>

#include "game/car/car_info.h"
#include "game/progression/progress.h"

namespace vk::game {

class CarDeal {
 public:
  enum class Action { Buy, Sell, Upgrade, Paint, Choose, TestDrive };

  struct Outcome {
    bool done = false;
    std::string reason;  // empty when done
    int32_t price = 0;   // what was paid (negative: credited)
  };

  static constexpr int32_t lacqueringPrice = 500;  // a repaint of an owned car

  static const char* Name(Action action);

  // --- Price rules, from the stored level L (-1: not owned) ---------------------------------------
  static int32_t Level(const CarInfo& car) { return Progress::GetCarUpgrade(car.id); }
  static bool IsAvailable(const CarInfo& car) { return Level(car) >= 0; }
  // L, or 0 when not owned.
  static int CurrentUpgrade(const CarInfo& car);
  static const CarInfo::UIStats& CurrentUIStats(const CarInfo& car);
  // The price of entry 0: what buying costs.
  static int32_t BeginningPrice(const CarInfo& car);
  // The price of entry L + 1: the buying price of a car not owned, the next upgrade's of an owned one,
  // 0 when nothing is left to upgrade.
  static int32_t CurrentPrice(const CarInfo& car);
  // What the player has paid: the prices of entries 0 to L; 0 when not owned.
  static int32_t Valuation(const CarInfo& car);
  // 0.8 of the valuation, truncated toward zero.
  static int32_t SellingPrice(const CarInfo& car);
  // CurrentUpgrade - number of entries + 4: with four entries the level itself.
  static int Tier(const CarInfo& car);
  static bool IsLastLevel(const CarInfo& car);
  // Owned cars of a direction among `cars`.
  static int OwnedCount(const std::vector<CarInfo>& cars, MapType direction);
  static bool CanSell(const CarInfo& car, const std::vector<CarInfo>& cars);
  // A price as the windows show it: groups of three digits split by a space, then "$" (1 234 567$).
  static std::string PriceText(int64_t price);

  // --- Transactions -------------------------------------------------------------------------------
  // Why `action` on `car` cannot be carried out now, or nullptr when it can. `cars` is the stock (for
  // selling), `price` the price of a repaint.
  static const char* Refusal(Action action, const CarInfo& car, const std::vector<CarInfo>& cars = {},
                             int32_t price = 0);
  // Traces the refusal of `action` and returns it (nothing changes).
  static Outcome Refuse(Action action, const CarInfo& car, const char* reason);
  // Buys a car not owned for its beginning price.
  static Outcome Buy(const CarInfo& car);
  // Sells an owned car for its selling price unless it is the last owned car of its direction among
  // `cars` (the stock); its colours stay stored.
  static Outcome Sell(const CarInfo& car, const std::vector<CarInfo>& cars);
  // Raises an owned car by one level for the next level's price.
  static Outcome Upgrade(const CarInfo& car);
  // Stores the car's record with its new colours for `price` (the lacquering price for an owned car,
  // 0 for one not owned). The id and level of `record` are taken from the store, not from the copy.
  static Outcome Paint(const CarInfo& car, const Progress::Car& record, int32_t price);
  // The price of a repaint of this car now.
  static int32_t PaintPrice(const CarInfo& car) { return IsAvailable(car) ? lacqueringPrice : 0; }
  // Traced only: the car chosen for a race (it must be owned) and the car of a test drive.
  static Outcome Choose(const CarInfo& car);
  static Outcome TestDrive(const CarInfo& car);

  // The refusal texts.
  static constexpr const char* notEnoughCash = "Not enough cash";
  static constexpr const char* alreadyOwned = "You already own this car";
  static constexpr const char* notOwned = "You don't own this car";
  static constexpr const char* lastLevel = "This car is fully upgraded";
  static constexpr const char* lastCar = "You can't sell your only car of this direction";

 private:
  static Outcome Complete(Action action, const CarInfo& car, int32_t price, int32_t cashBefore);
};

}  // namespace vk::game

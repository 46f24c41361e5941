// The garage's money rules and transactions against the real progress store: prices from the level
// table, cash checks, owned lists, upgrade levels and the stored colour lists.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/config/trace_writer.h"
#include "game/garage/car_deal.h"
#include "game/persistence/storage.h"
#include "tests/game/progression/progression_fixture.h"

namespace vk::game {
namespace {

using Action = CarDeal::Action;
using Color = Progress::Car::Color;

CarInfo MakeCar(const std::string& id, MapType direction, std::vector<int> prices) {
  CarInfo car;
  car.id = id;
  car.name = id;
  car.mapType = direction;
  for (size_t i = 0; i < prices.size(); ++i) {
    CarInfo::Upgrade u;
    u.price = prices[i];
    u.uiStats.pts = 50.0f + 10.0f * static_cast<float>(i);
    car.upgrades.push_back(u);
  }
  return car;
}

class CarDealTest : public testing::ProgressionFixture {
 protected:
  void SetUp() override {
    ProgressionFixture::SetUp();
    TraceWriter::SetCurrent(&writer);
  }
  void TearDown() override {
    TraceWriter::SetCurrent(nullptr);
    ProgressionFixture::TearDown();
  }

  // Owns `car` at `level` (-1: not owned) and holds `cash`.
  static void Set(const CarInfo& car, int level, int32_t cash) {
    Progress::Car record = Progress::GetCarSave(car.id);
    record.upgrade = level;
    Progress::SetCarSave(car.id, record);
    Progress::Pay(Progress::Cash() - cash);
  }
  std::vector<nlohmann::json> Events() const {
    std::vector<nlohmann::json> out;
    std::istringstream in(traced.str());
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }

  // Upgrade prices 1000 (the purchase), 400, 600, 800.
  CarInfo hatch = MakeCar("Hatch", MapType::Downhill, {1000, 400, 600, 800});
  CarInfo coupe = MakeCar("Coupe", MapType::Downhill, {5000, 1000, 2000, 3000});
  CarInfo climber = MakeCar("Climber", MapType::Hillclimb, {0, 100, 200, 300});
  std::vector<CarInfo> stock = {hatch, coupe, climber};
  std::ostringstream traced;
  TraceWriter writer{traced};
};

TEST_F(CarDealTest, PricesFollowTheStoredLevel) {
  struct Row {
    int level;
    int32_t current, valuation, selling;
    int tier;
    bool last;
  };
  const Row rows[] = {
      {-1, 1000, 0, 0, 0, false},     // not owned: the buying price
      {0, 400, 1000, 800, 0, false},  // bought: the first upgrade
      {2, 800, 2000, 1600, 2, false},
      {3, 0, 2800, 2240, 3, true},    // nothing left: 0
  };
  for (const Row& r : rows) {
    Set(hatch, r.level, 0);
    SCOPED_TRACE("level " + std::to_string(r.level));
    EXPECT_EQ(CarDeal::CurrentPrice(hatch), r.current);
    EXPECT_EQ(CarDeal::Valuation(hatch), r.valuation);
    EXPECT_EQ(CarDeal::SellingPrice(hatch), r.selling);
    EXPECT_EQ(CarDeal::Tier(hatch), r.tier);
    EXPECT_EQ(CarDeal::IsLastLevel(hatch), r.last);
    EXPECT_EQ(CarDeal::BeginningPrice(hatch), 1000);
  }
  // Fewer entries start higher: two entries, bought, is tier 2; selling truncates 0.8 x 999.
  CarInfo short_ = MakeCar("Short", MapType::Downhill, {999});
  Set(short_, 0, 0);
  EXPECT_EQ(CarDeal::Tier(short_), 3);
  EXPECT_EQ(CarDeal::SellingPrice(short_), 799);
}

TEST_F(CarDealTest, PriceTextGroupsThousands) {
  const std::pair<int64_t, const char*> rows[] = {
      {0, "0$"}, {999, "999$"}, {1000, "1 000$"}, {1234567, "1 234 567$"}, {100000, "100 000$"}, {-2500, "-2 500$"}};
  for (auto [price, text] : rows) EXPECT_EQ(CarDeal::PriceText(price), text) << price;
}

// Each row starts from its own profile: the hatch at a level, the coupe owned or not, some cash.
TEST_F(CarDealTest, TransactionsChangeCashAndLevelsOrNothing) {
  struct Row {
    const char* what;
    Action action;
    int hatchLevel;
    bool coupeOwned;
    int32_t cash;
    const char* refusal;  // nullptr: done
    int32_t cashAfter;
    int levelAfter;
  };
  const Row rows[] = {
      {"buy with enough", Action::Buy, -1, true, 1500, nullptr, 500, 0},
      {"buy with exactly enough", Action::Buy, -1, true, 1000, nullptr, 0, 0},
      {"buy one short", Action::Buy, -1, true, 999, CarDeal::notEnoughCash, 999, -1},
      {"buy what is owned", Action::Buy, 0, true, 5000, CarDeal::alreadyOwned, 5000, 0},
      {"upgrade", Action::Upgrade, 0, true, 400, nullptr, 0, 1},
      {"upgrade one short", Action::Upgrade, 1, true, 599, CarDeal::notEnoughCash, 599, 1},
      {"upgrade to the last level", Action::Upgrade, 2, true, 900, nullptr, 100, 3},
      {"upgrade beyond the last level", Action::Upgrade, 3, true, 9000, CarDeal::lastLevel, 9000, 3},
      {"upgrade a car not owned", Action::Upgrade, -1, true, 9000, CarDeal::notOwned, 9000, -1},
      {"sell after two upgrades", Action::Sell, 2, true, 10, nullptr, 1610, -1},
      {"sell the last car of the direction", Action::Sell, 1, false, 10, CarDeal::lastCar, 10, 1},
      {"sell a car not owned", Action::Sell, -1, true, 10, CarDeal::notOwned, 10, -1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    Progress::Reset();  // each row sets its own cars and cash over an empty profile in memory
    Set(hatch, r.hatchLevel, r.cash);
    Set(coupe, r.coupeOwned ? 0 : -1, r.cash);
    Set(climber, 0, r.cash);  // a car of the other direction never counts for selling
    traced.str("");
    CarDeal::Outcome out = r.action == Action::Buy       ? CarDeal::Buy(hatch)
                           : r.action == Action::Upgrade ? CarDeal::Upgrade(hatch)
                                                         : CarDeal::Sell(hatch, stock);
    EXPECT_EQ(out.done, r.refusal == nullptr);
    EXPECT_EQ(out.reason, r.refusal == nullptr ? "" : r.refusal);
    EXPECT_EQ(Progress::Cash(), r.cashAfter);
    EXPECT_EQ(Storage::Get(IntCell::Cash), r.cashAfter) << "cash is saved with every payment";
    EXPECT_EQ(Progress::GetCarUpgrade("Hatch"), r.levelAfter);
    std::vector<nlohmann::json> events = Events();
    ASSERT_EQ(events.size(), 1u);
    const nlohmann::json& e = events[0];
    EXPECT_EQ(e["event"], r.refusal == nullptr ? "garage" : "refused");
    EXPECT_EQ(e["action"], CarDeal::Name(r.action));
    EXPECT_EQ(e["car"], "Hatch");
    if (r.refusal == nullptr) {
      EXPECT_EQ(e["cash"], nlohmann::json::array({r.cash, r.cashAfter}));
      EXPECT_EQ(e["upgrade"], r.levelAfter);
      EXPECT_EQ(e["price"], r.cash - r.cashAfter);
    } else {
      EXPECT_EQ(e["reason"], r.refusal);
    }
  }
}

TEST_F(CarDealTest, OwnedListsCountOnlyTheirDirection) {
  Set(hatch, 0, 0);
  Set(coupe, -1, 0);
  Set(climber, 2, 0);
  EXPECT_EQ(CarDeal::OwnedCount(stock, MapType::Downhill), 1);
  EXPECT_EQ(CarDeal::OwnedCount(stock, MapType::Hillclimb), 1);
  EXPECT_FALSE(CarDeal::CanSell(hatch, stock));
  // Buying a second car of the direction makes both sellable; there is no limit on buying.
  Progress::Pay(-5000);
  ASSERT_TRUE(CarDeal::Buy(coupe).done);
  EXPECT_TRUE(CarDeal::CanSell(hatch, stock));
  EXPECT_TRUE(CarDeal::CanSell(coupe, stock));
  EXPECT_FALSE(CarDeal::CanSell(climber, stock));
}

TEST_F(CarDealTest, PaintStoresColoursThatOutliveASaleAndAReload) {
  Set(hatch, 1, 700);
  Set(coupe, 0, 700);
  Progress::Car record = Progress::GetCarSave("Hatch");
  record.colors = {{10, 20, 30, 255}, {200, 100, 0, 255}};
  // A stale copy's level must not come back with the colours.
  record.upgrade = -1;
  ASSERT_TRUE(CarDeal::Paint(hatch, record, CarDeal::lacqueringPrice).done);
  EXPECT_EQ(Progress::Cash(), 200);
  EXPECT_EQ(Progress::GetCarUpgrade("Hatch"), 1);
  // Too little cash for another repaint: nothing changes.
  record.colors[0] = {1, 1, 1, 255};
  EXPECT_EQ(CarDeal::Paint(hatch, record, CarDeal::lacqueringPrice).reason, CarDeal::notEnoughCash);
  EXPECT_EQ(Progress::GetCarSave("Hatch").colors[0], (Color{10, 20, 30, 255}));
  // Sold and bought back: the old paint is there; and it is read back from the stored text.
  ASSERT_TRUE(CarDeal::Sell(hatch, stock).done);
  // memory forgotten, the store kept: what the next start reads back is under test
  Progress::Reset();
  Progress::LoadCars();
  EXPECT_EQ(Progress::GetCarUpgrade("Hatch"), -1);
  EXPECT_EQ(Progress::GetCarSave("Hatch").colors, (std::vector<Color>{{10, 20, 30, 255}, {200, 100, 0, 255}}));
  // Painting a car not owned is free.
  record.colors = {{5, 5, 5, 255}};
  ASSERT_TRUE(CarDeal::Paint(hatch, record, CarDeal::PaintPrice(hatch)).done);
  EXPECT_EQ(CarDeal::PaintPrice(hatch), 0);
  EXPECT_EQ(Progress::GetCarSave("Hatch").colors.size(), 1u);
}

}  // namespace
}  // namespace vk::game

/*
 * Drives the window in which cars are bought, sold, painted and test driven. BuildButtons creates
 * two button groups in the same place and wires the clicks; OnCarShown then picks the group by
 * ownership, while OnUpdatePrice and UpdateSellButton set how ready the buttons look. Buying and
 * selling run in the same order: ask CarDeal for a refusal, ask the player, let CarDeal do it,
 * then refresh. A test drive instead writes the choice into the shared Info and leaves for the
 * race. Car() may be null, so each method that uses it checks first.
 */
#include "game/garage/car_showroom.h"

#include <algorithm>

#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/config/scene.h"
#include "game/garage/car_deal.h"
#include "game/garage/garage_screens.h"
#include "game/race/info.h"
#include "game/ui/event_controller.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

engine::Template CarShowroom::BuildTemplate() {
  engine::Template t("Showroom");
  t.Root().AddComponent<engine::RectTransform>().Stretch();
  t.Root().AddComponent<CarShowroom>();
  return t;
}

std::vector<CarInfo> CarShowroom::ListCars(const std::vector<CarInfo>& stock, MapType direction) {
  std::vector<CarInfo> list;
  for (const CarInfo& car : stock) {
    if (car.mapType == direction) list.push_back(car);
  }
  // Prices 300, 100, 300 become 100, 300, 300 with the two equal cars in their old order; a plain
  // sort could swap them.
  std::stable_sort(list.begin(), list.end(), [](const CarInfo& a, const CarInfo& b) {
    return CarDeal::BeginningPrice(a) < CarDeal::BeginningPrice(b);
  });
  return list;
}

void CarShowroom::BuildButtons(engine::Transform& panel, float top) {
  // Two equal buttons share the inner width with one gap between them, placed by their centres.
  // With an inner width of 400 and a gap of 20, each is 190 wide and centred at -105 and 105.
  const float inner = panelWidth - 2.0f * UiStyle::kPadding;
  const float half = (inner - UiStyle::kSpacing) * 0.5f;
  const float leftX = -(half + UiStyle::kSpacing) * 0.5f;
  const float rightX = (half + UiStyle::kSpacing) * 0.5f;
  notOwnedGroup = &UiStyle::Stretched(panel, "BuyGroup");
  ownedGroup = &UiStyle::Stretched(panel, "OwnedGroup");
  buyButton = &PanelButton(notOwnedGroup->transform(), "Buy", "Buy", leftX, top, half,
                           UiButtonKind::Primary, UiIcon::Check);
  testDriveButton = &PanelButton(notOwnedGroup->transform(), "TestDrive", "Test drive", rightX, top, half,
                                 UiButtonKind::Secondary, UiIcon::Play);
  upgradeButton = &PanelButton(ownedGroup->transform(), "Upgrade", "Upgrade", leftX, top, half,
                               UiButtonKind::Primary, UiIcon::ChevronUp);
  sellButton = &PanelButton(ownedGroup->transform(), "Sell", "Sell", rightX, top, half,
                            UiButtonKind::Secondary, UiIcon::Close);
  // Hangs on the panel and not on a group, so it stays when the groups change places; it takes the
  // full width one row lower.
  paintButton = &PanelButton(panel, "Paint", "Paint", 0.0f, top - UiStyle::kButtonHeight - UiStyle::kSpacing, inner,
                             UiButtonKind::Secondary, UiIcon::Settings);
  buyButton->OnClick().AddListener([this] { ConfirmBuyCar(); });
  testDriveButton->OnClick().AddListener([this] { TestDrive(); });
  upgradeButton->OnClick().AddListener([this] { ConfirmUpgradeCar(); });
  sellButton->OnClick().AddListener([this] { ConfirmSellCar(); });
  paintButton->OnClick().AddListener([this] { OpenWorkshop(); });
  // Matches the starting value of isCarAvailable. groupShown stays false, so the first ShowGroup
  // still does its work.
  ownedGroup->SetActive(false);
  isCarAvailable = false;
}

void CarShowroom::ShowGroup(bool owned) {
  // Skips the page update when nothing changes. Without groupShown, a first car that isn't owned
  // would equal the starting false and return here before the page was ever updated.
  if (groupShown && owned == isCarAvailable) return;
  groupShown = true;
  isCarAvailable = owned;
  if (ownedGroup != nullptr) ownedGroup->SetActive(owned);
  if (notOwnedGroup != nullptr) notOwnedGroup->SetActive(!owned);
  EventController::UpdatePage();
}

void CarShowroom::OnCarShown() {
  const CarInfo* car = Car();
  if (car == nullptr) return;
  bool owned = CarDeal::IsAvailable(*car);
  if (priceInfo.caption != nullptr) {
    priceInfo.caption->SetText(!owned ? "PRICE" : CarDeal::IsLastLevel(*car) ? "FULLY UPGRADED" : "NEXT UPGRADE");
  }
  ShowGroup(owned);
  UpdateSellButton();
}

void CarShowroom::OnUpdatePrice(bool enough) {
  UiButtonKind kind = enough ? UiButtonKind::Primary : UiButtonKind::Secondary;
  const CarInfo* car = Car();
  if (buyButton != nullptr) buyButton->SetKind(kind);
  if (upgradeButton != nullptr) {
    // A fully upgraded car has no next level to pay for, so its button stays secondary even when
    // there is money enough.
    upgradeButton->SetKind(car != nullptr && CarDeal::IsLastLevel(*car) ? UiButtonKind::Secondary : kind);
  }
}

// The answer depends on the other cars as well as the shown one, so this has to run again after
// any change in what is owned.
void CarShowroom::UpdateSellButton() {
  const CarInfo* car = Car();
  if (sellButton == nullptr || car == nullptr) return;
  bool canSell = CarDeal::CanSell(*car, cars);
  sellButton->SetKind(canSell ? UiButtonKind::Danger : UiButtonKind::Secondary);
  if (sellButton->Label() != nullptr) {
    sellButton->Label()->SetText(canSell ? "Sell " + CarDeal::PriceText(CarDeal::SellingPrice(*car)) : "Sell");
  }
}

void CarShowroom::ConfirmBuyCar() {
  const CarInfo* shown = Car();
  if (shown == nullptr) return;
  // A copy, since the answer comes later and the shown car may have changed by then; the callback
  // keeps this one.
  CarInfo car = *shown;
  if (CarDeal::Refusal(CarDeal::Action::Buy, car) != nullptr) {
    // Buy is called here for its reason text, which relies on it refusing again and changing
    // nothing.
    ShowRefusal(CarDeal::Buy(car).reason);
    return;
  }
  AskConfirmation("Buy", "Do you want to buy this car for " + PlainAmount(priceInfo.Price), [this, car] {
    CarDeal::Outcome done = CarDeal::Buy(car);
    // The deal can still be refused after the player agrees, so the outcome is checked again. The
    // refresh follows in both cases.
    if (!done.done) ShowRefusal(done.reason);
    AfterTransaction();
  });
}

void CarShowroom::ConfirmSellCar() {
  const CarInfo* shown = Car();
  if (shown == nullptr) return;
  CarInfo car = *shown;
  if (CarDeal::Refusal(CarDeal::Action::Sell, car, cars) != nullptr) {
    ShowRefusal(CarDeal::Sell(car, cars).reason);
    return;
  }
  // Uses the selling price, because the price on the panel is for buying or for the next upgrade.
  // The callback keeps its own copy of the car but reads the list of cars as it is when the player
  // answers.
  AskConfirmation("Sell", "Do you want to sell this car for " + PlainAmount(CarDeal::SellingPrice(car)), [this, car] {
    CarDeal::Outcome done = CarDeal::Sell(car, cars);
    if (!done.done) ShowRefusal(done.reason);
    AfterTransaction();
  });
}

void CarShowroom::TestDrive() {
  const CarInfo* car = Car();
  if (car == nullptr) return;
  // Owned or not: a test drive buys nothing and changes no progress.
  CarDeal::TestDrive(*car);
  // All of Info is set before leaving, so the race finds it complete. Map and section go back to
  // 0, or an earlier choice would carry over.
  Info::carInfo = *car;
  Info::mapType = car->mapType;
  Info::map = 0;
  Info::mapSection = 0;
  Info::freeRide = true;
  // Copied before the call, so the function stays alive even if running it takes the screens down.
  // With no screens or no handler set, the game scene is loaded directly.
  std::function<void()> go = screens_ != nullptr ? screens_->onTestDrive : nullptr;
  if (go) {
    go();
  } else {
    Scene::Load(SceneName::Game);
  }
}

}  // namespace vk::game

#pragma once
// The showroom: every car of a direction, cheapest first. A car not owned offers buy and test drive, an
// owned one upgrade and sell; paint is always there (painting a car not owned is free and kept for when
// it is bought). Buy and upgrade look ready only when affordable, sell only while more than one car of
// the direction is owned; pressed anyway they tell the player why not, and nothing changes.

#include <string>
#include <string_view>

#include "engine/scene/template.h"
#include "game/garage/cars_viewer.h"

namespace vk::game {

class CarShowroom : public engine::Behaviour<CarShowroom, CarsViewer> {
 public:
  CarShowroom() = default;
  CarShowroom(const CarShowroom& other) : Behaviour(other) {}

  static engine::Template BuildTemplate();

  std::string_view TypeName() const override { return "Garage.Showroom"; }

  // Every car of `direction` in the stock, by beginning price (equal prices keep stock order).
  static std::vector<CarInfo> ListCars(const std::vector<CarInfo>& stock, MapType direction);

  void ConfirmBuyCar();
  void ConfirmSellCar();
  void TestDrive();

  // Which group shows: true [upgrade, sell], false [buy, test drive].
  bool IsCarAvailableGroup() const { return isCarAvailable; }
  StyledButton* BuyButton() const { return buyButton; }
  StyledButton* SellButton() const { return sellButton; }
  StyledButton* TestDriveButton() const { return testDriveButton; }
  void UpdateSellButton();

 protected:
  std::string Title() const override { return "SHOWROOM"; }
  void BuildButtons(engine::Transform& panel, float top) override;
  void OnCarShown() override;
  void OnUpdatePrice(bool enough) override;

 private:
  void ShowGroup(bool owned);

  engine::GameObject* ownedGroup = nullptr;
  engine::GameObject* notOwnedGroup = nullptr;
  StyledButton* buyButton = nullptr;
  StyledButton* testDriveButton = nullptr;
  StyledButton* sellButton = nullptr;
  bool isCarAvailable = false;
  bool groupShown = false;
};

}  // namespace vk::game

#pragma once
// The garage before a race: the owned cars of a direction, best first (pts of their current level), with
// upgrade, paint and the choice of the car for the race.

#include <string>
#include <string_view>

#include "engine/scene/template.h"
#include "game/garage/cars_viewer.h"

namespace vk::game {

class Garage : public engine::Behaviour<Garage, CarsViewer> {
 public:
  Garage() = default;
  Garage(const Garage& other) : Behaviour(other) {}

  static engine::Template BuildTemplate();

  std::string_view TypeName() const override { return "Garage.Garage"; }

  // The owned cars of `direction`, by pts of their current level, highest first (ties keep stock order).
  static std::vector<CarInfo> ListCars(const std::vector<CarInfo>& stock, MapType direction);

  // The shown car becomes Info::carInfo and the race goes on.
  void SelectCar();
  StyledButton* ChooseButton() const { return chooseButton; }

 protected:
  std::string Title() const override { return "GARAGE"; }
  void BuildButtons(engine::Transform& panel, float top) override;
  void OnUpdatePrice(bool enough) override;
  void OnCarShown() override;

 private:
  StyledButton* chooseButton = nullptr;
};

}  // namespace vk::game

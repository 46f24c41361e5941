#pragma once
// The workshop: one swatch per paintable material of the shown car. A swatch opens the colour palette;
// the picked colour shows on the turntable car at once. Paying stores the colours: a repaint of an owned
// car costs the lacquering price (asked again for every pick, even of the same colour), painting a car
// not owned is free. Leaving without paying paints the car back from the stored colours.

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/render/color.h"
#include "engine/scene/template.h"
#include "game/car/car_info.h"
#include "game/progression/progress.h"
#include "game/ui/window.h"

namespace vk::engine {
class GameObject;
class RawImage;
class Text;
}  // namespace vk::engine

namespace vk::game {

class ColorCell;
class GarageScreens;
class StyledButton;

class Workshop : public engine::Behaviour<Workshop, Window> {
 public:
  static constexpr size_t holderCount = 4;  // paint slots a car may have

  // One paint slot: its swatch, or the message that the car has no such slot.
  struct ColorHolder {
    engine::GameObject* row = nullptr;
    ColorCell* picker = nullptr;
    engine::Text* message = nullptr;
  };

  Workshop() = default;
  Workshop(const Workshop& other) : Behaviour(other) {}

  static engine::Template BuildTemplate();
  std::string_view TypeName() const override { return "Garage.Workshop"; }

  void SetScreens(GarageScreens& screens) { screens_ = &screens; }
  // Loads the car's stored record and completes its colours from the materials (saved at once when
  // anything was completed); the price starts at 0.
  void SetCar(const CarInfo& car);
  // Opens the palette for slot `slot`.
  void OpenColorPalette(uint8_t slot);
  // The colour of slot `slot` becomes `color` on the working copy and on the turntable car.
  void PaintCar(uint8_t slot, Progress::Car::Color color);
  void ConfirmPay();

  int32_t Price() const { return price; }
  const Progress::Car& CarSave() const { return carSave; }
  const ColorHolder& Holder(size_t i) const { return holders[i]; }
  StyledButton* PayButton() const { return payButton; }

 protected:
  void OnCreate() override;
  void OnOpen() override;
  void OnResume() override;
  void OnClose() override;

 private:
  void UpdateUI(int32_t newPrice);
  void ShowColors();
  void Save(int32_t paid);
  void AttachStage();

  GarageScreens* screens_ = nullptr;
  CarInfo car;
  Progress::Car carSave;
  int32_t price = -1;
  std::array<ColorHolder, holderCount> holders = {};
  engine::Text* nameText = nullptr;
  engine::Text* priceText = nullptr;
  engine::Text* cashText = nullptr;
  StyledButton* payButton = nullptr;
  engine::RawImage* view = nullptr;
};

}  // namespace vk::game

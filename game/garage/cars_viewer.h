#pragma once
// The base of the showroom and the garage: a list of cars of one direction with a picker ("2/5"), the
// selected car on the turntable, its name, tier and weakness, pts and stat bars, and its price beside
// the player's cash. Concrete windows add their buttons and react to a new car and to affordability.
//
// Layout on the 1920 x 1080 canvas: the turntable picture fills the window; the car panel stands on
// the right; the title and the back button sit top left, the picker under the car.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/color.h"
#include "game/car/car_info.h"
#include "game/ui/ui_style.h"
#include "game/ui/window.h"

namespace vk::engine {
class GameObject;
class Image;
class RawImage;
class RectTransform;
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class GarageScreens;
class StyledButton;

class CarsViewer : public Window {
 public:
  static constexpr float barLength = 512.0f;  // a stat of 1 fills it
  static constexpr float panelWidth = 640.0f;
  static constexpr float panelHeight = 960.0f;

  // The price and cash texts. Price -1 until a car is shown.
  struct PriceInfo {
    engine::Text* cashText = nullptr;
    engine::Text* priceText = nullptr;
    engine::Text* caption = nullptr;
    int32_t Price = -1;
  };

  // Green-grey when affordable, red-grey when not.
  static engine::Color PriceColor(bool enough);

  void SetScreens(GarageScreens& screens) { screens_ = &screens; }
  // The list to show, and the car to show first when it is in the list (else the first).
  void SetCars(std::vector<CarInfo> list, std::string_view selectedId);
  const std::vector<CarInfo>& Cars() const { return cars; }
  const CarInfo* Car() const;
  int CarIndex() const { return carId; }
  // Shows entry `index` of the list (clamped); next and previous wrap around.
  void ShowCar(int index);
  void ShowNext() { ShowCar(cars.empty() ? 0 : (carId + 1) % static_cast<int>(cars.size())); }
  void ShowPrevious() { ShowCar(cars.empty() ? 0 : (carId + static_cast<int>(cars.size()) - 1) % static_cast<int>(cars.size())); }

  // Refreshes price and stats of the shown car from the store.
  void Refresh();
  void UpdateCash();
  void SetPrice(int32_t price);
  const PriceInfo& GetPriceInfo() const { return priceInfo; }

  // Buttons shared by both windows.
  void ConfirmUpgradeCar();
  void OpenWorkshop();

  engine::Text* NameText() const { return nameText; }
  engine::Text* WeaknessText() const { return weaknessText; }
  engine::Text* PtsText() const { return ptsText; }
  engine::Text* CounterText() const { return counterText; }
  engine::RectTransform* Bar(int i) const { return bars[static_cast<size_t>(i)]; }
  StyledButton* PaintButton() const { return paintButton; }
  StyledButton* UpgradeButton() const { return upgradeButton; }

 protected:
  CarsViewer() = default;
  CarsViewer(const CarsViewer& other) : Window(other) {}

  void OnCreate() override;
  void OnOpen() override;
  void OnResume() override;
  void OnClose() override;

  // The window's title ("SHOWROOM") and its buttons under the price.
  virtual std::string Title() const = 0;
  virtual void BuildButtons(engine::Transform& panel, float top) = 0;
  // The shown car changed, or its ownership or level.
  virtual void OnCarShown() {}
  virtual void OnUpdatePrice(bool enough) = 0;

  // Cash, price, stats and buttons again after a transaction changed the store.
  void AfterTransaction();
  // A transaction's refusal, shown to the player (the trace has it already).
  void ShowRefusal(const std::string& reason) const;
  void AskConfirmation(const std::string& title, const std::string& description, std::function<void()> onConfirm);
  // The confirm dialog's amounts: the whole number without grouping.
  static std::string PlainAmount(int32_t price) { return std::to_string(price) + "$"; }
  // A button of the panel whose top edge is at `top`.
  StyledButton& PanelButton(engine::Transform& panel, const std::string& name, const std::string& label, float x,
                            float top, float width, UiButtonKind kind, UiIcon icon);
  void AttachStage();

  GarageScreens* screens_ = nullptr;
  std::vector<CarInfo> cars;
  int carId = 0;
  PriceInfo priceInfo;
  engine::Text* nameText = nullptr;
  engine::Text* weaknessText = nullptr;
  engine::Text* ptsText = nullptr;
  engine::Text* counterText = nullptr;
  engine::Text* subtitleText = nullptr;
  std::array<engine::RectTransform*, 3> bars = {};
  StyledButton* paintButton = nullptr;
  StyledButton* upgradeButton = nullptr;
  engine::RawImage* view = nullptr;
};

}  // namespace vk::game

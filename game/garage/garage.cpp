/*
 * Runs the window where the player picks an owned car for the race. ListCars supplies the cars,
 * BuildButtons wires the three actions, and OnCarShown and OnUpdatePrice fit the caption and the
 * upgrade button to the car that Car() returns. SelectCar ends the flow: CarDeal must accept the
 * choice before the car goes into Info::carInfo and the race is started.
 */
#include "game/garage/garage.h"

#include <algorithm>

#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/config/scene.h"
#include "game/garage/car_deal.h"
#include "game/garage/garage_screens.h"
#include "game/race/info.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

engine::Template Garage::BuildTemplate() {
  engine::Template t("Garage");
  t.Root().AddComponent<engine::RectTransform>().Stretch();
  t.Root().AddComponent<Garage>();
  return t;
}

std::vector<CarInfo> Garage::ListCars(const std::vector<CarInfo>& stock, MapType direction) {
  std::vector<CarInfo> list;
  for (const CarInfo& car : stock) {
    if (car.mapType == direction && CarDeal::IsAvailable(car)) list.push_back(car);
  }
  // The stable sort keeps ties in stock order: pts of 300, 450 and 300 become 450, then the two
  // 300s as they stood.
  std::stable_sort(list.begin(), list.end(), [](const CarInfo& a, const CarInfo& b) {
    return CarDeal::CurrentUIStats(a).pts > CarDeal::CurrentUIStats(b).pts;
  });
  return list;
}

void Garage::BuildButtons(engine::Transform& panel, float top) {
  const float inner = panelWidth - 2.0f * UiStyle::kPadding;
  // Two halves and one gap fill the inner width. With an inner width of 300 and spacing of 20,
  // each half is 140 and the offset 80, so the pair sits at -80 and 80.
  const float half = (inner - UiStyle::kSpacing) * 0.5f;
  const float offset = (half + UiStyle::kSpacing) * 0.5f;
  upgradeButton = &PanelButton(panel, "Upgrade", "Upgrade", -offset, top, half,
                               UiButtonKind::Secondary, UiIcon::ChevronUp);
  paintButton = &PanelButton(panel, "Paint", "Paint", offset, top, half, UiButtonKind::Secondary,
                             UiIcon::Settings);
  chooseButton = &PanelButton(panel, "Choose", "Race with this car", 0.0f,
                              top - UiStyle::kButtonHeight - UiStyle::kSpacing, inner,
                              UiButtonKind::Primary, UiIcon::Play);
  upgradeButton->OnClick().AddListener([this] { ConfirmUpgradeCar(); });
  paintButton->OnClick().AddListener([this] { OpenWorkshop(); });
  chooseButton->OnClick().AddListener([this] { SelectCar(); });
}

void Garage::OnCarShown() {
  const CarInfo* car = Car();
  if (car != nullptr && priceInfo.caption != nullptr) {
    priceInfo.caption->SetText(CarDeal::IsLastLevel(*car) ? "FULLY UPGRADED" : "NEXT UPGRADE");
  }
}

void Garage::OnUpdatePrice(bool enough) {
  const CarInfo* car = Car();
  // Enough money alone does not highlight the button; a car at its last level keeps it Secondary.
  bool ready = enough && car != nullptr && !CarDeal::IsLastLevel(*car);
  if (upgradeButton != nullptr) upgradeButton->SetKind(ready ? UiButtonKind::Primary : UiButtonKind::Secondary);
}

void Garage::SelectCar() {
  const CarInfo* car = Car();
  if (car == nullptr) return;
  CarDeal::Outcome chosen = CarDeal::Choose(*car);
  if (!chosen.done) {
    ShowRefusal(chosen.reason);
    return;
  }
  // Set before the callback runs, since onChosen expects to find the chosen car here.
  Info::carInfo = *car;
  // A copy is called, so the callable stays alive even if the callback replaces onChosen or takes
  // the screens down.
  std::function<void()> go = screens_ != nullptr ? screens_->onChosen : nullptr;
  if (go) {
    go();
  } else {
    Scene::Load(SceneName::Game);
  }
}

}  // namespace vk::game

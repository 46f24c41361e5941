#pragma once
// The car windows of the main menu, opened on the menu's window stack:
//   the showroom  every car of a direction, cheapest first: buy, sell, upgrade, test drive, paint;
//   the garage    the owned cars of a direction, best first: upgrade, paint, choose the car for a race;
//   the workshop  repaint the shown car swatch by swatch from a colour palette, with a live preview.
// All three show the car on the lit turntable (CarStage) behind their panels. Money, levels and colours
// go only through Progress (CarDeal); every completed or refused transaction is traced.
//
// The menu calls, from its map selection (Info holds the map and section):
//   GarageScreens::OpenGarage(windows, Info::mapType, [] { /* Info::carInfo is the chosen car */ });
// and from the free-ride path, or on its way back from a test drive with that car shown again:
//   GarageScreens::OpenShowroom(windows, direction, {}, Info::carInfo.id);
// A test drive puts map 0, section A, free ride and the shown car into Info, then calls onTestDrive,
// or loads the race scene itself when none is given.
//
// The windows, their templates, the turntable and a small popup stack for the palette live on a
// GarageScreens component added to the object of the stack's controller, so they go with its scene.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/template.h"
#include "engine/scene/weak_handle.h"
#include "game/car/car_info.h"

namespace vk::game {

class CarShowroom;
class CarStage;
class Garage;
class WindowsController;
class Workshop;

class GarageScreens : public engine::Component {
 public:
  // Opens the showroom of `direction` (Info::mapType becomes it). `selectedCarId`, when listed, is shown
  // first instead of the cheapest car.
  static CarShowroom& OpenShowroom(WindowsController& windows, MapType direction,
                                   std::function<void()> onTestDrive = {}, std::string_view selectedCarId = {});
  // Opens the garage of `direction` (Info::mapType becomes it), showing Info::carInfo first when it is
  // one of the owned cars listed. `onChosen` runs once Info::carInfo holds the chosen car.
  static Garage& OpenGarage(WindowsController& windows, MapType direction, std::function<void()> onChosen);

  // The screens of this stack, made on first use.
  static GarageScreens& For(WindowsController& windows);

  WindowsController& Windows() const { return *windows_; }
  // The palette's stack: popups over the workshop that keep it in view.
  WindowsController& Popups() const { return *popups_; }
  // The turntable, built when a car window opens and taken down when the last one closes.
  CarStage& Stage();
  CarStage* StageIfUp() const { return stage_.Get(); }
  void TakeDownStage();

  Workshop& OpenWorkshop(const CarInfo& car);
  // Where the car windows' paint buttons go: the main menu's ShowWorkshop while the menu is up (it owns
  // the stack); without it, OpenWorkshop on the stack of the window pressed.
  static inline std::function<void(const CarInfo&)> showWorkshop;
  void ShowToast(const std::string& text) const;

  const engine::Template& ConfirmTemplate() const { return *confirm_; }
  const engine::Template& PaletteTemplate() const { return *palette_; }

  std::function<void()> onTestDrive;
  std::function<void()> onChosen;

  GarageScreens();
  ~GarageScreens() override;

 protected:
  void OnDestroy() override;

 private:
  // A car window closed: the stage goes when none is left open.
  void WindowClosed();
  friend class CarsViewer;
  friend class Workshop;

  WindowsController* windows_ = nullptr;
  std::unique_ptr<WindowsController> popups_;
  std::unique_ptr<engine::Template> showroom_;
  std::unique_ptr<engine::Template> garage_;
  std::unique_ptr<engine::Template> workshop_;
  std::unique_ptr<engine::Template> palette_;
  std::unique_ptr<engine::Template> confirm_;
  engine::WeakHandle<CarStage> stage_;
  std::unique_ptr<std::function<void()>> savedCancel_;  // the stack's return action while a popup is open
};

}  // namespace vk::game

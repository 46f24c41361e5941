/*
 * Opens the showroom, garage and workshop on a window stack and looks after what they share:
 * templates, callbacks, a popup stack and the turntable. The static openers go through For, which
 * finds or makes the one GarageScreens belonging to the given stack. They store the callback and
 * the direction, hand the window its screens and cars, and open it last. Popups borrow the return
 * action while they are open, and the turntable lasts until no car window is left on the stack.
 */
#include "game/garage/garage_screens.h"

#include "engine/scene/game_object.h"
#include "game/car/car_data_folder.h"
#include "game/garage/car_showroom.h"
#include "game/garage/car_stage.h"
#include "game/garage/color_palette.h"
#include "game/garage/garage.h"
#include "game/garage/workshop.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/stock.h"
#include "game/ui/confirm_dialog.h"
#include "game/ui/event_controller.h"
#include "game/ui/toast.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

namespace {

// The cars on sale: the scene's stock when there is one, else the shipped records.
std::vector<CarInfo> StockCars() {
  // A stock that exists is used even when its list is empty; the records are loaded only when
  // there is no stock at all.
  if (Library::stock != nullptr) return Library::stock->cars;
  return CarInfo::LoadAll(CarDataFolder::CarsFolder());
}

bool IsCarWindow(const Window& w) {
  return dynamic_cast<const CarsViewer*>(&w) != nullptr || dynamic_cast<const Workshop*>(&w) != nullptr;
}

}  // namespace

GarageScreens::GarageScreens() = default;
GarageScreens::~GarageScreens() = default;

GarageScreens& GarageScreens::For(WindowsController& windows) {
  engine::Component* controller = windows.Controller();
  engine::GameObject& host = controller->gameObject();
  // One object may carry several of these components, one for each stack, so the stack pointer
  // decides which one matches.
  for (GarageScreens* s : host.GetComponents<GarageScreens>()) {
    if (s->windows_ == &windows) return *s;
  }
  GarageScreens& screens = host.AddComponent<GarageScreens>();
  screens.windows_ = &windows;
  // The popup stack shares the main stack's controller, container and blocker but keeps its own
  // list of windows.
  screens.popups_ = std::make_unique<WindowsController>(controller, windows.Container(), windows.Blocker(), false);
  screens.popups_->SetName(windows.Name() + ".Garage");
  // The palette takes the keys while it is open and the return action closes it; when the last popup
  // closes, the stack's own return action is put back.
  WindowsController* main = &windows;
  GarageScreens* self = &screens;
  screens.popups_->GetEvents().onOpen = [self](Window& w) {
    // Only the first popup saves the action. If a second one saved too, it would store the popups'
    // own closing action and the main stack's would be lost.
    if (!self->savedCancel_) self->savedCancel_ = std::make_unique<std::function<void()>>(EventController::CancelAction());
    EventController::SwitchPage(&w.gameObject());
    WindowsController* popups = self->popups_.get();
    EventController::OnCancel([popups] { popups->TryCloseLastOne(); });
  };
  screens.popups_->GetEvents().onClose = [main, self](Window&) {
    // While another popup remains, it takes the keys and the borrowed return action stays in
    // place.
    if (Window* top = self->popups_->LastWindow()) {
      EventController::SwitchPage(&top->gameObject());
      return;
    }
    if (Window* top = main->LastWindow()) EventController::SwitchPage(&top->gameObject());
    if (self->savedCancel_) EventController::OnCancel(std::move(*self->savedCancel_));
    // Emptied so that the next popup to open saves the return action afresh.
    self->savedCancel_.reset();
  };
  screens.showroom_ = std::make_unique<engine::Template>(CarShowroom::BuildTemplate());
  screens.garage_ = std::make_unique<engine::Template>(Garage::BuildTemplate());
  screens.workshop_ = std::make_unique<engine::Template>(Workshop::BuildTemplate());
  screens.palette_ = std::make_unique<engine::Template>(ColorPalette::BuildTemplate());
  screens.confirm_ = std::make_unique<engine::Template>(ConfirmDialog::BuildTemplate());
  return screens;
}

CarShowroom& GarageScreens::OpenShowroom(WindowsController& windows, MapType direction,
                                         std::function<void()> onTestDrive, std::string_view selectedCarId) {
  GarageScreens& screens = For(windows);
  screens.onTestDrive = std::move(onTestDrive);
  Info::mapType = direction;
  // The cast to a reference throws std::bad_cast if the stack hands back a window of another type.
  auto& showroom = dynamic_cast<CarShowroom&>(windows.GetOrCreate(*screens.showroom_));
  showroom.SetScreens(screens);
  showroom.SetCars(CarShowroom::ListCars(StockCars(), direction), selectedCarId);
  windows.Open(showroom);
  return showroom;
}

Garage& GarageScreens::OpenGarage(WindowsController& windows, MapType direction, std::function<void()> onChosen) {
  GarageScreens& screens = For(windows);
  screens.onChosen = std::move(onChosen);
  Info::mapType = direction;
  auto& garage = dynamic_cast<Garage&>(windows.GetOrCreate(*screens.garage_));
  garage.SetScreens(screens);
  // The car last held in Info is passed as the one to show first, so returning players see their
  // previous choice if it is listed.
  garage.SetCars(Garage::ListCars(StockCars(), direction), Info::carInfo.id);
  windows.Open(garage);
  return garage;
}

Workshop& GarageScreens::OpenWorkshop(const CarInfo& car) {
  auto& workshop = dynamic_cast<Workshop&>(windows_->GetOrCreate(*workshop_));
  workshop.SetScreens(*this);
  windows_->Open(workshop);
  workshop.SetCar(car);
  return workshop;
}

CarStage& GarageScreens::Stage() {
  // A stage already marked for destruction can still be reached through the handle, so it is
  // passed over and a new one is built.
  if (CarStage* s = stage_.Get(); s != nullptr && !s->IsDestroyPending()) return *s;
  CarStage& stage = CarStage::Build();
  stage_ = stage.HandleAs<CarStage>();
  return stage;
}

void GarageScreens::TakeDownStage() {
  CarStage* stage = stage_.Get();
  // The handle is emptied before the teardown, so from here on StageIfUp gives null and Stage
  // builds anew instead of returning the dying stage.
  stage_ = {};
  if (stage == nullptr) return;
  stage->Clear();
  stage->RestoreLook();
  engine::Destroy(stage->gameObject());
}

// Runs after a car window closes and follows the owners down from the top window. Closing a
// workshop opened over the garage finds the garage and keeps the stage; closing the garage as the
// last car window takes it down.
void GarageScreens::WindowClosed() {
  // The closing window has already left the stack; another car window below keeps the stage.
  for (Window* w = windows_ != nullptr ? windows_->LastWindow() : nullptr; w != nullptr; w = w->Owner()) {
    if (IsCarWindow(*w)) return;
  }
  TakeDownStage();
}

void GarageScreens::ShowToast(const std::string& text) const { Toast::Show(text); }

void GarageScreens::OnDestroy() {
  // Going with the scene: the next scene sets its own look.
  if (popups_) popups_->Dispose();
}

}  // namespace vk::game

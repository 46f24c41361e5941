/*
 * Puts up the car windows in the menu scene and decides which one opens first. Start builds the UI
 * root and the window stack, then reads the static fromTestDrive_, which outlives the scene, to
 * choose between showroom and garage. The callbacks given to those windows set that flag or fill
 * Info before they load the race scene.
 */
#include "game/garage/garage_menu.h"

#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/image.h"
#include "game/config/scene.h"
#include "game/garage/car_showroom.h"
#include "game/garage/garage.h"
#include "game/garage/garage_screens.h"
#include "game/garage/workshop.h"
#include "game/race/info.h"
#include "game/ui/ui_root.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

GarageMenu::GarageMenu(Request request) : request_(std::move(request)) {}
GarageMenu::~GarageMenu() = default;

// Does nothing when the scene has no "MainMenu" object.
void GarageMenu::AddToMenu(const Request& request) {
  if (engine::GameObject* menu = engine::GameObject::Find("MainMenu")) menu->AddComponent<GarageMenu>(request);
}

void GarageMenu::Start() {
  UiRoot& ui = UiRoot::Build("GarageUI");
  engine::GameObject& backdrop = UiStyle::Stretched(ui.Canvas().transform(), "Backdrop");
  backdrop.transform().SetSiblingIndex(0);
  engine::Image& sky = backdrop.AddComponent<engine::Image>();
  sky.SetSprite(UiSprites::Backdrop());
  sky.SetRaycastTarget(false);
  windows_ = std::make_unique<WindowsController>(this, &ui.Windows(), &ui.Blocker(), true);
  windows_->SetName("MainMenu");
  UiRoot::Navigate(*windows_);
  windows_->GetEvents().onClose = [this](Window&) {
    // The loading check keeps windows that close during a scene change from ending the run.
    if (windows_->IsEmpty() && !Scene::IsLoading) {
      if (engine::Runtime* runtime = engine::Runtime::TryInstance()) runtime->RequestQuit();
    }
  };
  // The flag is read once and cleared, so only the first menu start after a test drive reopens the
  // showroom for it.
  bool back = fromTestDrive_;
  fromTestDrive_ = false;
  if (request_.showroom || back) {
    CarShowroom& showroom = GarageScreens::OpenShowroom(
        *windows_, request_.direction,
        [] {
          fromTestDrive_ = true;
          Scene::Load(SceneName::Game);
        },
        back ? std::string_view(Info::carInfo.id) : std::string_view());
    Pose(showroom);
  } else {
    // The request is captured by copy, so the callback does not depend on this component.
    Garage& garage = GarageScreens::OpenGarage(*windows_, request_.direction, [r = request_] {
      Info::map = r.map;
      Info::mapSection = r.section;
      Info::freeRide = false;
      Scene::Load(SceneName::Game);
    });
    Pose(garage);
  }
}

void GarageMenu::Pose(CarsViewer& window) {
  if (request_.pose.empty()) return;
  window.OpenWorkshop();
  if (request_.pose == "palette") {
    // The workshop just opened is expected on top of the stack; any other window there is left
    // alone.
    if (auto* workshop = dynamic_cast<Workshop*>(windows_->LastWindow())) workshop->OpenColorPalette(0);
  }
}

}  // namespace vk::game

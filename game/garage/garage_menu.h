#pragma once
// The menu scene's stand-in for the main menu in the `garage` command and in tests: a UI root with the
// backdrop and one window stack whose first window is the showroom or the garage. Choosing a car races
// the requested map and section; a test drive is the free ride on the first map, and coming back from
// it opens the showroom again with that car shown. Closing the last window ends the run.

#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "game/car/car_info.h"

namespace vk::game {

class CarsViewer;
class WindowsController;

class GarageMenu : public engine::Component {
 public:
  struct Request {
    bool showroom = false;
    MapType direction = MapType::Downhill;
    int map = 0;
    int section = 0;
    std::string pose;  // "", "workshop" or "palette": opened over the first window
  };

  explicit GarageMenu(Request request);
  ~GarageMenu() override;

  // Adds the stand-in to the menu scene's "MainMenu" object (the menu start of GameApp).
  static void AddToMenu(const Request& request);
  WindowsController& Windows() const { return *windows_; }
  // Forgets a test drive under way (tests start from a fresh run).
  static void ResetStatics() { fromTestDrive_ = false; }

 protected:
  void Start() override;

 private:
  void Pose(CarsViewer& window);

  static inline bool fromTestDrive_ = false;
  Request request_;
  std::unique_ptr<WindowsController> windows_;
};

}  // namespace vk::game

#pragma once
// The live race objects, each set by the object itself and cleared when it goes. Before "Go" controller
// is empty; code that reads it while the race scene assembles checks for that. The sound player is
// SoundController::Instance(): game/audio sits below the race and cannot set a field here.

namespace vk::game {

class Car;
class Controller;
class UI;
class Stock;
class IFinishListener;

class Library {
 public:
  static inline Car* car = nullptr;
  static inline Controller* controller = nullptr;  // set by Controller::Begin at "Go"
  static inline UI* ui = nullptr;
  static inline Stock* stock = nullptr;
  // The controller as the finish trigger sees it; Controller::Begin sets it together with controller.
  static inline IFinishListener* finish = nullptr;

  static void Reset() {
    car = nullptr;
    controller = nullptr;
    ui = nullptr;
    stock = nullptr;
    finish = nullptr;
  }
};

}  // namespace vk::game

#pragma once
// Pointer tracking for a screen that handles presses outside the UI widgets. A press that begins over a
// widget is not the screen's; one that begins on the 3D view stays the screen's even when it passes over
// widgets. MouseController drives the screen's IMouseController from the mouse, once per frame.

#include <cstdint>
#include <memory>

#include "game/ui/pointer.h"

namespace vk::game {

// Implemented by screens; each call carries the pointer.
class IMouseController {
 public:
  virtual ~IMouseController() = default;
  virtual void OnLeftButtonDown(Pointer&) {}
  virtual void OnLeftButton(Pointer&) {}
  virtual void OnLeftButtonUp(Pointer&) {}
  virtual void OnRightButtonDown(Pointer&) {}
  virtual void OnRightButton(Pointer&) {}
  virtual void OnRightButtonUp(Pointer&) {}
  virtual void OnMove(Pointer&) {}
};

class PointersController {
 public:
  PointersController();
  virtual ~PointersController() = default;

  // Screen width / height, and the diagonal in inches (a reported density above 1000 or below 50 dpi
  // counts as 300); both measured again whenever a controller is made.
  static float aspectRatio;
  static float screenSize;
  // The density the platform reports (dots per inch); 0 when unknown. Tests set it.
  static float ScreenDpi();
  static void SetScreenDpi(float dpi) { screenDpi_ = dpi; }

  int32_t hitLayer = 1;

  virtual Pointer& MainPointer() = 0;
  // The per-frame tick.
  virtual void Update() = 0;
  virtual void ActivePointer(engine::Vector2 position) = 0;

 private:
  static inline float screenDpi_ = 0.0f;
};

class MouseController : public PointersController {
 public:
  // `controller` may be null (nothing is reported); it must outlive this object.
  explicit MouseController(IMouseController* controller);

  Pointer& MainPointer() override { return *mousePointer; }
  void Update() override;
  // Makes the pointer the screen's at the next update, as if its press began on the 3D view.
  void ActivePointer(engine::Vector2 position) override;

 private:
  IMouseController* controller;
  std::unique_ptr<MousePointer> mousePointer;
  bool activePointer = false;
};

}  // namespace vk::game

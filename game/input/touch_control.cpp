/*
 * Turns the frame's touches into pedal flags and a steering value. Refresh clears those fields,
 * matches each touch to a lasting Finger, hands it to the scheme's Tap, and then calls OnEndUpdate
 * for whatever depends on all fingers together. The schemes write straight into the control's
 * fields, so the getters show the result of the last Refresh. A pad shares its Finger with the
 * control's list, which is how it follows the touch and learns that it has lifted.
 */
#include "game/input/touch_control.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/core/quaternion.h"
#include "engine/core/screen.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"

namespace vk::game {

namespace {

// At least 1, so the divisions below stay finite when the screen reports no size.
float Width() { return static_cast<float>(std::max(1, engine::Screen::Width())); }
float Height() { return static_cast<float>(std::max(1, engine::Screen::Height())); }

}  // namespace

// --- fingers ---------------------------------------------------------------------------------------

float TouchControl::Finger::X() const { return touch.position.x / Width(); }
float TouchControl::Finger::Y() const { return touch.position.y / Height(); }
// The start stays as the finger was put down while Refresh replaces the touch, so pads can measure
// a drag as the difference of the two.
float TouchControl::Finger::StartX() const { return start.x / Width(); }
float TouchControl::Finger::StartY() const { return start.y / Height(); }

// --- the scheme base -------------------------------------------------------------------------------

void TouchControl::TouchScreen::Model::Disable() {
  if (!shown) return;
  shown = false;
  if (object != nullptr) object->SetActive(false);
}

// Places the element only on the change from hidden to shown, so it stays at the pad's start
// during a drag. Disable must come between two pads for the second one to be placed anew.
void TouchControl::TouchScreen::Model::Enable(const Pad& pad) {
  if (shown) return;
  shown = true;
  if (object == nullptr) return;
  if (layout != nullptr && layout->place) layout->place(*object, pad.StartPosition());
  object->SetActive(true);
}

void TouchControl::TouchScreen::PressBrake() { control.brake = true; }
void TouchControl::TouchScreen::PressGas() { control.gas = true; }
void TouchControl::TouchScreen::PressHandBrake() { control.handBrake = true; }
void TouchControl::TouchScreen::RotateWheel(float value) { control.wheelRotation = value; }

void TouchControl::TouchScreen::AutoGas() {
  if (!control.brake) PressGas();
}

// --- the control -----------------------------------------------------------------------------------

TouchControl::TouchControl(Preference::Control scheme, const LayoutFactory& layouts, std::function<void()> pause)
    : togglePause(std::move(pause)) {
  // Fills the member, not a local: the schemes' constructors read it, and their models keep a
  // pointer to it for placing elements later. Simple and Accelerometer have no layout and never
  // call the factory.
  auto make = [&](Preference::Control s) {
    if (layouts) layout = layouts(s);
  };
  switch (scheme) {
    case Preference::Control::Recommend:
      make(scheme);
      touchScreen = std::make_unique<Recommend>(*this, TouchScreen::Model(layout.child ? layout.child("Pad") : nullptr, &layout));
      break;
    case Preference::Control::Simple: touchScreen = std::make_unique<Simple>(*this); break;
    case Preference::Control::Arrows:
      make(scheme);
      touchScreen = std::make_unique<Arrows>(*this, layout);
      break;
    case Preference::Control::Wheel:
      make(scheme);
      touchScreen = std::make_unique<Wheel>(*this, layout);
      break;
    case Preference::Control::Accelerometer: touchScreen = std::make_unique<Accelerometer>(*this); break;
    default: throw std::invalid_argument("not a touch scheme: " + std::to_string(static_cast<int>(scheme)));
  }
}

TouchControl::~TouchControl() {
  if (onDestroy) onDestroy();
}

void TouchControl::Refresh() {
  gas = brake = handBrake = false;
  wheelRotation = 0.0f;
  // Fingers that lifted in the previous frame go now.
  for (const std::shared_ptr<Finger>& f : fingersToRemove) {
    // A pad may still hold this finger; clearing the flag is what makes its Exists() false and
    // frees it for the next finger.
    f->exist = false;
    fingers.erase(std::remove(fingers.begin(), fingers.end(), f), fingers.end());
  }
  fingersToRemove.clear();
  bool paused = false;
  int count = engine::Input::TouchCount();
  for (int i = 0; i < count; ++i) {
    engine::Touch touch = engine::Input::GetTouch(i);
    std::shared_ptr<Finger> finger;
    // Touches and fingers are matched by index, so both lists must keep the same order.
    if (touch.phase != engine::TouchPhase::Began && static_cast<size_t>(i) < fingers.size()) {
      finger = fingers[static_cast<size_t>(i)];
      finger->touch = touch;
    } else {
      finger = std::make_shared<Finger>(touch);
      // Inserted at the touch's own index: with fingers A and B, a new touch at 1 gives A, new, B,
      // and touch 2 then still finds B. The minimum keeps the position within the list.
      fingers.insert(fingers.begin() + std::min<std::ptrdiff_t>(i, static_cast<std::ptrdiff_t>(fingers.size())), finger);
      if (finger->X() < 0.15f && finger->Y() > 0.75f) {
        if (togglePause) togglePause();
        // Touches before this one have already been applied; this one and those after it reach no
        // scheme in this frame.
        paused = true;
        break;
      }
    }
    // Only noted here, so the finger is still tapped below and leaves the list at the start of the
    // next Refresh.
    if (touch.phase == engine::TouchPhase::Ended || touch.phase == engine::TouchPhase::Canceled) {
      fingersToRemove.push_back(finger);
    }
    touchScreen->Tap(finger);
  }
  if (!paused) touchScreen->OnEndUpdate();
  // Pedals from either source count. For steering the touch wins unless it is exactly 0: a touch
  // at -1 with the companion at 0.5 gives -1.
  if (companion) {
    companion->Refresh();
    gas = gas || companion->Gas();
    brake = brake || companion->Brake();
    handBrake = handBrake || companion->HandBrake();
    if (wheelRotation == 0.0f) wheelRotation = companion->WheelRotation();
  }
}

// --- Recommend -------------------------------------------------------------------------------------

void TouchControl::Recommend::Tap(const std::shared_ptr<Finger>& finger) {
  float x = finger->X();
  if (x < turnLeft) {
    RotateWheel(-1.0f);
  } else if (x < turnRight) {
    // The left zone was tested first, so this covers 0.15 up to 0.5.
    RotateWheel(1.0f);
  } else if (!pad.Exists() && finger->StartOnRightHalf()) {
    pad.SetFinger(finger);
  }
}

void TouchControl::Recommend::OnEndUpdate() {
  if (!pad.Exists()) {
    model.Disable();
    return;
  }
  if (pad.Down() > Pad::deadzone) {
    PressBrake();
  } else if (pad.Up() > Pad::deadzone) {
    PressHandBrake();
  } else {
    PressGas();
  }
  model.Enable(pad);
}

// --- Simple ----------------------------------------------------------------------------------------

void TouchControl::Simple::Tap(const std::shared_ptr<Finger>& finger) {
  if (finger->Y() < 0.3f) {
    PressHandBrake();
  } else {
    RotateWheel(finger->X() < 0.5f ? -1.0f : 1.0f);
  }
}

// --- Arrows ----------------------------------------------------------------------------------------

TouchControl::Arrows::Arrows(TouchControl& control, const Layout& layout) : TouchScreen(control) {
  // The borders are screen pixels read once here, and Tap compares them with pixel positions, not
  // with the fractions of X and Y.
  if (!layout.screenRect) return;
  borders.turnLeft = layout.screenRect("Arrows/Left").xMax();
  borders.turnRight = layout.screenRect("Arrows/Right").xMax();
  borders.gas = layout.screenRect("Gas").x;
  borders.brake = layout.screenRect("Brake").x;
  borders.handbrake = layout.screenRect("HandBrake").y;
}

void TouchControl::Arrows::Tap(const std::shared_ptr<Finger>& finger) {
  engine::Vector2 p = finger->Position();
  if (p.x < borders.turnLeft) {
    RotateWheel(-1.0f);
  } else if (p.x < borders.turnRight) {
    RotateWheel(1.0f);
  } else if (p.x > borders.gas) {
    if (p.y < borders.handbrake) {
      PressGas();
    } else {
      PressHandBrake();
    }
  } else if (p.x > borders.brake) {
    PressBrake();
  }
}

// --- Wheel -----------------------------------------------------------------------------------------

TouchControl::Wheel::Wheel(TouchControl& control, const Layout& layout)
    : TouchScreen(control), wheelModel(layout.child ? layout.child("Wheel") : nullptr, &layout) {
  if (!layout.screenRect) return;
  gas = layout.screenRect("Gas").x;
  brake = layout.screenRect("Brake").x;
  handbrake = layout.screenRect("HandBrake").y;
}

void TouchControl::Wheel::Tap(const std::shared_ptr<Finger>& finger) {
  engine::Vector2 p = finger->Position();
  if (p.x > gas) {
    if (p.y < handbrake) {
      PressGas();
    } else {
      PressHandBrake();
    }
  } else if (p.x > brake) {
    PressBrake();
  } else if (!pad.Exists()) {
    pad.SetFinger(finger);
  }
}

void TouchControl::Wheel::OnEndUpdate() {
  if (pad.Exists()) {
    // On a screen 1920 pixels wide, a drag of 80 pixels to the right is 0.0417 of the width and
    // gives 0.5; from 160 pixels on it stays at 1.
    RotateWheel(std::clamp(pad.Horizontal() * 12.0f, -1.0f, 1.0f));
  } else {
    // Written directly, because RotateWheel would show the wheel again.
    control.wheelRotation = 0.0f;
    wheelModel.Disable();
  }
}

// Also turns the drawn wheel: a value of 0.5 gives -67.5 degrees. The angle is set before Enable,
// so the wheel appears already turned.
void TouchControl::Wheel::RotateWheel(float value) {
  control.wheelRotation = value;
  wheelModel.angle = value * -135.0f;
  if (engine::GameObject* object = wheelModel.Object()) {
    object->transform().SetLocalEulerAngles({0.0f, 0.0f, wheelModel.angle});
  }
  wheelModel.Enable(pad);
}

// --- Accelerometer ---------------------------------------------------------------------------------

void TouchControl::Accelerometer::Tap(const std::shared_ptr<Finger>& finger) {
  if (finger->X() < 0.5f) {
    PressHandBrake();
  } else {
    PressGas();
  }
}

void TouchControl::Accelerometer::OnEndUpdate() {
  float a = engine::Input::Acceleration().x;
  // A tilt of 0.1 steers 0.4. Within the threshold the value stays at the 0 set by Refresh, which
  // leaves the steering to a companion.
  if (std::fabs(a) > 0.06f) RotateWheel(std::clamp(a * 4.0f, -1.0f, 1.0f));
}

}  // namespace vk::game

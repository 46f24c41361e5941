#pragma once
// Driving with fingers: the touches of each frame go, finger by finger, to one of five schemes that turn
// them into the pedals and the steering.
//   Recommend      left 15 % steers left, 15-50 % steers right; a finger put down on the right half is a
//                  pedal pad: still the gas, dragged down past a tenth of the height the brake, up the
//                  handbrake; a marker shows where the pad started
//   Simple         left or right half steers, the bottom 30 % is the handbrake, the gas is always on
//   Arrows         buttons: left and right arrows, gas with the handbrake above it, brake beside it
//   Wheel          a finger left of the pedal buttons grabs a wheel; a twelfth of the width is full lock
//   Accelerometer  tilt to steer (beyond 0.06 g; a quarter of g is full lock); left half handbrake,
//                  right half gas
// A new touch in the top-left corner (x < 15 %, y > 75 %) toggles the pause and ends the frame's work.
// Fingers that lift stay one more frame (a pad keeps its finger for the frame it lifts in).
// Positions are screen pixels from the bottom-left corner; X and Y are divided by the width and height.
//
// On a computer without a touch screen the mouse is one finger, and the keyboard and gamepad keep
// driving alongside (so a player who never chose a scheme still drives). Each frame writes
//   {"event":"input","scheme":NAME,"gas":B,"brake":B,"handBrake":B,"wheel":V}

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/input/touch.h"
#include "engine/render/rect.h"
#include "game/input/i_control.h"
#include "game/progression/preference.h"

namespace vk::engine {
class GameObject;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class TouchControl : public IControl {
 public:
  class Finger {
   public:
    Finger() = default;
    explicit Finger(const engine::Touch& touch) : exist(true), start(touch.position), touch(touch) {}

    bool exist = false;
    engine::Vector2 start;
    engine::Touch touch;

    engine::Vector2 Position() const { return touch.position; }
    float X() const;
    float Y() const;
    float StartX() const;
    float StartY() const;
    bool StartOnLeftHalf() const { return StartX() < 0.5f; }
    bool StartOnRightHalf() const { return StartX() >= 0.5f; }
  };

  class Pad {
   public:
    static constexpr float deadzone = 0.1f;
    std::shared_ptr<Finger> finger = std::make_shared<Finger>();

    void SetFinger(std::shared_ptr<Finger> f) { finger = std::move(f); }
    bool Exists() const { return finger->exist; }
    engine::Vector2 StartPosition() const { return finger->start; }
    float Down() const { return finger->StartY() - finger->Y(); }
    float Up() const { return finger->Y() - finger->StartY(); }
    float Horizontal() const { return finger->X() - finger->StartX(); }
    bool IsDown() const { return Down() > deadzone; }
    bool IsUp() const { return Up() > deadzone; }
  };

  // An on-screen layout of the race display, as the schemes use it. The display makes it (race UI).
  struct Layout {
    engine::GameObject* root = nullptr;
    // The screen rectangle (pixels, origin bottom left) of a child by its path, such as "Arrows/Left".
    std::function<engine::Rect(const std::string& path)> screenRect;
    // A child by its path (the pad marker "Pad", the wheel "Wheel"); null when missing.
    std::function<engine::GameObject*(const std::string& path)> child;
    // Places a child's centre at a screen point.
    std::function<void(engine::GameObject& child, engine::Vector2 screen)> place;
  };
  using LayoutFactory = std::function<Layout(Preference::Control scheme)>;

  class TouchScreen {
   public:
    // A layout element shown where a pad started.
    class Model {
     public:
      Model() = default;
      Model(engine::GameObject* object, const Layout* layout) : object(object), layout(layout) {}
      void Disable();
      void Enable(const Pad& pad);
      bool Shown() const { return shown; }
      engine::GameObject* Object() const { return object; }

     private:
      engine::GameObject* object = nullptr;
      const Layout* layout = nullptr;
      bool shown = false;
    };

    explicit TouchScreen(TouchControl& control) : control(control) {}
    virtual ~TouchScreen() = default;

    virtual bool Assistance() const { return true; }
    virtual void PressBrake();
    virtual void PressGas();
    virtual void PressHandBrake();
    virtual void RotateWheel(float value);
    virtual void OnEndUpdate() = 0;
    virtual void Tap(const std::shared_ptr<Finger>& finger) = 0;
    virtual const char* Name() const = 0;

    void AutoGas();

   protected:
    TouchControl& control;
  };

  class Recommend;
  class Simple;
  class Arrows;
  class Wheel;
  class Accelerometer;

  // The scheme of `scheme` (0 to 4); `layouts` makes the on-screen layouts of Recommend, Arrows and
  // Wheel; `togglePause` is the corner's pause. Throws std::invalid_argument for a scheme that is not
  // a touch scheme.
  TouchControl(Preference::Control scheme, const LayoutFactory& layouts, std::function<void()> togglePause);
  ~TouchControl() override;

  bool Assistance() const override { return touchScreen->Assistance(); }
  bool Gas() const override { return gas; }
  bool Brake() const override { return brake; }
  bool HandBrake() const override { return handBrake; }
  float WheelRotation() const override { return wheelRotation; }
  void Refresh() override;

  // The keyboard or gamepad that drives alongside on a computer (none on a phone).
  void SetCompanion(std::unique_ptr<IControl> device) { companion = std::move(device); }
  // Runs when the control goes (the race display gives the mouse back to the pointer).
  void SetOnDestroy(std::function<void()> action) { onDestroy = std::move(action); }

  TouchScreen& Screen() const { return *touchScreen; }
  const std::vector<std::shared_ptr<Finger>>& Fingers() const { return fingers; }
  const Layout& GetLayout() const { return layout; }

  bool brake = false;
  bool handBrake = false;
  bool gas = false;
  float wheelRotation = 0.0f;

 private:
  std::vector<std::shared_ptr<Finger>> fingers;
  std::vector<std::shared_ptr<Finger>> fingersToRemove;
  std::unique_ptr<TouchScreen> touchScreen;
  Layout layout;
  std::function<void()> togglePause;
  std::unique_ptr<IControl> companion;
  std::function<void()> onDestroy;
};

class TouchControl::Recommend : public TouchControl::TouchScreen {
 public:
  static constexpr float turnLeft = 0.15f;
  static constexpr float turnRight = 0.5f;
  Recommend(TouchControl& control, Model model) : TouchScreen(control), model(model) {}
  void Tap(const std::shared_ptr<Finger>& finger) override;
  void OnEndUpdate() override;
  const char* Name() const override { return "Recommend"; }
  const Pad& GetPad() const { return pad; }
  const Model& GetModel() const { return model; }

 private:
  Pad pad;
  Model model;
};

class TouchControl::Simple : public TouchControl::TouchScreen {
 public:
  using TouchScreen::TouchScreen;
  void Tap(const std::shared_ptr<Finger>& finger) override;
  void OnEndUpdate() override { AutoGas(); }
  const char* Name() const override { return "Simple"; }
};

class TouchControl::Arrows : public TouchControl::TouchScreen {
 public:
  struct Borders {
    float turnLeft = 0, turnRight = 0, gas = 0, brake = 0, handbrake = 0;
  };
  Arrows(TouchControl& control, const Layout& layout);
  void Tap(const std::shared_ptr<Finger>& finger) override;
  void OnEndUpdate() override {}
  const char* Name() const override { return "Arrows"; }
  const Borders& GetBorders() const { return borders; }

 private:
  Borders borders;
};

class TouchControl::Wheel : public TouchControl::TouchScreen {
 public:
  class WheelModel : public Model {
   public:
    using Model::Model;
    float angle = 0.0f;  // degrees about the screen's normal
  };
  Wheel(TouchControl& control, const Layout& layout);
  void Tap(const std::shared_ptr<Finger>& finger) override;
  void OnEndUpdate() override;
  void RotateWheel(float value) override;
  const char* Name() const override { return "Wheel"; }
  const WheelModel& GetWheelModel() const { return wheelModel; }
  const Pad& GetPad() const { return pad; }

 private:
  Pad pad;
  WheelModel wheelModel;
  float gas = 0, brake = 0, handbrake = 0;
};

class TouchControl::Accelerometer : public TouchControl::TouchScreen {
 public:
  using TouchScreen::TouchScreen;
  void Tap(const std::shared_ptr<Finger>& finger) override;
  void OnEndUpdate() override;
  const char* Name() const override { return "Accelerometer"; }
};

}  // namespace vk::game

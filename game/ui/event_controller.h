#pragma once
// The front of menu navigation by keys and gamepads (the work is AxisInput's, on the same object). The
// screens tell it which page (the top window's object) to navigate, ask for rescans after they change a
// page, lock it while a touch scheme drives the game, and disable it during a race. The statics refer to
// the controller made last; without one every call does nothing.
//
//   engine::GameObject& nav = engine::GameObject::Create("EventController");
//   EventController::Create(nav);                 // with its AxisInput and CursorController
//   windows.GetEvents().onOpen = [](Window& w) { EventController::SwitchPage(&w.gameObject()); };
//   EventController::OnCancel([&] { windows.Return(); });

#include <functional>
#include <string>

#include "engine/scene/component.h"
#include "engine/scene/weak_handle.h"

namespace vk::engine {
class GameObject;
}

namespace vk::game {

class AxisInput;

class EventController : public engine::Behaviour<EventController> {
 public:
  EventController() = default;
  EventController(const EventController& other)
      : Behaviour(other),
        horizontal(other.horizontal),
        vertical(other.vertical),
        submit(other.submit),
        cancel(other.cancel) {}
  ~EventController() override;

  // Adds the controller, its AxisInput and a CursorController to `host`.
  static EventController& Create(engine::GameObject& host);
  static EventController* Main() { return this_; }
  static AxisInput* Axis() { return axisInput; }

  static void SwitchPage(engine::GameObject* page);
  static void UpdatePage();
  static void SetBeginningImage(engine::GameObject* image);
  static void SwitchImage(engine::GameObject& image);
  static void OnCancel(std::function<void()> action);
  // The return action now set (a popup stack puts it back when it closes), or none.
  static std::function<void()> CancelAction();
  static void Lock();
  static void Unlock(engine::GameObject* page);
  static void Suspend();
  static void Resume();
  static void Disable();
  static void Enable();
  static void OnLoadScene();
  static bool IsCurrentPage(const engine::GameObject* object);
  static engine::GameObject* CurrentPage();

  static bool Active() { return active; }
  static bool Locked() { return locked; }
  // Tests and a new run start from the defaults: active, unlocked.
  static void ResetStatics();

  std::string horizontal = "Horizontal";
  std::string vertical = "Vertical";
  std::string submit = "Submit";
  std::string cancel = "Return";

 protected:
  void Awake() override;

 private:
  static inline EventController* this_ = nullptr;
  static inline AxisInput* axisInput = nullptr;
  static inline bool active = true;
  static inline bool locked = false;
  engine::WeakHandle<engine::GameObject> currentPage;
};

}  // namespace vk::game

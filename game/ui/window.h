#pragma once
// A screen, dialog or panel of the menus and the race display: a component on the UI object it shows.
// A WindowsController opens, suspends, resumes and closes it; its five hooks run after it becomes
// visible (open, resume) and before it is hidden (suspend, close). OnCreate runs once per instance,
// when a controller makes it from a template.
//
// A window of a template is copied with it, so concrete windows derive from
// engine::Behaviour<TheirType, Window> (or from another window through Behaviour<TheirType, Base>).

#include <any>
#include <cstdint>
#include <string_view>

#include "engine/scene/component.h"
#include "engine/scene/weak_handle.h"

namespace vk::game {

class WindowsController;

class Window : public engine::Component {
 public:
  enum Attribute : uint32_t {
    None = 0,
    Popup = 1,           // shown in front of the blocker
    NonCancellable = 2,  // not closed by the return action
    Destroyable = 4,     // destroyed on close instead of being kept for reuse
  };

  WindowsController* GetWindowsController() const { return windowsController; }
  Window* Owner() const { return owner.Get(); }
  bool IsDestroyable() const { return (Attributes() & Destroyable) != 0; }
  bool IsCancellable() const { return (Attributes() & NonCancellable) == 0; }
  bool IsPopup() const { return (Attributes() & Popup) != 0; }

  // The window's type as traces and bug reports name it ("MainMenu.Map", "ConfirmDialog").
  virtual std::string_view TypeName() const = 0;
  virtual uint32_t Attributes() const { return None; }
  virtual bool IsOpen() const;

  // Closes this window through its controller.
  void Quit();
  // Hands `value` to the callback this window was created with, then closes it.
  void Quit(std::any value);

  // --- driven by the controller ---
  void Create(WindowsController& controller, Window* owner);
  void Open(WindowsController& controller, Window* owner);
  void Suspend();
  void Resume();
  void Close();
  void SetOwner(Window* window);

 protected:
  Window() = default;
  Window(const Window& other) : Component(other) {}

  virtual void OnOpen() {}
  virtual void OnCreate() {}
  virtual void OnSuspend() {}
  virtual void OnResume() {}
  virtual void OnClose() {}

 private:
  engine::WeakHandle<Window> owner;
  WindowsController* windowsController = nullptr;
};

}  // namespace vk::game

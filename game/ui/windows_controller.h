#pragma once
// The windows of one screen area as a stack. The stack has no list of its own: it is the chain from the
// top window (LastWindow) through each window's owner, the window that was on top when it was opened.
// The controller opens windows that exist in the scene (Open) or makes them from templates (Create),
// keeping each made instance for the next Create from the same template unless it is Destroyable. In
// fullscreen mode only the top window shows: opening suspends the one below, closing resumes the owner.
// Popups show in front of the shared blocker. Every open and close reaches the client through the two
// events, and the trace as "window" events:
//   {"event":"window","stack":NAME,"action":"create"|"open"|"suspend"|"resume"|"close","window":TYPE,"depth":D}
// where D is the window's place in the stack, 1 for the bottom window.

#include <any>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <utility>

#include "engine/scene/weak_handle.h"
#include "game/ui/window.h"

namespace vk::engine {
class Component;
class Template;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class BlockerController;

class WindowsController {
 public:
  struct Events {
    std::function<void(Window&)> onOpen;
    std::function<void(Window&)> onClose;
  };
  using Callback = std::function<void(std::any value)>;

  static constexpr const char* kNoWindowError = "Object doesn't contain class that inherits from WINDOW";

  // `controller` is the screen that owns this stack (its object's name names the stack in the trace);
  // `container` holds the windows made from templates; `blockerController` may be null for a stack
  // without popups. None of them is owned.
  WindowsController(engine::Component* controller, engine::Transform* container, BlockerController* blockerController,
                    bool fullscreen = false);
  WindowsController(const WindowsController&) = delete;
  WindowsController& operator=(const WindowsController&) = delete;

  void SetEvents(Events events) { events_ = std::move(events); }
  Events& GetEvents() { return events_; }
  // The stack's name in the trace; the controller's object name unless set.
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  template <class T>
  T& Open(T& window) {
    OpenWindow(window);
    return window;
  }
  Window& Create(const engine::Template& windowTemplate);
  // The window made from the template as a T; std::bad_cast when it is not one.
  template <class T>
  T& Create(const engine::Template& windowTemplate) {
    Window& w = Create(windowTemplate);
    if (T* t = dynamic_cast<T*>(&w)) return *t;
    throw std::bad_cast();
  }
  Window& Create(const engine::Template& windowTemplate, Callback callback);
  // The kept instance, or a new one under the container (its OnCreate runs). Throws std::logic_error
  // with kNoWindowError when the template carries no window.
  Window& GetOrCreate(const engine::Template& windowTemplate);

  void Close(Window& window);
  // Closes the top window when it is cancellable.
  void CloseLastOne();
  void TryCloseLastOne();
  // CloseLastOne unless the top window is the bottom one.
  void Return();
  // Closes the window and every window below it; the stack ends empty.
  void CloseAllPrevious(Window& window);
  // Closes every window below the top one; the top stays open and becomes the bottom.
  void CloseStackedWindows();
  void Replace(Window& oldWindow, Window& newWindow);
  Window& Replace(Window& oldWindow, const engine::Template& windowTemplate);
  Window& ReplaceLastOne(const engine::Template& windowTemplate);
  void ReplaceLastOne(Window& window);
  void InvokeCallback(Window& window, std::any value);
  // Destroys every window this controller made from templates; drop the controller afterwards.
  void Dispose();

  bool IsEmpty() const { return LastWindow() == nullptr; }
  bool IsAlmostEmpty() const { return LastWindow() != nullptr && LastWindow()->Owner() == nullptr; }
  bool IsReturnable() const { return LastWindow() != nullptr && LastWindow()->Owner() != nullptr; }
  Window* LastWindow() const { return lastWindow_.Get(); }
  engine::Component* Controller() const { return controller_; }
  engine::Transform* Container() const { return container_; }
  BlockerController* Blocker() const { return blockerController_; }
  bool Fullscreen() const { return fullscreen_; }
  // Windows made from templates and kept (tests, tools).
  size_t KeptWindows() const { return leftWindows_.size(); }

 private:
  void OpenWindow(Window& window);
  void Suspend(Window& window);
  void Resume(Window& window);
  void DestroyPage(Window& window);
  void Trace(const char* action, const Window& window, int depth) const;
  static int Depth(const Window& window);

  engine::Component* controller_;
  engine::Transform* container_;
  BlockerController* blockerController_;
  bool fullscreen_;
  std::string name_;
  std::map<const engine::Template*, engine::WeakHandle<Window>> leftWindows_;
  engine::WeakHandle<Window> lastWindow_;
  Events events_;
  std::map<const Window*, Callback> callbacks_;
};

}  // namespace vk::game

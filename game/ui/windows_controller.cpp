/*
 * Opens, closes and replaces windows chained by their owners, with one weak handle to the top.
 * Opening makes a window the top and the previous top its owner; closing moves the top back to the
 * owner. Windows made from templates are looked up in a map first and instantiated when no live
 * one is there. Blocker changes, trace lines, callbacks and client events are tied to these steps.
 */
#include "game/ui/windows_controller.h"

#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "game/config/trace_writer.h"
#include "game/ui/blocker_controller.h"

namespace vk::game {

WindowsController::WindowsController(engine::Component* controller, engine::Transform* container,
                                     BlockerController* blockerController, bool fullscreen)
    : controller_(controller),
      container_(container),
      blockerController_(blockerController),
      fullscreen_(fullscreen),
      name_(controller != nullptr ? controller->gameObject().Name() : std::string("Windows")) {}

// Counts the window and its owners: one with two owners beneath it gives 3. The cap of 1000 ends
// the walk should the chain ever loop.
int WindowsController::Depth(const Window& window) {
  int depth = 1;
  for (const Window* w = window.Owner(); w != nullptr && depth < 1000; w = w->Owner()) ++depth;
  return depth;
}

void WindowsController::Trace(const char* action, const Window& window, int depth) const {
  TraceWriter::Write("window", {{"stack", name_}, {"action", action}, {"window", window.TypeName()}, {"depth", depth}});
}

void WindowsController::OpenWindow(Window& window) {
  Window* previous = LastWindow();
  lastWindow_ = window.HandleAs<Window>();
  if (fullscreen_ && previous != nullptr && previous != &window) Suspend(*previous);
  if (window.IsPopup() && blockerController_ != nullptr) blockerController_->AddBlocker(*this, window);
  // Reopening the top passes on the owner it already has; passing the window itself would make the
  // chain a loop.
  window.Open(*this, previous != &window ? previous : window.Owner());
  Trace("open", window, Depth(window));
  if (events_.onOpen) events_.onOpen(window);
}

Window& WindowsController::GetOrCreate(const engine::Template& windowTemplate) {
  auto it = leftWindows_.find(&windowTemplate);
  if (it != leftWindows_.end()) {
    if (Window* kept = it->second.Get()) return *kept;
    leftWindows_.erase(it);  // destroyed with its scene or by someone else: make a new one
  }
  engine::GameObject& instance = engine::Instantiate(windowTemplate, container_);
  instance.SetActive(false);
  Window* window = instance.GetComponent<Window>();
  if (window == nullptr) throw std::logic_error(kNoWindowError);
  leftWindows_[&windowTemplate] = window->HandleAs<Window>();
  window->Create(*this, LastWindow());
  Trace("create", *window, Depth(*window));
  return *window;
}

Window& WindowsController::Create(const engine::Template& windowTemplate) {
  Window& window = GetOrCreate(windowTemplate);
  OpenWindow(window);
  return window;
}

Window& WindowsController::Create(const engine::Template& windowTemplate, Callback callback) {
  Window& window = Create(windowTemplate);
  callbacks_.emplace(&window, std::move(callback));
  return window;
}

void WindowsController::Close(Window& window) {
  // Depth and owner are taken first, so the steps below do not depend on what closing does to the
  // chain.
  int depth = Depth(window);
  Window* owner = window.Owner();
  lastWindow_ = owner != nullptr ? owner->HandleAs<Window>() : engine::WeakHandle<Window>();
  window.Close();
  Trace("close", window, depth);
  if (window.IsDestroyable()) DestroyPage(window);
  if (window.IsPopup() && blockerController_ != nullptr) blockerController_->DisableBlocker();
  // Kept instances are reused at the same address, so a leftover entry would carry an old callback
  // into the next opening.
  callbacks_.erase(&window);
  if (events_.onClose) events_.onClose(window);
  // Comes after onClose, so the client hears of the closed window first and then, through Resume,
  // of its owner as opened again.
  if (fullscreen_ && owner != nullptr) Resume(*owner);
}

void WindowsController::CloseLastOne() {
  Window* top = LastWindow();
  if (top == nullptr || !top->IsCancellable()) return;
  Window* owner = top->Owner();
  Close(*top);
  lastWindow_ = owner != nullptr ? owner->HandleAs<Window>() : engine::WeakHandle<Window>();
}

void WindowsController::TryCloseLastOne() {
  if (!IsEmpty()) CloseLastOne();
}

void WindowsController::Return() {
  if (IsReturnable()) CloseLastOne();
}

// Works downwards, reading each owner before Close. In fullscreen every window below the given one
// is resumed, with its onOpen, just before it is closed in turn.
void WindowsController::CloseAllPrevious(Window& window) {
  for (Window* w = &window; w != nullptr;) {
    Window* owner = w->Owner();
    Close(*w);
    w = owner;
  }
}

void WindowsController::CloseStackedWindows() {
  Window* top = LastWindow();
  if (top == nullptr) return;
  // Weak handles, because an onClose handler in the loop below may destroy a window that is still
  // to come.
  std::vector<engine::WeakHandle<Window>> below;
  for (Window* w = top->Owner(); w != nullptr; w = w->Owner()) below.push_back(w->HandleAs<Window>());
  // Cut the chain first, so closing them neither resumes them nor moves the top.
  top->SetOwner(nullptr);
  for (auto& handle : below) {
    Window* w = handle.Get();
    if (w == nullptr) continue;
    int depth = static_cast<int>(&handle - below.data()) + 2;
    w->SetOwner(nullptr);
    if (w->IsOpen()) w->Close();
    Trace("close", *w, depth);
    if (w->IsDestroyable()) DestroyPage(*w);
    if (w->IsPopup() && blockerController_ != nullptr) blockerController_->RemoveCovered(*w);
    callbacks_.erase(w);
    if (events_.onClose) events_.onClose(*w);
  }
}

// Closing the top first makes its owner the top, so the new window takes the same place: replacing
// the second of two opens at depth 2. In fullscreen the owner is resumed and suspended again on
// the way.
void WindowsController::Replace(Window& oldWindow, Window& newWindow) {
  Close(oldWindow);
  OpenWindow(newWindow);
}

Window& WindowsController::Replace(Window& oldWindow, const engine::Template& windowTemplate) {
  Close(oldWindow);
  return Create(windowTemplate);
}

Window& WindowsController::ReplaceLastOne(const engine::Template& windowTemplate) {
  if (Window* top = LastWindow()) Close(*top);
  return Create(windowTemplate);
}

void WindowsController::ReplaceLastOne(Window& window) {
  if (Window* top = LastWindow()) {
    Replace(*top, window);
  } else {
    OpenWindow(window);
  }
}

void WindowsController::InvokeCallback(Window& window, std::any value) {
  auto it = callbacks_.find(&window);
  if (it != callbacks_.end()) {
    // Moved out and erased before the call, so it runs at most once and may itself change
    // callbacks_.
    Callback callback = std::move(it->second);
    callbacks_.erase(it);
    if (callback) callback(std::move(value));
  }
  Close(window);
}

void WindowsController::Suspend(Window& window) {
  window.Suspend();
  Trace("suspend", window, Depth(window));
}

void WindowsController::Resume(Window& window) {
  window.Resume();
  Trace("resume", window, Depth(window));
  if (events_.onOpen) events_.onOpen(window);
}

void WindowsController::DestroyPage(Window& window) {
  // Dropping the entry makes the next GetOrCreate build a new window instead of returning this
  // one, which is about to go. A window from the scene has no entry and is just destroyed.
  for (auto it = leftWindows_.begin(); it != leftWindows_.end(); ++it) {
    if (it->second.Get() == &window) {
      leftWindows_.erase(it);
      break;
    }
  }
  // Takes effect at the end of the frame: the handlers that follow still see the window.
  engine::Destroy(window.gameObject());
}

// Goes straight to the objects without Close, so no callback, onClose or trace line runs from
// here.
void WindowsController::Dispose() {
  for (auto& [templ, handle] : leftWindows_) {
    if (Window* w = handle.Get()) engine::Destroy(w->gameObject());
  }
}

}  // namespace vk::game

#pragma once
// Feeds the UI from a desktop window: the mouse and touches as pointers for an event system, typed text
// and editing keys for the selected element. Until the input devices take over, the demo and tools use
// this; it stays valid as long as both it and the window live (it unhooks itself when it goes).

#include "engine/ui/pointer_input.h"

namespace vk::engine {

class Window;

class WindowUiInput : public IPointerSource {
 public:
  explicit WindowUiInput(Window& window);
  WindowUiInput(const WindowUiInput&) = delete;
  WindowUiInput& operator=(const WindowUiInput&) = delete;
  ~WindowUiInput() override;

  void ReadPointers(std::vector<PointerSample>& out) override { pointers_.ReadPointers(out); }

 private:
  Window& window_;
  int listener_ = 0;
  ManualPointerSource pointers_;
};

}  // namespace vk::engine

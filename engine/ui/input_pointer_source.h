#pragma once
// Feeds the UI's event system from the input devices: the mouse (primary button) and every touch, as
// the input system saw them this frame. The game uses this one; WindowUiInput serves tools that run
// without the input system.

#include "engine/ui/pointer_input.h"

namespace vk::engine {

class InputPointerSource : public IPointerSource {
 public:
  // A mouse that simulates a touch would otherwise press twice: leave it out when that is on.
  explicit InputPointerSource(bool includeMouse = true) : includeMouse_(includeMouse) {}
  void ReadPointers(std::vector<PointerSample>& out) override;

 private:
  bool includeMouse_;
};

}  // namespace vk::engine

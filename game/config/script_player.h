#pragma once
// Plays a script into the input system: at the start of each frame (as a frame system, before the
// frame's components run) it applies the actions of that frame, and releases keys and clicks pressed in
// the frame before. Actions of frames that passed before the player was installed apply at once.

#include <cstdint>
#include <vector>

#include "engine/input/input_injector.h"
#include "engine/scene/runtime.h"
#include "game/config/script_reader.h"

namespace vk::engine {
class InputSystem;
}

namespace vk::game {

class ScriptPlayer : public engine::IFrameSystem {
 public:
  // Throws ScriptError for an axis the input mapping does not name (with the script's file and line).
  ScriptPlayer(Script script, engine::InputSystem& input);

  void PollInput() override;

  // Every action applied and every press released.
  bool Finished() const { return next_ >= script_.actions.size() && releases_.empty(); }
  // The frame of the last action (0 for an empty script).
  int64_t LastFrame() const;
  const Script& GetScript() const { return script_; }

 private:
  struct Release {
    int64_t frame;
    bool mouse;
    engine::KeyCode key;
  };
  void Apply(const ScriptAction& action, int64_t frame);

  Script script_;
  engine::InputSystem& input_;
  engine::InputInjector injector_;
  size_t next_ = 0;
  std::vector<Release> releases_;
};

}  // namespace vk::game

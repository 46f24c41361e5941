/*
 * Feeds the actions of a parsed script into the input system, frame by frame. Each poll first
 * lifts presses that are due, then applies actions from a cursor that moves forward through the
 * list, which must be sorted by frame. A press or click queues its own release for a later poll,
 * so the script is finished when both the cursor and that queue are done.
 */
#include "game/config/script_player.h"

#include <algorithm>

#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"

namespace vk::game {

// Checks axis names up front, so a misspelt one stops the run before it starts and not at the
// frame that uses it. The message lists the axes the mapping does have.
ScriptPlayer::ScriptPlayer(Script script, engine::InputSystem& input)
    : script_(std::move(script)), input_(input), injector_(input) {
  for (const ScriptAction& a : script_.actions) {
    if (a.kind != ScriptAction::Kind::Axis || input_.Mapping().FindAxis(a.name) != nullptr) continue;
    std::string known;
    for (const auto& axis : input_.Mapping().Axes()) known += (known.empty() ? "" : ", ") + axis.name;
    throw ScriptError(script_.source + ":" + std::to_string(a.line) + ": unknown axis \"" + a.name +
                      "\" (the input mapping has " + known + ")");
  }
}

int64_t ScriptPlayer::LastFrame() const { return script_.actions.empty() ? 0 : script_.actions.back().frame; }

void ScriptPlayer::PollInput() {
  int64_t frame = engine::Time::FrameCount();
  // Presses of an earlier frame go up first, so a press in this frame of the same key is a fresh one.
  for (auto it = releases_.begin(); it != releases_.end();) {
    if (it->frame > frame) {
      ++it;
      continue;
    }
    if (it->mouse) {
      injector_.MouseButton(0, false);
    } else {
      injector_.KeyUp(it->key);
    }
    it = releases_.erase(it);
  }
  // Uses <= so that late actions still run. If the first poll comes at frame 5, an action for
  // frame 3 is applied then.
  while (next_ < script_.actions.size() && script_.actions[next_].frame <= frame) {
    Apply(script_.actions[next_], frame);
    ++next_;
  }
}

void ScriptPlayer::Apply(const ScriptAction& a, int64_t frame) {
  using Kind = ScriptAction::Kind;
  switch (a.kind) {
    case Kind::Key:
      if (a.keyAction == ScriptAction::KeyAction::Up) {
        injector_.KeyUp(a.key);
      } else {
        injector_.KeyDown(a.key);
        // Counted from the frame being played, not the action's own: a press for frame 3 applied
        // at 5 is released at 6, so it still lasts until the next frame. A Down queues nothing and
        // holds until an Up line.
        if (a.keyAction == ScriptAction::KeyAction::Press) releases_.push_back({frame + 1, false, a.key});
      }
      break;
    case Kind::Axis:
      input_.SetScriptedAxis(a.name, a.value);
      break;
    case Kind::Click: {
      // The reference canvas stretched over the screen, as the UI's own canvas conversions do.
      engine::Vector2 pixels(a.point.x / 1920.0f * static_cast<float>(engine::Screen::Width()),
                             a.point.y / 1080.0f * static_cast<float>(engine::Screen::Height()));
      // The pointer moves first so that the button goes down at the target. On a 1280 x 720
      // screen, a click at (960, 540) lands on pixel (640, 360).
      injector_.MoveMouse(pixels);
      injector_.MouseButton(0, true);
      releases_.push_back({frame + 1, true, engine::KeyCode::None});
      break;
    }
    case Kind::Touch:
      injector_.Touch(a.touchId, a.phase,
                      {a.point.x * static_cast<float>(engine::Screen::Width()),
                       a.point.y * static_cast<float>(engine::Screen::Height())});
      break;
    case Kind::Tilt:
      input_.SetAcceleration(a.tilt);
      break;
    case Kind::Text:
      injector_.Text(a.text);
      break;
    case Kind::Quit:
      // Without a running engine there is nothing to stop, and the action does nothing.
      if (engine::Runtime* runtime = engine::Runtime::TryInstance()) runtime->RequestQuit();
      break;
  }
}

}  // namespace vk::game

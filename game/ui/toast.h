#pragma once
// A short message at the bottom of the screen that fades out by itself: it holds for two seconds of
// real time, then fades over one. A newer toast replaces the text at once and restarts the hold; the
// older one stops without touching the display. Server messages of the online layer arrive here.
// Every toast is traced: {"event":"toast","text":...}.

#include <cstdint>
#include <string>

#include "engine/scene/component.h"

namespace vk::engine {
class CanvasGroup;
class RectTransform;
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class Toast : public engine::Behaviour<Toast> {
 public:
  static constexpr float kHoldSeconds = 2.0f;

  Toast() = default;
  Toast(const Toast& other) : Behaviour(other), canvasGroup(other.canvasGroup), text(other.text), pill(other.pill) {}
  ~Toast() override;

  // The toast in the game's look at the bottom of `canvas` (hidden until shown); give it a canvas of
  // its own above the windows and the blocker.
  static Toast& Build(engine::Transform& canvas);
  static Toast* Main() { return main_; }
  // The scene's toast shows the message; without one it is only traced and logged.
  static void Show(const std::string& message);

  void Begin(const std::string& message);
  float Alpha() const;
  const std::string& Message() const;
  uint32_t ToastId() const { return toastId; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

 private:
  engine::Routine Run(uint32_t id);

  static inline Toast* main_ = nullptr;
  static inline uint32_t toastId = 0;
  engine::CanvasGroup* canvasGroup = nullptr;
  engine::Text* text = nullptr;
  engine::RectTransform* pill = nullptr;
};

}  // namespace vk::game

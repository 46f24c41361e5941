#pragma once
// The popup that shows a web request's progress ("Loading 42%", a bar and a turning arc). It cannot be
// cancelled with the return action. As the request's connection controller it closes itself when the
// request ends and turns errors into toasts.

#include <string>
#include <string_view>

#include "engine/scene/template.h"
#include "game/online/i_connection_controller.h"
#include "game/ui/window.h"

namespace vk::engine {
class Image;
class Text;
}  // namespace vk::engine

namespace vk::game {

class LoadingWindow : public engine::Behaviour<LoadingWindow, Window>, public IConnectionController {
 public:
  static constexpr float kSpinDegreesPerSecond = 300.0f;

  LoadingWindow() = default;
  LoadingWindow(const LoadingWindow& other)
      : Behaviour(other), IConnectionController(other), text(other.text), bar(other.bar), spinner(other.spinner) {}

  static engine::Template BuildTemplate();

  std::string_view TypeName() const override { return "LoadingWindow"; }
  uint32_t Attributes() const override { return Popup | NonCancellable; }

  void CloseConnectionStatus() override;
  void ThrowConnectionError(const std::string& error) override;
  void UpdateConnectionStatus(float progress) override;

  // For a request: a handle that goes empty when the window is destroyed.
  engine::WeakHandle<IConnectionController> ConnectionHandle() { return HandleAs<LoadingWindow>(); }
  engine::Text* Text() const { return text; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void OnOpen() override;
  void Update() override;

 private:
  engine::Text* text = nullptr;
  engine::Image* bar = nullptr;
  engine::Image* spinner = nullptr;
};

}  // namespace vk::game

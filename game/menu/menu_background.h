#pragma once
// What moves behind the main menu: a slow drift over the roads' pictures, one road after another with a
// cross-fade, under a dusk veil that keeps the windows readable. Without pictures the game's painted
// ridges drift instead. It runs on unscaled time, so it keeps moving while anything else waits.

#include <memory>
#include <vector>

#include "engine/scene/component.h"

namespace vk::engine {
class RawImage;
class RectTransform;
class Texture;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class MenuBackground : public engine::Behaviour<MenuBackground> {
 public:
  static constexpr float kShowSeconds = 7.0f;  // one road
  static constexpr float kFadeSeconds = 1.6f;  // the cross-fade into the next
  static constexpr float kRidgesRoom = 90.0f;  // canvas units the ridges may drift each way

  MenuBackground() = default;
  MenuBackground(const MenuBackground& other) : Behaviour(other) {}

  // Puts the background behind everything on `canvas`.
  static MenuBackground& Build(engine::Transform& canvas);

  // The picture as the backdrop shows it: the roads' pictures are small and drawn without smoothing of
  // their edges, so blown up to the screen their stair steps would show; a slight blur (a binomial
  // kernel of five taps each way) makes them read as a soft-focus scene behind the windows.
  static std::shared_ptr<engine::Texture> Soften(const engine::Texture& picture);

  // The picture shown now, and the seconds into it (tests, screenshots).
  int Current() const { return current_; }
  float Seconds() const { return seconds_; }
  size_t Pictures() const { return pictures_.size(); }

 protected:
  void Start() override;
  void Update() override;

 private:
  void Place(engine::RawImage& image, int picture, float seconds) const;

  engine::RectTransform* ridges_ = nullptr;
  engine::RawImage* front_ = nullptr;
  engine::RawImage* back_ = nullptr;
  std::vector<std::shared_ptr<engine::Texture>> pictures_;
  int current_ = 0;
  float seconds_ = 0.0f;
};

}  // namespace vk::game

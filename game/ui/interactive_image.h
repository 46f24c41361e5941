#pragma once
// A clickable image whose look follows the pointer and the keyboard selection through the scene's
// UIEffect: pointer enter and exit (real or synthetic) go to the effect, a click plays the UI click
// sound. Enabled is whether it takes pointer hits, which is also whether navigation can reach it.

#include <functional>
#include <memory>
#include <string>

#include "engine/scene/component.h"
#include "engine/ui/event_handlers.h"

namespace vk::engine {
class Image;
class Sprite;
}  // namespace vk::engine

namespace vk::game {

class InteractiveImage : public engine::Component,
                         public engine::IPointerEnterHandler,
                         public engine::IPointerExitHandler,
                         public engine::IPointerClickHandler {
 public:
  engine::Image* GetImage() const { return image; }
  bool Enabled() const;

  // The cached name, else the sprite's name (then cached), else "".
  const std::string& GetName();
  void ChangeImage(std::shared_ptr<engine::Sprite> sprite);
  void SetImage(std::shared_ptr<engine::Sprite> sprite);
  void UpdateSize(float width, float height, std::string name, std::shared_ptr<engine::Sprite> sprite);
  void Show();
  void Hide();
  void PlayClick();
  // What a click plays (the sound player sets it); nothing until then.
  static void SetClickSound(std::function<void()> play) { clickSound_ = std::move(play); }

  void OnPointerEnter(engine::PointerEventData& data) override;
  void OnPointerExit(engine::PointerEventData& data) override;
  void OnPointerClick(engine::PointerEventData& data) override;
  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  InteractiveImage() = default;
  InteractiveImage(const InteractiveImage& other) : Component(other), image(other.image), name(other.name) {}
  void Awake() override;

  engine::Image* image = nullptr;
  std::string name;

 private:
  static inline std::function<void()> clickSound_;
};

}  // namespace vk::game

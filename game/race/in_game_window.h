#pragma once
// The bottom window of the race display: the clock at the top, the speedometer with the gear and a bar of
// the speed against the car's top speed at the bottom right, and the minimap at the bottom left (top left
// for touch play, where the pause button takes a corner). It is hidden while the countdown, the pause
// menu or the end-of-race windows cover the race.

#include <memory>
#include <string>
#include <string_view>

#include "engine/scene/component.h"
#include "game/ui/window.h"

namespace vk::engine {
class GameObject;
class Image;
class RenderTexture;
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class InGameWindow : public engine::Behaviour<InGameWindow, Window> {
 public:
  std::string_view TypeName() const override { return "InGame"; }

  // Builds the window's parts under `parent` (the display's canvas), closed; `minimap` is what the
  // minimap camera draws.
  static InGameWindow& Build(engine::Transform& parent, std::shared_ptr<engine::RenderTexture> minimap);

  // The gear as the display writes it: "R" while reversing, otherwise the gear from 1 (a standing car
  // is in first).
  static std::string GearText(int gear, float movement);

  // The gear and the speed bar, each frame the window shows (the speed text is the display's).
  void Update() override;

  engine::Text* speedometer = nullptr;
  engine::Text* clock = nullptr;
  engine::GameObject* clockFrame = nullptr;
  engine::GameObject* mapFrame = nullptr;
  engine::GameObject* speedFrame = nullptr;
  engine::Text* gear = nullptr;
  engine::Image* speedBar = nullptr;
};

}  // namespace vk::game

#include "game/race/in_game_window.h"

#include "engine/render/render_texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/race/race_sprites.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::Vector2;

InGameWindow& InGameWindow::Build(engine::Transform& parent, std::shared_ptr<engine::RenderTexture> minimap) {
  engine::GameObject& root = UiStyle::Stretched(parent, "InGame");
  InGameWindow& window = root.AddComponent<InGameWindow>();
  engine::Transform& t = root.transform();

  // The clock: a dark pill at the top centre, big bold digits.
  engine::GameObject& clockFrame = engine::UiElement::Create("Clock", &t, {0.5f, 1.0f}, {440, 118}, {0, -34});
  RaceSprites::Backing(clockFrame);
  window.clock = &UiStyle::Label(clockFrame.transform(), "Time", "00:00.00", UiTextSize::Title, {420, 110}, {0, 0},
                                 engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  window.clockFrame = &clockFrame;

  // The speedometer: bottom right, the speed with its unit.
  engine::GameObject& speed = engine::UiElement::Create("Speedometer", &t, {1.0f, 0.0f}, {520, 150}, {-300, 110});
  RaceSprites::Backing(speed);
  window.speedometer = &UiStyle::Label(speed.transform(), "Speed", "0 KM/h", UiTextSize::Hero, {500, 140}, {0, 0},
                                       engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  window.speedFrame = &speed;

  // The minimap: bottom left, a framed view from above with the car's marker in its middle.
  engine::GameObject& map = engine::UiElement::Create("MiniMap", &t, {0.0f, 0.0f}, {320, 320}, {200, 200});
  RaceSprites::Backing(map, 0.75f);
  engine::GameObject& view = UiStyle::Stretched(map.transform(), "View");
  view.GetComponent<engine::RectTransform>()->SetSizeDelta({-20, -20});
  engine::RawImage& picture = view.AddComponent<engine::RawImage>();
  picture.SetTexture(std::move(minimap));
  picture.SetRaycastTarget(false);
  engine::GameObject& marker = engine::UiElement::Create("Car", &map.transform(), {0.5f, 0.5f}, {40, 40}, {0, 0});
  marker.AddComponent<engine::Image>().SetSprite(RaceSprites::Marker());
  window.mapFrame = &map;

  root.SetActive(false);
  return window;
}

}  // namespace vk::game

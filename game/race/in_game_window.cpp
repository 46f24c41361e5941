#include "game/race/in_game_window.h"

#include <algorithm>
#include <cmath>

#include "engine/render/render_texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/car/car.h"
#include "game/car/motor.h"
#include "game/race/library.h"
#include "game/race/race_sprites.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::Vector2;

namespace {

constexpr float kMargin = 48.0f;  // from the screen's edges, on the 1920 x 1080 reference canvas

}  // namespace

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

  // The speedometer: bottom right; the gear in a box of its own on the left, the speed with its unit
  // on one line, and under both a bar of the speed against the car's top speed.
  constexpr Vector2 kSpeedSize{600, 176};
  engine::GameObject& speed =
      engine::UiElement::Create("Speedometer", &t, {1.0f, 0.0f}, kSpeedSize, {-kMargin, kMargin});
  RaceSprites::Backing(speed);
  engine::GameObject& gearBox = engine::UiElement::Create("Gear", &speed.transform(), {0.0f, 0.5f}, {112, 112}, {20, 10});
  engine::Image& gearBacking = gearBox.AddComponent<engine::Image>(engine::Color(1.0f, 1.0f, 1.0f, 0.08f));
  gearBacking.SetSprite(UiSprites::Rounded());
  gearBacking.SetType(engine::Image::Type::Sliced);
  gearBacking.SetRaycastTarget(false);
  window.gear = &UiStyle::Label(gearBox.transform(), "Number", "1", UiTextSize::Title, {112, 80}, {0, 10},
                                engine::TextAnchor::MiddleCenter, UiColors::Accent, true);
  UiStyle::Label(gearBox.transform(), "Caption", "GEAR", UiTextSize::Caption, {112, 30}, {0, -36},
                 engine::TextAnchor::MiddleCenter, UiColors::TextMuted, true);
  // Sized so three digits and the unit end right of the gear box ("129 KM/h" at full width).
  window.speedometer = &UiStyle::Label(speed.transform(), "Speed", "0 KM/h", UiTextSize::Hero, {430, 120}, {65, 14},
                                       engine::TextAnchor::MiddleRight, UiColors::Text, true);
  window.speedometer->SetFontSize(74);
  window.speedometer->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
  engine::GameObject& track = engine::UiElement::Create("SpeedTrack", &speed.transform(), {0.5f, 0.0f}, {560, 12}, {0, 16});
  engine::Image& trackImage = track.AddComponent<engine::Image>(engine::Color(1.0f, 1.0f, 1.0f, 0.12f));
  trackImage.SetRaycastTarget(false);
  engine::GameObject& bar = UiStyle::Stretched(track.transform(), "Bar");
  window.speedBar = &bar.AddComponent<engine::Image>(UiColors::Accent);
  window.speedBar->SetType(engine::Image::Type::Filled);
  window.speedBar->SetFillMethod(engine::Image::FillMethod::Horizontal);
  window.speedBar->SetFillAmount(0.0f);
  window.speedBar->SetRaycastTarget(false);
  window.speedFrame = &speed;

  // The minimap: bottom left, a framed view from above with the car's marker in its middle. It turns
  // about its centre, so a layout that moves it to another corner places its middle.
  engine::GameObject& map = engine::UiElement::Create("MiniMap", &t, {0.0f, 0.0f}, {320, 320}, {kMargin + 160, kMargin + 160});
  map.GetComponent<engine::RectTransform>()->SetPivot({0.5f, 0.5f});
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

std::string InGameWindow::GearText(int gear, float movement) {
  if (movement < -0.5f) return "R";
  return std::to_string(std::max(1, gear));
}

void InGameWindow::Update() {
  const Car* car = Library::car;
  if (car == nullptr) return;
  if (gear != nullptr) gear->SetText(GearText(car->motor ? car->motor->gear : 0, car->Speed()));
  if (speedBar != nullptr) speedBar->SetFillAmount(std::clamp(static_cast<float>(std::fabs(car->SpeedRate())), 0.0f, 1.0f));
}

}  // namespace vk::game

#include "game/menu/menu_background.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/render/texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_element.h"
#include "game/menu/menu_style.h"
#include "game/race/library.h"
#include "game/race/stock.h"
#include "game/ui/ui_sprites.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::GameObject;

namespace {

// The share of a picture in view: it drifts across the rest.
constexpr float kView = 0.78f;

float Smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

}  // namespace

MenuBackground& MenuBackground::Build(engine::Transform& canvas) {
  GameObject& root = UiStyle::Stretched(canvas, "Background");
  root.transform().SetSiblingIndex(0);
  root.AddComponent<engine::Image>(UiColors::Backdrop).SetRaycastTarget(false);
  // The painted ridges, a little wider than the screen so they can drift.
  GameObject& ridges = UiStyle::Stretched(root.transform(), "Ridges");
  auto* rt = ridges.GetComponent<engine::RectTransform>();
  rt->SetOffsetMin({-kRidgesRoom, -kRidgesRoom * 0.5f});
  rt->SetOffsetMax({kRidgesRoom, kRidgesRoom * 0.5f});
  engine::Image& painted = ridges.AddComponent<engine::Image>();
  painted.SetSprite(UiSprites::Backdrop());
  painted.SetRaycastTarget(false);
  MenuBackground& background = root.AddComponent<MenuBackground>();
  background.ridges_ = rt;
  for (engine::RawImage** slot : {&background.back_, &background.front_}) {
    GameObject& layer = UiStyle::Stretched(root.transform(), slot == &background.back_ ? "Back" : "Front");
    *slot = &layer.AddComponent<engine::RawImage>();
    (*slot)->SetRaycastTarget(false);
    (*slot)->SetColor(engine::Color::Clear());
  }
  // Dusk over the pictures, so the windows in front stay readable.
  GameObject& veil = UiStyle::Stretched(root.transform(), "Veil");
  veil.AddComponent<engine::Image>(engine::Color{0.03f, 0.045f, 0.08f, 0.5f}).SetRaycastTarget(false);
  return background;
}

void MenuBackground::Start() {
  if (Library::stock != nullptr) {
    // Every third road's full route: lands change from one picture to the next.
    const std::vector<MapInfo>& maps = Library::stock->maps;
    for (size_t step = 0; step < 3; ++step) {
      for (size_t i = step; i < maps.size(); i += 3) {
        if (maps[i].previews.size() > 3) {
          if (auto picture = MenuStyle::Picture(maps[i].previews[i % 3 == 0 ? 0 : 3])) pictures_.push_back(picture);
        }
      }
    }
  }
  // A fresh start of the menu scene picks up where the slideshow was, so a return from a race is calm.
  current_ = pictures_.empty() ? 0 : static_cast<int>(static_cast<int64_t>(engine::Time::UnscaledNow() / kShowSeconds) %
                                                       static_cast<int64_t>(pictures_.size()));
  seconds_ = 0.0f;
  Update();
  seconds_ = 0.0f;
}

void MenuBackground::Place(engine::RawImage& image, int picture, float seconds) const {
  image.SetTexture(pictures_[static_cast<size_t>(picture)]);
  // Drift from one corner toward another, a different way for each picture, slightly zooming in.
  float t = std::clamp(seconds / (kShowSeconds + kFadeSeconds), 0.0f, 1.0f);
  float view = kView - 0.06f * t;
  float room = 1.0f - view;
  bool right = picture % 2 == 0;
  float x = right ? room * t : room * (1.0f - t);
  float y = room * (0.3f + 0.4f * t);
  image.SetUvRect(engine::Rect(x, y, view, view));
}

void MenuBackground::Update() {
  seconds_ += engine::Time::UnscaledDeltaTime();
  if (ridges_ != nullptr) {
    // A slow sway of the ridges, seen where no picture covers them (and whenever none is shipped).
    float t = static_cast<float>(engine::Time::UnscaledNow());
    ridges_->SetAnchoredPosition({std::sin(t * 0.21f) * kRidgesRoom * 0.9f, std::sin(t * 0.13f) * kRidgesRoom * 0.3f});
  }
  if (pictures_.empty() || front_ == nullptr || back_ == nullptr) return;
  if (seconds_ >= kShowSeconds) {
    seconds_ -= kShowSeconds;
    current_ = (current_ + 1) % static_cast<int>(pictures_.size());
  }
  int next = (current_ + 1) % static_cast<int>(pictures_.size());
  Place(*back_, current_, seconds_ + kFadeSeconds);
  back_->SetColor(engine::Color::White());
  float fade = Smooth((seconds_ - (kShowSeconds - kFadeSeconds)) / kFadeSeconds);
  Place(*front_, next, seconds_ - (kShowSeconds - kFadeSeconds));
  front_->SetColor(engine::Color::White().WithAlpha(fade));
}

}  // namespace vk::game

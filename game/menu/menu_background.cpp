#include "game/menu/menu_background.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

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

// One pass of the [1 4 6 4 1] / 16 kernel along rows (dx 1) or columns (dx 0), clamped at the borders.
void Blur(const std::vector<uint8_t>& from, std::vector<uint8_t>& to, int width, int height, bool alongRows) {
  constexpr int kWeights[5] = {1, 4, 6, 4, 1};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int k = -2; k <= 2; ++k) {
        int sx = alongRows ? std::clamp(x + k, 0, width - 1) : x;
        int sy = alongRows ? y : std::clamp(y + k, 0, height - 1);
        const uint8_t* p = &from[(static_cast<size_t>(sy) * static_cast<size_t>(width) + static_cast<size_t>(sx)) * 4];
        for (int c = 0; c < 4; ++c) sum[c] += kWeights[k + 2] * p[c];
      }
      uint8_t* q = &to[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
      for (int c = 0; c < 4; ++c) q[c] = static_cast<uint8_t>((sum[c] + 8) / 16);
    }
  }
}

}  // namespace

// Softened once per process: a return from a race finds them ready.
static std::shared_ptr<engine::Texture> SoftPicture(const std::string& path, const std::shared_ptr<engine::Texture>& picture) {
  struct Entry {
    std::weak_ptr<engine::Texture> source;
    std::shared_ptr<engine::Texture> soft;
  };
  static std::map<std::string, Entry> cache;
  Entry& entry = cache[path];
  if (entry.source.lock() != picture || !entry.soft) entry = {picture, MenuBackground::Soften(*picture)};
  return entry.soft;
}

std::shared_ptr<engine::Texture> MenuBackground::Soften(const engine::Texture& picture) {
  int width = picture.Width(), height = picture.Height();
  auto soft = std::make_shared<engine::Texture>(width, height);
  soft->SetName(picture.Name() + " (soft)");
  std::vector<uint8_t> across(picture.Pixels().size());
  Blur(picture.Pixels(), across, width, height, true);
  Blur(across, soft->MutablePixels(), width, height, false);
  soft->SetFilter(engine::Texture::FilterMode::Bilinear);
  soft->Apply();
  return soft;
}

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
          const std::string& path = maps[i].previews[i % 3 == 0 ? 0 : 3];
          if (auto picture = MenuStyle::Picture(path)) pictures_.push_back(SoftPicture(path, picture));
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

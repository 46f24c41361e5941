#pragma once
// A 1920 x 1080 screen with one canvas on the reference size, an event system fed by a manual pointer
// source, and helpers that build elements. Pointer positions are screen pixels (origin bottom left), so
// on this screen the canvas point (x, y) is the screen point (x + 960, y + 540).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/screen.h"
#include "engine/platform/folders.h"
#include "engine/scene/game_object.h"
#include "engine/scene/runtime.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/font.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_element.h"

namespace vk::engine::testing {

class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Screen::SetSize(1920, 1080);
    GameObject& c = UiElement::Create("Canvas", nullptr);
    canvas = &c.AddComponent<Canvas>();
    scaler = &c.AddComponent<CanvasScaler>();
    GameObject& e = GameObject::Create("EventSystem");
    events = &e.AddComponent<EventSystem>();
    events->SetPointerSource(&pointers);
  }
  void TearDown() override { Screen::SetSize(1920, 1080); }

  // An image of `size` centred at canvas point `at`, under `parent` (default the canvas).
  GameObject& Box(const std::string& name, Vector2 at, Vector2 size, Transform* parent = nullptr) {
    GameObject& o = UiElement::Create(name, parent != nullptr ? parent : &canvas->transform());
    RectTransform* rt = o.GetComponent<RectTransform>();
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(at);
    o.AddComponent<Image>();
    return o;
  }
  static Vector2 Screen(Vector2 canvasPoint) { return canvasPoint + Vector2(960, 540); }
  void Frame() { runtime.Frame(0.02f); }

  Font::Defaults fonts{Folders::PackedFolder()};  // texts draw in the bundled faces
  Runtime runtime;
  Canvas* canvas = nullptr;
  CanvasScaler* scaler = nullptr;
  EventSystem* events = nullptr;
  ManualPointerSource pointers;
};

}  // namespace vk::engine::testing

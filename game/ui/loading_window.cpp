/*
 * Shows the progress of a connection as text, a bar and a turning spinner. BuildTemplate creates
 * the widgets and hands their pointers to the component, and RemapReferences redirects them in
 * each clone. Progress reports go through UpdateConnectionStatus, which sets text and bar
 * together, while Update turns the spinner on its own each frame.
 */
#include "game/ui/loading_window.h"

#include "engine/core/time.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/ui/toast.h"
#include "game/ui/ui_style.h"

namespace vk::game {

engine::Template LoadingWindow::BuildTemplate() {
  engine::Template t("LoadingWindow");
  engine::GameObject& root = t.Root();
  root.AddComponent<engine::RectTransform>().Stretch();
  constexpr engine::Vector2 kSize{640.0f, 300.0f};
  engine::GameObject& panel = UiStyle::Panel(root.transform(), "Panel", kSize);
  engine::Image& arc = UiStyle::Icon(panel.transform(), "Spinner", UiIcon::Spinner, 88.0f, {0.0f, 62.0f}, UiColors::Accent);
  engine::Text& label = UiStyle::Label(panel.transform(), "Text", IConnectionController::LoadingText(0.0f),
                                       UiTextSize::Heading, {kSize.x - UiStyle::kPadding * 2, 60.0f}, {0.0f, -34.0f},
                                       engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  // The bar is 14 high, so adding 7 to the bottom edge at -150 plus padding leaves exactly
  // kPadding below it.
  engine::Image& fill = UiStyle::ProgressBar(panel.transform(), "Progress", {kSize.x - UiStyle::kPadding * 2, 14.0f},
                                             {0.0f, -kSize.y * 0.5f + UiStyle::kPadding + 7.0f});
  UiStyle::SetProgress(fill, 0.0f);
  LoadingWindow& w = root.AddComponent<LoadingWindow>();
  w.text = &label;
  w.bar = &fill;
  w.spinner = &arc;
  return t;
}

// Starts again from zero, so a reopened window does not show the progress of the last connection.
void LoadingWindow::OnOpen() { UpdateConnectionStatus(0.0f); }

void LoadingWindow::Update() {
  if (spinner == nullptr) return;
  engine::Transform& t = spinner->transform();
  engine::Vector3 e = t.LocalEulerAngles();
  // Unscaled time keeps the spinner turning while the game's time scale is zero.
  t.SetLocalEulerAngles({0.0f, 0.0f, e.z - kSpinDegreesPerSecond * engine::Time::UnscaledDeltaTime()});
}

void LoadingWindow::CloseConnectionStatus() { Quit(); }

// Only shows the message; the window stays open until CloseConnectionStatus is called.
void LoadingWindow::ThrowConnectionError(const std::string& error) { Toast::Show(error); }

void LoadingWindow::UpdateConnectionStatus(float progress) {
  if (text != nullptr) text->SetText(LoadingText(progress));
  if (bar != nullptr) UiStyle::SetProgress(*bar, progress);
}

void LoadingWindow::RemapReferences(const engine::CloneMap& map) {
  text = map.Remap(text);
  bar = map.Remap(bar);
  spinner = map.Remap(spinner);
}

}  // namespace vk::game

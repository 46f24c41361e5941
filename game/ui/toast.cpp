/*
 * Lays out a message pill and runs its hold and fade. Show finds the live toast through main_, and
 * Begin sets the text, fits the pill and starts the coroutine Run. The static toastId links them:
 * each Begin raises it, and a Run whose number is no longer current ends by itself.
 */
#include "game/ui/toast.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/config/trace_writer.h"
#include "game/ui/ui_style.h"

namespace vk::game {

Toast::~Toast() {
  // A newer toast may have taken main_ in its Awake, so an older one clears it only while it still
  // points here.
  if (main_ == this) main_ = nullptr;
}

void Toast::Awake() { main_ = this; }

Toast& Toast::Build(engine::Transform& canvas) {
  constexpr engine::Vector2 kSize{1100.0f, 96.0f};
  engine::GameObject& root = UiStyle::Stretched(canvas, "Toast");
  engine::CanvasGroup& group = root.AddComponent<engine::CanvasGroup>();
  group.SetAlpha(0.0f);
  group.SetBlocksRaycasts(false);  // a message never takes a press meant for what lies under it
  group.SetInteractable(false);
  engine::GameObject& pill = UiStyle::Panel(root.transform(), "Pill", kSize, {0.0f, 150.0f}, {0.5f, 0.0f});
  // An accent stripe on the left edge and the info mark.
  engine::GameObject& stripe = engine::UiElement::Create("Stripe", &pill.transform());
  auto* rt = stripe.GetComponent<engine::RectTransform>();
  rt->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  rt->SetSizeDelta({10.0f, kSize.y - 36.0f});
  rt->SetAnchoredPosition({26.0f, 0.0f});
  engine::Image& stripeImage = stripe.AddComponent<engine::Image>(UiColors::Accent);
  stripeImage.SetSprite(UiSprites::Rounded());
  stripeImage.SetType(engine::Image::Type::Sliced);
  stripeImage.SetRaycastTarget(false);
  // Icon and text keep their place from the left edge while the pill fits its text.
  engine::Image& icon = UiStyle::Icon(pill.transform(), "Icon", UiIcon::Info, 40.0f, {}, UiColors::Accent);
  auto* iconRect = icon.rectTransform();
  iconRect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  iconRect->SetAnchoredPosition({76.0f, 0.0f});
  // The box is 1100 - 160 = 940 wide and starts at 120, which leaves 40 free at the right edge;
  // Begin keeps the same 160 when it resizes.
  engine::Text& label = UiStyle::Label(pill.transform(), "Text", "", UiTextSize::Body, {kSize.x - 160.0f, kSize.y}, {},
                                       engine::TextAnchor::MiddleLeft, UiColors::Text);
  auto* labelRect = label.rectTransform();
  labelRect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  labelRect->SetPivot({0.0f, 0.5f});
  labelRect->SetAnchoredPosition({120.0f, 0.0f});
  Toast& toast = root.AddComponent<Toast>();
  toast.canvasGroup = &group;
  // Without wrapping, the measured width follows the message and not the box, which Begin relies
  // on to fit the pill.
  label.SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
  toast.text = &label;
  toast.pill = pill.GetComponent<engine::RectTransform>();
  return toast;
}

void Toast::Show(const std::string& message) {
  // A toast that is switched off counts as none. Begin writes its own trace, so either path traces
  // the message once.
  if (main_ != nullptr && main_->IsActiveAndEnabled()) {
    main_->Begin(message);
    return;
  }
  TraceWriter::Write("toast", {{"text", message}});
  engine::Log::Info("toast (no toast on screen): ", message);
}

void Toast::Begin(const std::string& message) {
  if (text != nullptr) {
    text->SetText(message);
    // The pill fits its text, within limits.
    if (pill != nullptr) {
      // A text 500 wide gives a pill of 700 and a text box of 540; one 100 wide would give 300 and
      // is raised to 560.
      float width = std::clamp(text->GetLayout(1.0f).size.x + 200.0f, 560.0f, 1600.0f);
      pill->SetSizeDelta({width, pill->SizeDelta().y});
      if (auto* rt = text->rectTransform()) rt->SetSizeDelta({width - 160.0f, rt->SizeDelta().y});
    }
  }
  // Raised before Run starts, so the new run holds the current number and the older ones no longer
  // match.
  uint32_t id = ++toastId;
  TraceWriter::Write("toast", {{"text", message}});
  StartRoutine(Run(id));
}

engine::Routine Toast::Run(uint32_t id) {
  if (canvasGroup != nullptr) canvasGroup->SetAlpha(1.0f);
  co_await engine::WaitForSecondsRealtime(kHoldSeconds);
  float alpha = 1.0f;
  // An older run wakes from its hold, finds a newer number and ends without touching the alpha
  // that the new run has set to 1.
  while (toastId == id) {
    // Unscaled time keeps the fade at one second whatever the time scale: a frame of 0.25 s takes
    // alpha from 1 to 0.75.
    alpha -= engine::Time::UnscaledDeltaTime();
    if (alpha <= 0.0f) {
      if (canvasGroup != nullptr) canvasGroup->SetAlpha(0.0f);
      co_return;
    }
    if (canvasGroup != nullptr) canvasGroup->SetAlpha(alpha);
    co_await engine::WaitForNextFrame();
  }
}

float Toast::Alpha() const { return canvasGroup != nullptr ? canvasGroup->Alpha() : 0.0f; }

const std::string& Toast::Message() const {
  // Static, so the returned reference stays valid when there is no text part.
  static const std::string none;
  return text != nullptr ? text->GetText() : none;
}

void Toast::RemapReferences(const engine::CloneMap& map) {
  canvasGroup = map.Remap(canvasGroup);
  text = map.Remap(text);
  pill = map.Remap(pill);
}

}  // namespace vk::game

/*
 * Edits one line of text held as UTF-8, with the caret counted in code points. Typing and deleting
 * decode the value, change it and hand it to ChangeValue, which applies the limit, updates the
 * shown elements and tells listeners. Focus is one flag that activation sets and an end of edit or
 * disabling clears; text, keys and the caret's drawing are ignored without it. While focused,
 * LateUpdate places the caret image from the text's layout.
 */
#include "engine/ui/input_field.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/utf8.h"

namespace vk::engine {

// Focus, the text saved for Cancel, the blink start and the event listeners are left at their
// defaults. The element pointers still name the source's elements until RemapReferences runs.
InputField::InputField(const InputField& other)
    : Behaviour(other),
      text_(other.text_),
      placeholder_(other.placeholder_),
      caretImage_(other.caretImage_),
      value_(other.value_),
      limit_(other.limit_),
      contentType_(other.contentType_),
      asterisk_(other.asterisk_),
      readOnly_(other.readOnly_),
      caret_(other.caret_),
      blinkPeriod_(other.blinkPeriod_) {}

void InputField::RemapReferences(const CloneMap& map) {
  Selectable::RemapReferences(map);
  text_ = map.Remap(text_);
  placeholder_ = map.Remap(placeholder_);
  caretImage_ = map.Remap(caretImage_);
}

void InputField::SetTextComponent(Text* text) {
  text_ = text;
  Refresh();
}

void InputField::SetPlaceholder(Graphic* placeholder) {
  placeholder_ = placeholder;
  Refresh();
}

void InputField::SetText(std::string text) {
  std::u32string chars = utf8::Decode(text);
  // The caret stays at its index, or moves back to the end if the new text is shorter.
  ChangeValue(std::move(chars), caret_);
}

void InputField::SetCharacterLimit(int limit) {
  limit_ = std::max(limit, 0);
  // Setting the current text again cuts it to the new limit and reports the change if anything was
  // lost.
  SetText(value_);
}

void InputField::SetContentType(ContentType type) {
  contentType_ = type;
  Refresh();
}

void InputField::SetAsteriskChar(char32_t c) {
  asterisk_ = c;
  Refresh();
}

std::string InputField::DisplayedText() const {
  if (contentType_ != ContentType::Password) return value_;
  std::string masked;
  // Counts code points, not bytes, so the mask has the same caret stops as the value.
  size_t n = utf8::Length(value_);
  for (size_t i = 0; i < n; ++i) utf8::Append(masked, asterisk_);
  return masked;
}

void InputField::SetCaretPosition(int position) {
  caret_ = std::clamp(position, 0, static_cast<int>(utf8::Length(value_)));
  RestartBlink();
}

// The common path for changes to the text. With limit 3, "abcd" and caret 4 become "abc" and caret
// 3. Listeners run last, so they read the new value and caret, and an unchanged value does not
// call them.
void InputField::ChangeValue(std::u32string chars, int caret) {
  if (limit_ > 0 && chars.size() > static_cast<size_t>(limit_)) chars.resize(static_cast<size_t>(limit_));
  std::string value = utf8::Encode(chars);
  caret_ = std::clamp(caret, 0, static_cast<int>(chars.size()));
  RestartBlink();
  if (value == value_) {
    Refresh();
    return;
  }
  value_ = std::move(value);
  Refresh();
  onValueChanged_.Invoke(value_);
}

void InputField::Refresh() {
  if (text_ != nullptr) text_->SetText(DisplayedText());
  if (placeholder_ != nullptr) placeholder_->gameObject().SetActive(value_.empty());
}

void InputField::RestartBlink() { blinkStart_ = Time::UnscaledNow(); }

bool InputField::CaretVisible() const {
  if (!focused_) return false;
  // A period of zero or less means a steady caret, and keeps zero out of fmod.
  if (blinkPeriod_ <= 0.0f) return true;
  // With a period of 1, 2.3 seconds after the restart gives phase 0.3 (shown), and 2.7 gives 0.7
  // (hidden).
  double phase = std::fmod(Time::UnscaledNow() - blinkStart_, static_cast<double>(blinkPeriod_));
  return phase < static_cast<double>(blinkPeriod_) * 0.5;
}

void InputField::ActivateInputField() {
  if (focused_ || !IsActiveAndEnabled() || !IsInteractable()) return;
  // Set before the selection below, so that an OnSelect it causes comes back here and returns at
  // once.
  focused_ = true;
  valueAtFocus_ = value_;
  caret_ = static_cast<int>(utf8::Length(value_));
  RestartBlink();
  if (EventSystem* events = EventSystem::Current(); events != nullptr && events->CurrentSelected() != &gameObject()) {
    events->SetSelectedGameObject(&gameObject());
  }
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the listeners run, so a deselection they cause does not report the end twice.
  focused_ = false;
  // LateUpdate stops at once without focus, so the caret has to be hidden here.
  if (caretImage_ != nullptr) caretImage_->SetEnabled(false);
  onEndEdit_.Invoke(value_);
}

void InputField::OnPointerClick(PointerEventData&) { ActivateInputField(); }

void InputField::OnSubmit() { ActivateInputField(); }

void InputField::OnSelect() {
  Selectable::OnSelect();
  ActivateInputField();
}

void InputField::OnDeselect() {
  DeactivateInputField();
  Selectable::OnDeselect();
}

void InputField::OnDisable() {
  // The edit stops without an end-of-edit event: the field may be going away with its scene, and its
  // listeners with it.
  focused_ = false;
  Selectable::OnDisable();
}

void InputField::OnTextInput(std::string_view utf8Text) {
  if (!focused_ || readOnly_) return;
  std::u32string chars = utf8::Decode(value_);
  std::u32string typed;
  // One line: control characters and line breaks are not typed into it.
  for (char32_t c : utf8::Decode(utf8Text)) {
    if (c >= 0x20 && c != 0x7F) typed.push_back(c);
  }
  if (typed.empty()) return;
  if (limit_ > 0) {
    // The typed text is cut, not the whole: ChangeValue alone would drop the old text's tail after
    // an insertion in the middle. With limit 5 and 3 characters present, typing 4 keeps the first
    // 2.
    size_t room = chars.size() >= static_cast<size_t>(limit_) ? 0 : static_cast<size_t>(limit_) - chars.size();
    typed.resize(std::min(typed.size(), room));
    if (typed.empty()) return;
  }
  size_t at = static_cast<size_t>(std::clamp(caret_, 0, static_cast<int>(chars.size())));
  chars.insert(at, typed);
  ChangeValue(std::move(chars), static_cast<int>(at + typed.size()));
}

void InputField::OnEditKey(EditKey key) {
  if (!focused_) return;
  std::u32string chars = utf8::Decode(value_);
  int length = static_cast<int>(chars.size());
  switch (key) {
    // SetCaretPosition clamps, so Left at 0 and Right at the end stay put.
    case EditKey::Left: SetCaretPosition(caret_ - 1); break;
    case EditKey::Right: SetCaretPosition(caret_ + 1); break;
    case EditKey::Home: SetCaretPosition(0); break;
    case EditKey::End: SetCaretPosition(length); break;
    case EditKey::Backspace:
      if (readOnly_ || caret_ == 0) break;
      // In "abc" with the caret at 2 this removes "b", leaving "ac" and the caret at 1.
      chars.erase(static_cast<size_t>(caret_ - 1), 1);
      ChangeValue(std::move(chars), caret_ - 1);
      break;
    case EditKey::Delete:
      if (readOnly_ || caret_ >= length) break;
      chars.erase(static_cast<size_t>(caret_), 1);
      ChangeValue(std::move(chars), caret_);
      break;
    case EditKey::Submit: DeactivateInputField(); break;
    case EditKey::Cancel:
      // Restored before the edit ends, so end-of-edit listeners receive the old text.
      if (!readOnly_) SetText(valueAtFocus_);
      DeactivateInputField();
      break;
  }
}

Image* InputField::Caret() {
  if (caretImage_ != nullptr || text_ == nullptr) return caretImage_;
  GameObject& o = GameObject::Create(gameObject().Name() + " Caret", &text_->transform());
  RectTransform& rt = o.AddComponent<RectTransform>();
  rt.SetSizeDelta({2.0f, 10.0f});
  caretImage_ = &o.AddComponent<Image>();
  // The caret lies over the text and must not take clicks meant for the field.
  caretImage_->SetRaycastTarget(false);
  caretImage_->SetColor(text_->GetColor());
  return caretImage_;
}

void InputField::LateUpdate() {
  if (!focused_) return;
  Image* caret = Caret();
  if (caret == nullptr) return;
  RectTransform* textRect = text_->rectTransform();
  RectTransform* caretRect = caret->rectTransform();
  Canvas* canvas = gameObject().GetComponentInParent<Canvas>();
  if (textRect == nullptr || caretRect == nullptr) return;
  // Caret stops come from the displayed text's layout (masked or not, the same number of characters).
  const Text::Layout& layout = text_->GetLayout(canvas != nullptr ? canvas->ScaleFactor() : 1.0f);
  // The caret may lie past the last stop, so it is held to it. The layout must have at least one
  // stop, as size() - 1 would wrap on an empty list.
  size_t index = std::min(static_cast<size_t>(caret_), layout.caret.size() - 1);
  Vector2 stop = layout.caret[index];
  Vector2 pivot = textRect->Pivot();
  // Anchoring at the text's pivot makes the stop's coordinates usable as the anchored position.
  caretRect->SetAnchors(pivot, pivot);
  caretRect->SetPivot({0.5f, 0.0f});
  // A line height of 50 gives a width of 3; at 20 the product is 1.2, so the minimum of 2 applies.
  caretRect->SetSizeDelta({std::max(2.0f, layout.lineHeight * 0.06f), layout.ascender + layout.descender});
  // The caret's pivot is its bottom edge, so it starts one descender below the baseline and
  // reaches up to the ascender.
  caretRect->SetAnchoredPosition({stop.x, stop.y - layout.descender});
  caret->SetEnabled(CaretVisible());
}

}  // namespace vk::engine

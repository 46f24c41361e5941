#pragma once
// A one-line text input. Clicking it (or selecting it, or a submit from navigation) focuses it: typed
// text is inserted at the caret, Backspace and Delete remove around it, Left, Right, Home and End move
// it. Enter ends the edit; Escape puts back the text it had when the edit began and ends the edit;
// losing the selection (clicking elsewhere) ends it too. Every such end calls OnEndEdit with the text;
// a field that is disabled or deactivated stops editing quietly. A read-only field keeps its text (code
// may still set it) but its caret moves.
//
// The field shows its text in TextComponent (as one mask character per character for passwords) and
// shows Placeholder only while the text is empty. The blinking caret is a child of the text element,
// made when first needed.

#include <string>
#include <string_view>

#include "engine/ui/selectable.h"
#include "engine/ui/ui_event.h"

namespace vk::engine {

class Image;
class Text;

class InputField : public Behaviour<InputField, Selectable>,
                   public IPointerClickHandler,
                   public ISubmitHandler,
                   public ITextInputHandler {
 public:
  enum class ContentType { Standard, Password };

  InputField() = default;
  // A copy keeps the settings and text; it is not focused.
  InputField(const InputField& other);

  Text* TextComponent() const { return text_; }
  void SetTextComponent(Text* text);
  Graphic* Placeholder() const { return placeholder_; }
  void SetPlaceholder(Graphic* placeholder);

  const std::string& GetText() const { return value_; }
  // Cut to the character limit; calls OnValueChanged when the text changes.
  void SetText(std::string text);
  // Code points; 0 for no limit.
  int CharacterLimit() const { return limit_; }
  void SetCharacterLimit(int limit);
  ContentType GetContentType() const { return contentType_; }
  void SetContentType(ContentType type);
  char32_t AsteriskChar() const { return asterisk_; }
  void SetAsteriskChar(char32_t c);
  bool ReadOnly() const { return readOnly_; }
  void SetReadOnly(bool on) { readOnly_ = on; }
  // What the text element shows.
  std::string DisplayedText() const;

  bool IsFocused() const { return focused_; }
  // Between code points: 0 before the first, length after the last.
  int CaretPosition() const { return caret_; }
  void SetCaretPosition(int position);
  // Seconds for one blink (shown half of it).
  float CaretBlinkPeriod() const { return blinkPeriod_; }
  void SetCaretBlinkPeriod(float seconds) { blinkPeriod_ = seconds; }
  // Whether the caret is drawn now (focused and in the shown half of a blink).
  bool CaretVisible() const;

  UiEvent<const std::string&>& OnValueChanged() { return onValueChanged_; }
  UiEvent<const std::string&>& OnEndEdit() { return onEndEdit_; }

  // Focus and the end of an edit, for code.
  void ActivateInputField();
  void DeactivateInputField();

  void OnPointerClick(PointerEventData& data) override;
  void OnSubmit() override;
  void OnSelect() override;
  void OnDeselect() override;
  void OnTextInput(std::string_view utf8Text) override;
  void OnEditKey(EditKey key) override;

  void RemapReferences(const CloneMap& map) override;

 protected:
  void Start() override { Refresh(); }
  void OnDisable() override;
  void LateUpdate() override;

 private:
  void Refresh();
  void RestartBlink();
  void ChangeValue(std::u32string chars, int caret);
  Image* Caret();

  Text* text_ = nullptr;
  Graphic* placeholder_ = nullptr;
  Image* caretImage_ = nullptr;
  std::string value_;
  std::string valueAtFocus_;
  int limit_ = 0;
  ContentType contentType_ = ContentType::Standard;
  char32_t asterisk_ = U'*';
  bool readOnly_ = false;
  bool focused_ = false;
  int caret_ = 0;
  float blinkPeriod_ = 1.0f;
  double blinkStart_ = 0.0;
  UiEvent<const std::string&> onValueChanged_;
  UiEvent<const std::string&> onEndEdit_;
};

}  // namespace vk::engine

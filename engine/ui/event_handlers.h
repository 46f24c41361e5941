#pragma once
// Interfaces of components that take UI events. A component implements the ones it needs; the event
// system finds them on the object under the pointer or on its nearest parent that has one.

#include <string_view>

#include "engine/ui/pointer_event_data.h"

namespace vk::engine {

enum class UiEventKind { PointerEnter, PointerExit, PointerDown, PointerUp, PointerClick, Select, Deselect, Submit };

// Editing keys sent to the selected element (the focused text input).
enum class EditKey { Backspace, Delete, Left, Right, Home, End, Submit, Cancel };

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& data) = 0;
};

class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& data) = 0;
};

class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& data) = 0;
};

class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& data) = 0;
};

class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& data) = 0;
};

class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};

class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

class ISubmitHandler {
 public:
  virtual ~ISubmitHandler() = default;
  virtual void OnSubmit() = 0;
};

// Typed text and editing keys, for the selected element.
class ITextInputHandler {
 public:
  virtual ~ITextInputHandler() = default;
  virtual void OnTextInput(std::string_view utf8Text) = 0;
  virtual void OnEditKey(EditKey key) = 0;
};

}  // namespace vk::engine

/*
 * Assembles the UI of a scene and passes typed text to the focused field. Build creates the canvas
 * with its windows parent, blocker, toast layer, event system and key navigation; Navigate then
 * connects a window controller to that navigation. Update feeds the frame's typing to the field,
 * and OnDestroy undoes the links that reach outside the canvas.
 */
#include "game/ui/ui_root.h"

#include "engine/scene/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/event_system.h"
#include "engine/ui/input_field.h"
#include "game/ui/blocker_window.h"
#include "game/ui/event_controller.h"
#include "game/ui/toast.h"
#include "game/ui/ui_effect.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

UiRoot& UiRoot::Build(const std::string& name, int sortingOrder) {
  engine::GameObject& canvas = UiStyle::Canvas(name, sortingOrder);
  UiRoot& root = canvas.AddComponent<UiRoot>();
  root.windows_ = &UiStyle::Stretched(canvas.transform(), "Windows").transform();
  root.blocker_ = &UiStyle::Blocker(canvas.transform());
  // Toasts draw over every window and the blocker.
  engine::GameObject& toasts = UiStyle::Canvas(name + "Toasts", sortingOrder + 100);
  root.toast_ = &Toast::Build(toasts.transform());
  root.events_ = &canvas.AddComponent<engine::EventSystem>();
  root.events_->SetPointerSource(&root.pointers_);
  canvas.AddComponent<UIEffect>().selectionColor = {UiColors::Selection, UiColors::TextOnAccent};
  engine::GameObject& navigation = engine::GameObject::Create(name + "Navigation");
  EventController::Create(navigation);
  root.navigation_ = navigation.Handle();
  return root;
}

BlockerController& UiRoot::Blocker() const { return blocker_->Controller(); }

void UiRoot::Navigate(WindowsController& windows) {
  // The earlier handler is kept and runs first. Assigning onOpen after this call would replace
  // both, and opened windows would no longer become the navigation page.
  auto previous = windows.GetEvents().onOpen;
  windows.GetEvents().onOpen = [previous](Window& w) {
    if (previous) previous(w);
    EventController::SwitchPage(&w.gameObject());
  };
  // The controller is captured by reference, so it must live as long as the cancel handler can be
  // called.
  EventController::OnCancel([&windows] { windows.Return(); });
}

namespace {

// The text input being typed into, or null.
engine::InputField* TypingField(engine::EventSystem* events) {
  engine::GameObject* selected = events != nullptr ? events->CurrentSelected() : nullptr;
  // A field can stay selected after its window is hidden; it must not go on taking text.
  if (selected == nullptr || !selected->ActiveInHierarchy()) return nullptr;
  engine::InputField* field = selected->GetComponent<engine::InputField>();
  return field != nullptr && field->IsFocused() ? field : nullptr;
}

// This frame's typing into the field: characters, backspace and the caret keys.
void Type(engine::InputField& field) {
  std::string text;
  // Flushing before each backspace keeps the typed order: "ab", backspace, "c" inserts ab, deletes
  // the b and then inserts c. Newlines are dropped.
  auto flush = [&] {
    if (!text.empty()) field.OnTextInput(text);
    text.clear();
  };
  for (char c : engine::Input::InputString()) {
    if (c == '\b') {
      flush();
      field.OnEditKey(engine::EditKey::Backspace);
    } else if (c != '\n') {
      text.push_back(c);
    }
  }
  flush();
  using engine::KeyCode;
  // Caret keys apply after all of the frame's characters: x and Left in one frame insert x, then
  // step back over it.
  const std::pair<KeyCode, engine::EditKey> keys[] = {{KeyCode::LeftArrow, engine::EditKey::Left},
                                                      {KeyCode::RightArrow, engine::EditKey::Right},
                                                      {KeyCode::Home, engine::EditKey::Home},
                                                      {KeyCode::End, engine::EditKey::End},
                                                      {KeyCode::Delete, engine::EditKey::Delete}};
  for (const auto& [key, edit] : keys) {
    if (engine::Input::GetKeyDown(key)) field.OnEditKey(edit);
  }
}

}  // namespace

// Typed text reaches the focused field here, not in the key navigation, so it also arrives while a touch
// scheme has the navigation locked (an on-screen keyboard).
void UiRoot::Update() {
  if (engine::InputField* field = TypingField(events_)) Type(*field);
}

void UiRoot::OnDestroy() {
  // The pointer source is a member of this root, so the event system must let go of it before the
  // root's memory is released.
  if (events_ != nullptr) events_->SetPointerSource(nullptr);
  // The navigation object is created outside the canvas and does not go down with it. The handle
  // yields null if it was destroyed earlier.
  if (engine::GameObject* navigation = navigation_.Get()) engine::Destroy(*navigation);
}

}  // namespace vk::game

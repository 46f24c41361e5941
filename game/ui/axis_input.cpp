/*
 * Turns four input axes into keyboard and gamepad navigation of a page. SwitchPage starts a scan,
 * which waits for the end of the frame, sorts the page's clickable images into rows and selects
 * one; until it finishes, Update ignores input. After that Update moves the selection through the
 * grid, and the selected element receives synthetic pointer events as if a mouse were over it.
 * SwitchImage brings in the real pointer's choice, so both share one selection. Grid, selection
 * and page history hold weak handles, because elements can vanish between frames.
 */
#include "game/ui/axis_input.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/execute_events.h"
#include "engine/ui/input_field.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/config/trace_writer.h"
#include "game/ui/cursor_controller.h"
#include "game/ui/event_controller.h"
#include "game/ui/ui_effect.h"

namespace vk::game {
namespace {

// Submit and return repeat more slowly than directions: a held button should not race through dialogs.
constexpr float kButtonSecondDelay = 0.6f;
constexpr float kButtonNextDelay = 0.3f;

// Used only while the grid is built. Positions are rounded to whole units so that elements on
// nearly the same level compare as one row.
struct Cell {
  int posX;
  int posY;
  engine::GameObject* image;
};

}  // namespace

std::string AxisInput::Coordinate::ToString() const {
  return "Coordinates: (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

// Returns the sign when a press or repeat is due, else 0. Releasing the axis resets the delay, so
// the next press counts at once, and a reversed direction does not wait either.
int AxisInput::AxisController::HasInput(float value, float unscaledDeltaTime) {
  int sign = value > 0.0f ? 1 : value < 0.0f ? -1 : 0;
  if (sign == 0) {
    delay = 0.0f;
    clickId = 0;
    return 0;
  }
  delay -= unscaledDeltaTime;
  if (delay > 0.0f && sign == oldValue) return 0;
  // A stick tilted too little returns before the delay is renewed, so it can fire as soon as it
  // passes the threshold.
  if (!button && std::fabs(value) < kStickThreshold) return 0;
  if (button) {
    // A held button fires at about 0, 0.6, 0.9 and 1.2 s, each time on the first frame after the
    // delay has run out.
    delay = clickId == 0 ? kButtonSecondDelay : kButtonNextDelay;
  } else {
    delay = clickId == 0 ? kSecondClickDelay : kNextClickDelay;
  }
  ++clickId;
  oldValue = sign;
  return sign;
}

int AxisInput::AxisController::HasInput() {
  // Unscaled time keeps the repeats going while game time is slowed or stopped.
  return HasInput(engine::Input::GetAxis(name), engine::Time::UnscaledDeltaTime());
}

AxisInput::~AxisInput() = default;

// The flag marks submit and cancel as buttons, which skip the stick threshold.
void AxisInput::Begin(const std::string& h, const std::string& v, const std::string& s, const std::string& c) {
  horizontal = AxisController(h, false);
  vertical = AxisController(v, false);
  submit = AxisController(s, true);
  cancel = AxisController(c, true);
}

namespace {

// The text input the player is typing into, or null.
engine::InputField* TypingField() {
  engine::EventSystem* events = engine::EventSystem::Current();
  engine::GameObject* selected = events != nullptr ? events->CurrentSelected() : nullptr;
  if (selected == nullptr || !selected->ActiveInHierarchy()) return nullptr;
  engine::InputField* field = selected->GetComponent<engine::InputField>();
  // A field that is selected but not being edited does not count, so the keys still navigate.
  return field != nullptr && field->IsFocused() ? field : nullptr;
}

}  // namespace

void AxisInput::Update() {
  // A scan is pending and the grid may still describe the previous page.
  if (blockade != 0) return;
  // While a field takes typing (UiRoot feeds it), letters and arrows edit it; Return or the back key
  // ends the edit, and the keys navigate again.
  if (engine::InputField* typing = TypingField()) {
    // Both are read before the test so that each keeps its own delay running. The Return that ends
    // an edit has thereby used up its first press, and holding it does not click at once in the
    // next frames.
    bool submitted = submit.HasInput() != 0;
    bool cancelled = cancel.HasInput() != 0;
    if (submitted || cancelled) typing->DeactivateInputField();
    return;
  }
  // Horizontal wins when both directions are held, so a diagonal moves one step along the row.
  if (int h = horizontal.HasInput(); h != 0) {
    HorizontalAxis(h);
  } else if (int v = vertical.HasInput(); v != 0) {
    VerticalAxis(v);
  }
  if (submit.HasInput() != 0) {
    Submit();
  } else if (cancel.HasInput() != 0) {
    Cancel();
  }
}

void AxisInput::HorizontalAxis(int direction) {
  int target = currentX + direction;
  CursorController::HideAndWait();
  if (currentY < 0 || currentY >= RowsAmount()) return;
  // The selection stops at the ends of a row and does not wrap round.
  if (target >= 0 && target < static_cast<int>(grid[static_cast<size_t>(currentY)].size())) Select(target, currentY);
}

void AxisInput::VerticalAxis(int direction) {
  int target = currentY - direction;  // up goes to the row above
  CursorController::HideAndWait();
  if (target < 0 || target >= RowsAmount()) return;
  int length = static_cast<int>(grid[static_cast<size_t>(target)].size());
  // Coming from column 4 to a row of two cells lands on column 1, and that becomes the new column.
  Select(std::min(currentX, length - 1), target);
}

void AxisInput::SendEvent(engine::GameObject& target, int kind) {
  engine::PointerEventData data;
  data.synthetic = true;
  data.pointerEnter = &target;
  data.pointerPress = &target;
  // Handlers can tell key input from the mouse by this flag, which is cleared only while the event
  // is being delivered.
  UIEffect::MouseInput = false;
  engine::ExecuteEvents::Execute(target, static_cast<engine::UiEventKind>(kind), data);
  UIEffect::MouseInput = true;
}

void AxisInput::Submit() {
  if (engine::GameObject* selected = selectedImage.Get(); selected != nullptr && selected->ActiveInHierarchy()) {
    SendEvent(*selected, static_cast<int>(engine::UiEventKind::PointerClick));
  }
}

void AxisInput::Cancel() {
  UIEffect::MouseInput = false;
  if (onCancel) {
    // Runs a copy, because the action may replace `onCancel` and would otherwise destroy the
    // function that is running.
    std::function<void()> action = onCancel;
    action();
  }
  UIEffect::MouseInput = true;
}

// Moves the selection to a cell, with the column limited to the row's length. An empty page or a
// row outside the grid switches navigation off instead.
void AxisInput::Select(int column, int row) {
  if (emptyPage || row < 0 || row >= RowsAmount()) {
    EventController::Disable();
    return;
  }
  const auto& cells = grid[static_cast<size_t>(row)];
  if (cells.empty()) return;
  column = std::clamp(column, 0, static_cast<int>(cells.size()) - 1);
  engine::GameObject* next = cells[static_cast<size_t>(column)].Get();
  engine::GameObject* previous = selectedImage.Get();
  // The old element gets its exit before the new one gets its enter, so two highlights never
  // overlap here.
  if (previous != nullptr && previous != next) SendEvent(*previous, static_cast<int>(engine::UiEventKind::PointerExit));
  // The position is stored even if the element has gone, so the next key press continues from this
  // cell.
  currentX = column;
  currentY = row;
  if (next == nullptr) return;
  selectedImage = next->Handle();
  SendEvent(*next, static_cast<int>(engine::UiEventKind::PointerEnter));
  if (next != previous) TraceWriter::Write("focus", {{"element", next->Name()}});
}

// Leaves `column` and `row` untouched when the image is not found; SwitchImage relies on this.
bool AxisInput::FindInGrid(const engine::GameObject& image, int& column, int& row) const {
  for (size_t y = 0; y < grid.size(); ++y) {
    for (size_t x = 0; x < grid[y].size(); ++x) {
      if (grid[y][x].Get() == &image) {
        column = static_cast<int>(x);
        row = static_cast<int>(y);
        return true;
      }
    }
  }
  return false;
}

void AxisInput::SwitchImage(engine::GameObject& image) {
  engine::GameObject* previous = selectedImage.Get();
  if (previous == &image) return;
  // The pointer took over: the old selection loses its highlight, so only one thing ever looks focused.
  if (previous != nullptr) SendEvent(*previous, static_cast<int>(engine::UiEventKind::PointerExit));
  selectedImage = image.Handle();
  // An image outside the grid becomes the selection too, but the keys then continue from the old
  // position.
  int x = currentX, y = currentY;
  if (FindInGrid(image, x, y)) {
    currentX = x;
    currentY = y;
  }
  TraceWriter::Write("focus", {{"element", image.Name()}});
}

void AxisInput::SetWaitingImage(engine::GameObject* image) {
  waitingImage = image != nullptr ? image->Handle() : engine::WeakHandle<engine::GameObject>();
}

// Remembers where the selection stood on a page that is left. Leaving A at column 2, row 1 for B
// stores that position and starts B at 0, 0; returning to A restores it and drops the entry.
void AxisInput::SwitchPage(engine::GameObject* oldPage, engine::GameObject* newPage) {
  auto find = [this](engine::GameObject* page) {
    return std::find_if(history.begin(), history.end(), [page](const auto& entry) { return entry.first.Get() == page; });
  };
  // The null test matters because a null page would match an entry whose object has been
  // destroyed.
  if (auto it = find(newPage); newPage != nullptr && it != history.end()) {
    currentX = it->second.x;
    currentY = it->second.y;
    history.erase(it);
  } else {
    if (oldPage != nullptr && find(oldPage) == history.end()) history.emplace_back(oldPage->Handle(), Current());
    currentX = 0;
    currentY = 0;
  }
  // Forget pages that are gone.
  std::erase_if(history, [](const auto& entry) { return entry.first.Get() == nullptr; });
  // Comes last, since the scan selects from the position set above.
  ScanPage(newPage);
}

void AxisInput::ScanPage(engine::GameObject* page) {
  StartRoutine(Scan(page != nullptr ? page->Handle() : engine::WeakHandle<engine::GameObject>()));
}

engine::Routine AxisInput::Scan(engine::WeakHandle<engine::GameObject> page) {
  // The newest scan owns the blockade. If scans 1 and 2 start in one frame, scan 1 wakes, sees 2
  // and leaves the work to scan 2.
  int number = ++scans;
  blockade = number;
  // A scan that dies with its component (the object deactivated) must not hold navigation back.
  struct Release {
    AxisInput* self;
    int number;
    ~Release() {
      // Releases only its own number, so an older scan that ends cannot lift the block of a newer
      // one.
      if (self->blockade == number) self->blockade = 0;
    }
  } release{this, number};
  co_await engine::WaitForEndOfFrame();
  if (blockade != number) co_return;  // a newer scan finishes the work
  ++finishedScans;
  FinishScan(page.Get());
  blockade = 0;
}

bool AxisInput::IsSelectable(const engine::GameObject& object) {
  return engine::ExecuteEvents::CanHandle(object, engine::UiEventKind::PointerClick);
}

void AxisInput::BuildGrid(engine::GameObject& page) {
  // Corners are read below, and a page opened in this frame must be laid out first.
  engine::Canvas::ForceUpdateCanvases();
  images_ = page.GetComponentsInChildren<engine::Image>();
  std::vector<Cell> cells;
  for (engine::Image* image : images_) {
    if (!image->IsActiveAndEnabled() || !image->RaycastTarget() || !IsSelectable(image->gameObject())) continue;
    engine::RectTransform* rt = image->rectTransform();
    if (rt == nullptr) continue;
    engine::Vector3 corners[4];
    rt->GetCanvasCorners(corners);
    cells.push_back({static_cast<int>(std::lround(corners[0].x)), static_cast<int>(std::lround(corners[0].y)),
                     &image->gameObject()});
  }
  // Higher rows come first, then left to right. Corners (300, 500), (100, 500) and (100, 400) give
  // a first row with x 100 and 300 and a second row with one cell. Elements at the same spot keep
  // their order in the hierarchy.
  std::stable_sort(cells.begin(), cells.end(), [](const Cell& a, const Cell& b) {
    return a.posY != b.posY ? a.posY > b.posY : a.posX < b.posX;
  });
  grid.clear();
  for (size_t i = 0; i < cells.size(); ++i) {
    // A new row starts whenever the height changes, so no row is ever empty, which VerticalAxis
    // and FinishScan count on.
    if (i == 0 || cells[i].posY != cells[i - 1].posY) grid.emplace_back();
    grid.back().push_back(cells[i].image->Handle());
  }
  emptyPage = grid.empty();
}

void AxisInput::FinishScan(engine::GameObject* page) {
  if (page == nullptr) return;
  BuildGrid(*page);
  // The image a window asked to begin on counts only on its own page: a popup opened over that window
  // keeps the keys on the popup and leaves the wish for when its window is in front again.
  int waitingX = currentX, waitingY = currentY;
  engine::GameObject* waiting = waitingImage.Get();
  if (waiting != nullptr && FindInGrid(*waiting, waitingX, waitingY)) {
    engine::GameObject* previous = selectedImage.Get();
    if (previous != nullptr && previous != waiting) SendEvent(*previous, static_cast<int>(engine::UiEventKind::PointerExit));
    currentX = waitingX;
    currentY = waitingY;
    selectedImage = waiting->Handle();
    SendEvent(*waiting, static_cast<int>(engine::UiEventKind::PointerEnter));
    if (waiting != previous) TraceWriter::Write("focus", {{"element", waiting->Name()}});
    // The wish is fulfilled once; later scans start from the stored position.
    waitingImage.Reset();
    return;
  }
  if (emptyPage) {
    EventController::Disable();
    return;
  }
  // The page may have shrunk since the position was stored, so both indexes are limited to the new
  // grid. It has at least one row here, as the empty case returned above.
  int row = std::clamp(currentY, 0, RowsAmount() - 1);
  int column = std::clamp(currentX, 0, static_cast<int>(grid[static_cast<size_t>(row)].size()) - 1);
  Select(column, row);
}

}  // namespace vk::game

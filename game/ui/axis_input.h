#pragma once
// Menu navigation by keys and gamepads. Each frame it reads four named axes with key repeat (a held
// direction acts at once, again after kSecondClickDelay, then every kNextClickDelay), moves a selection
// over the grid of the current page's clickable images, and sends the selected image synthetic pointer
// enter, exit and click events, so mouse, touch and axis input share one set of handlers. The grid is
// scanned once per page switch or rescan, at the end of the frame (after windows opened in the frame are
// laid out); the newest scan of a frame wins and input waits while one is pending. Each page keeps its
// selection while another page is in front of it.
//
// Clickable images: active images that take pointer hits and whose own object handles a click, so a
// window's background (which takes hits to keep presses from falling through) is not in the grid.
// Rows are images at the same height (their lower-left corner, rounded); rows run top to bottom and
// images in a row left to right. Horizontal moves stop at the ends of a row; vertical moves keep the
// column or take the last image of a shorter row.
//
// While a text input takes typing the directions stay still (letters and arrows belong to the text);
// submit or the back key ends the typing instead of pressing or leaving anything.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/weak_handle.h"

namespace vk::engine {
class GameObject;
class Image;
}  // namespace vk::engine

namespace vk::game {

class AxisInput : public engine::Behaviour<AxisInput> {
 public:
  // Chosen for menus: the second step after 0.4 s, then eight steps a second.
  static constexpr float kSecondClickDelay = 0.4f;
  static constexpr float kNextClickDelay = 0.125f;
  // A stick must be pushed this far to count; button axes count at any value.
  static constexpr float kStickThreshold = 0.3f;

  class AxisController {
   public:
    AxisController() = default;
    AxisController(std::string name, bool button) : name(std::move(name)), button(button) {}
    // The axis's direction (-1, 0, +1) when it acts in this frame, 0 when it does not.
    int HasInput(float value, float unscaledDeltaTime);
    int HasInput();

    std::string name;
    bool button = false;
    float delay = 0.0f;
    int clickId = 0;
    int oldValue = 0;
  };

  struct Coordinate {
    int x = 0;
    int y = 0;
    std::string ToString() const;
  };

  AxisInput() = default;
  AxisInput(const AxisInput& other) : Behaviour(other) {}
  ~AxisInput() override;

  void Begin(const std::string& horizontal, const std::string& vertical, const std::string& submit,
             const std::string& cancel);

  void SwitchPage(engine::GameObject* oldPage, engine::GameObject* newPage);
  // A scan of the page at the end of this frame.
  void ScanPage(engine::GameObject* page);
  void SetWaitingImage(engine::GameObject* image);
  // The mouse moved onto an image: it becomes the selection without events; the old selection exits.
  void SwitchImage(engine::GameObject& image);
  void SetOnCancel(std::function<void()> action) { onCancel = std::move(action); }
  const std::function<void()>& OnCancelAction() const { return onCancel; }
  void ClearHistory() { history.clear(); }
  void ResetBlockade() { blockade = 0; }

  engine::GameObject* SelectedImage() const { return selectedImage.Get(); }
  Coordinate Current() const { return {currentX, currentY}; }
  int RowsAmount() const { return static_cast<int>(grid.size()); }
  bool ScanPending() const { return blockade != 0; }
  bool EmptyPage() const { return emptyPage; }
  // Scans that ran to the end (superseded ones do not count).
  int FinishedScans() const { return finishedScans; }
  const std::vector<std::vector<engine::WeakHandle<engine::GameObject>>>& Grid() const { return grid; }

  // Builds the grid of a page now (what the end-of-frame scan does before it selects).
  void BuildGrid(engine::GameObject& page);
  // Whether an object counts as a clickable image.
  static bool IsSelectable(const engine::GameObject& object);

 protected:
  void Update() override;

 private:
  void HorizontalAxis(int direction);
  void VerticalAxis(int direction);
  void Submit();
  void Cancel();
  void Select(int column, int row);
  void SendEvent(engine::GameObject& target, int kind);
  bool FindInGrid(const engine::GameObject& image, int& column, int& row) const;
  engine::Routine Scan(engine::WeakHandle<engine::GameObject> page);
  void FinishScan(engine::GameObject* page);

  int blockade = 0;
  int scans = 0;  // numbers the scans; blockade holds the newest pending one
  int finishedScans = 0;
  bool emptyPage = false;
  int currentX = 0;
  int currentY = 0;
  std::vector<std::vector<engine::WeakHandle<engine::GameObject>>> grid;
  engine::WeakHandle<engine::GameObject> waitingImage;
  engine::WeakHandle<engine::GameObject> selectedImage;
  AxisController horizontal, vertical, submit, cancel;
  std::function<void()> onCancel;
  std::vector<std::pair<engine::WeakHandle<engine::GameObject>, Coordinate>> history;
  std::vector<engine::Image*> images_;
};

}  // namespace vk::game

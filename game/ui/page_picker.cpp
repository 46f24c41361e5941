/*
 * Turns the pages of a list by switching item objects on and off, and keeps the label and both
 * arrows in step. Clicks, list updates and resets end in ShowPage, which clamps the page number,
 * swaps the visible items and refreshes the widgets. The page data belongs to the pagination and
 * is only borrowed through Attach; until then the picker acts as if the list were empty.
 */
#include "game/ui/page_picker.h"

#include <algorithm>
#include <string>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/ui/event_controller.h"
#include "game/ui/pagination.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

PagePicker& PagePicker::Build(engine::Transform& parent, engine::Vector2 position) {
  engine::GameObject& root = engine::UiElement::Create("PagePicker", &parent);
  auto* rt = root.GetComponent<engine::RectTransform>();
  rt->SetSizeDelta({360.0f, 80.0f});
  rt->SetAnchoredPosition(position);
  // The 72-wide buttons at -140 and 140 cover 104 to 176 on either side of the centre, clear of
  // the 180-wide label (up to 90) and inside the 360-wide root (up to 180).
  StyledButton& left = UiStyle::IconButton(root.transform(), "Previous", UiIcon::ChevronLeft, 72.0f, {-140.0f, 0.0f});
  engine::Text& label = UiStyle::Label(root.transform(), "Page", "1/1", UiTextSize::Heading, {180.0f, 72.0f}, {},
                                       engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  StyledButton& right = UiStyle::IconButton(root.transform(), "Next", UiIcon::ChevronRight, 72.0f, {140.0f, 0.0f});
  PagePicker& picker = root.AddComponent<PagePicker>();
  picker.leftButton = &left;
  picker.text = &label;
  picker.rightButton = &right;
  picker.Awake();  // bind at once: this picker was made live, not from a template
  return picker;
}

// The fields hold Selectables, so a cast reaches the click event. Without the listener count
// check, a second run would make one click turn two pages.
void PagePicker::Awake() {
  // Live pickers bind in Build; a copy from a template binds here. Bind once.
  if (auto* left = dynamic_cast<engine::Button*>(leftButton); left != nullptr && left->OnClick().ListenerCount() == 0) {
    left->OnClick().AddListener([this] { ShowPreviousPage(); });
  }
  if (auto* right = dynamic_cast<engine::Button*>(rightButton); right != nullptr && right->OnClick().ListenerCount() == 0) {
    right->OnClick().AddListener([this] { ShowNextPage(); });
  }
}

void PagePicker::Attach(PagesController* pages, Pagination* owner) {
  pagesController = pages;
  pagination = owner;
}

// False for an empty list: page 0 gives 1, which is not the amount 0.
bool PagePicker::IsLastPage() const { return pagesController != nullptr && currentPageId + 1 == pagesController->amount; }

void PagePicker::ShowNextPage() {
  if (IsLastPage()) {
    if (pagination != nullptr) pagination->LoadNewItems();
    return;
  }
  ShowPage(1);
}

void PagePicker::ShowPreviousPage() { ShowPage(-1); }

// Called after records were added. If they opened no new page it stays put, and unlike
// ShowNextPage it does not ask for more records.
void PagePicker::TryShowNextPage() {
  if (!IsLastPage()) ShowPage(1);
}

void PagePicker::UpdatePage(bool allLoaded) {
  all = allLoaded;
  ShowPage(0);
}

// The old items are not hidden here, because Clear has already destroyed them.
void PagePicker::Forget() {
  currentPage.reset();
  currentPageId = 0;
  ShowPage(0);
}

void PagePicker::ShowPage(int difference) {
  int pages = pagesController != nullptr ? pagesController->amount : 0;
  if (pages <= 0) {
    currentPage.reset();
    currentPageId = 0;
    if (text != nullptr) text->SetText("0/0");
    if (leftButton != nullptr) leftButton->SetInteractable(false);
    if (rightButton != nullptr) rightButton->SetInteractable(false);
    return;
  }
  // With 3 pages, a step of 1 from page 2 stays at 2; if removals cut 5 pages to 3, page 4 also
  // falls back to 2.
  int p = std::clamp(currentPageId + difference, 0, pages - 1);
  // Hiding comes before showing because a refresh of the same page shares its items; the other
  // order would leave them hidden. Handles of destroyed items are empty and skipped.
  if (currentPage) {
    for (auto& handle : currentPage->items) {
      if (engine::GameObject* item = handle.Get()) item->SetActive(false);
    }
  }
  // Fetched again even for an unchanged page number, since items may have been added or removed.
  // New items are created inactive and first appear here.
  currentPage = pagesController->GetPage(p);
  for (auto& handle : currentPage->items) {
    if (engine::GameObject* item = handle.Get()) item->SetActive(true);
  }
  bool changed = p != currentPageId;
  currentPageId = p;
  // Page index 1 of 3 reads "2/3" when everything is loaded, otherwise "2/?".
  if (text != nullptr) text->SetText(std::to_string(p + 1) + "/" + (all ? std::to_string(pages) : std::string("?")));
  if (leftButton != nullptr) leftButton->SetInteractable(p != 0);
  if (rightButton != nullptr) rightButton->SetInteractable(!(all && p == pages - 1));
  // Keys move over what is shown now.
  if (changed) EventController::UpdatePage();
}

// The page data and the pagination are not copied with the picker, so a copy needs its own Attach.
void PagePicker::RemapReferences(const engine::CloneMap& map) {
  leftButton = map.Remap(leftButton);
  text = map.Remap(text);
  rightButton = map.Remap(rightButton);
}

}  // namespace vk::game

#pragma once
// Previous and next buttons with "page/pages" between them. While the list is only partly loaded the
// label reads "page/?" and the next button stays usable on the last page, where it asks the pagination
// for more records. An empty list reads "0/0" with both buttons off.

#include <optional>

#include "engine/core/vector2.h"
#include "engine/scene/component.h"
#include "game/ui/pages_controller.h"

namespace vk::engine {
class Selectable;
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class Pagination;

class PagePicker : public engine::Behaviour<PagePicker> {
 public:
  PagePicker() = default;
  PagePicker(const PagePicker& other)
      : Behaviour(other), leftButton(other.leftButton), text(other.text), rightButton(other.rightButton) {}

  // A picker in the game's look (arrow buttons and the label), centred at `position` of `parent`.
  static PagePicker& Build(engine::Transform& parent, engine::Vector2 position);

  void Attach(PagesController* pages, Pagination* owner);
  void ShowNextPage();
  void ShowPreviousPage();
  void TryShowNextPage();
  bool IsLastPage() const;
  int CurrentPageId() const { return currentPageId; }
  // Stores `all` and shows the current page again (clamped to the page count).
  void UpdatePage(bool all);
  // Forgets the current page (the pagination was cleared).
  void Forget();

  engine::Selectable* LeftButton() const { return leftButton; }
  engine::Selectable* RightButton() const { return rightButton; }
  engine::Text* Label() const { return text; }

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;

 private:
  void ShowPage(int difference);

  engine::Selectable* leftButton = nullptr;
  engine::Text* text = nullptr;
  engine::Selectable* rightButton = nullptr;
  PagesController* pagesController = nullptr;
  Pagination* pagination = nullptr;
  bool all = true;
  std::optional<PaginationPage> currentPage;
  int currentPageId = 0;
};

}  // namespace vk::game

/*
 * Works out how many items fit a container and where each one goes. The first layout calls
 * SetSizeData, which computes both axes, adopts the container's children as the first items and
 * hands the page data to the picker. Place relies on that result and must not run before it.
 */
#include "game/ui/pagination.h"

#include "engine/scene/clone_map.h"

namespace vk::game {

// With margin 10, container 350 and item 100, three items use 4 * 10 + 3 * 100 = 340. The spare 10
// is split over both ends, so the first centre is 5 + 10 + 50 = 65 and the next ones follow at 175
// and 285. A container of exactly 340 holds only two.
Pagination::Axis Pagination::Axis::Make(float margin, float containerSize, float itemSize) {
  Axis a;
  a.gap = margin + itemSize;
  // The most items n with (n + 1) margins and n items strictly inside the container, at least one.
  int n = 1;
  while (static_cast<float>(n + 2) * margin + static_cast<float>(n + 1) * itemSize < containerSize) ++n;
  a.amount = n;
  float used = static_cast<float>(n + 1) * margin + static_cast<float>(n) * itemSize;
  a.margin = (containerSize - used) * 0.5f + margin + itemSize * 0.5f;
  return a;
}

engine::Vector2 Pagination::ContainerSize() const {
  return itemsContainer != nullptr ? itemsContainer->Size() : engine::Vector2::Zero();
}

engine::Vector2 Pagination::ItemSize() const {
  if (itemTemplate == nullptr) return engine::Vector2::Zero();
  auto* rt = itemTemplate->Root().GetComponent<engine::RectTransform>();
  return rt != nullptr ? rt->SizeDelta() : engine::Vector2::Zero();
}

int Pagination::SetSizeData() {
  engine::Vector2 container = ContainerSize(), item = ItemSize();
  horizontal = Axis::Make(margin, container.x, item.x);
  vertical = Axis::Make(margin, container.y, item.y);
  std::vector<engine::WeakHandle<engine::GameObject>> first;
  if (itemsContainer != nullptr) {
    engine::Transform& t = itemsContainer->transform();
    for (int i = 0; i < t.ChildCount(); ++i) first.push_back(t.GetChild(i).gameObject().Handle());
  }
  // Counted before the vector is moved away. The count becomes the id of the first record's item,
  // and itemsAmount marks these children as existing so that they are reused.
  int count = static_cast<int>(first.size());
  pagesController = std::make_unique<PagesController>(std::move(first), horizontal->amount * vertical->amount);
  pagesController->itemsAmount = count;
  if (pagePicker != nullptr) pagePicker->Attach(pagesController.get(), this);
  return count;
}

// With 3 columns and 2 rows, id 10 is number 4 on its page, so row 1, column 1.
void Pagination::Place(engine::GameObject& item, int id) const {
  int perPage = pagesController->itemsPerPage;
  int onPage = id % perPage;
  int row = onPage / horizontal->amount;
  int column = onPage % horizontal->amount;
  auto* rt = item.GetComponent<engine::RectTransform>();
  if (rt == nullptr) return;
  // From the container's top-left corner; every page uses the same places.
  rt->SetAnchors({0.0f, 1.0f}, {0.0f, 1.0f});
  // The axis values measure to item centres, hence the centred pivot. The y is negated because
  // rows run down from the top anchor.
  rt->SetPivot({0.5f, 0.5f});
  rt->SetAnchoredPosition({horizontal->margin + static_cast<float>(column) * horizontal->gap,
                           -(vertical->margin + static_cast<float>(row) * vertical->gap)});
}

void Pagination::RemapReferences(const engine::CloneMap& map) {
  pagePicker = map.Remap(pagePicker);
  itemsContainer = map.Remap(itemsContainer);
}

}  // namespace vk::game

#pragma once
// Lays a list of records out as a grid of identical items in a fixed container, split into pages that
// a page picker turns. Columns and rows follow from the container's size, the item template's size and
// the margin, and the grid is centred in the container. Items are made once per record and reused; the
// layout is sized once, at the first layout. Lists may grow page by page (LoadNewItems) and lose single
// records.
//
// A concrete list derives from TypedPagination<ItemComponent, Record> (through engine::Behaviour), its
// item template carries an ItemComponent derived from PaginationItemOf<Record>.

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/template.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/page_picker.h"
#include "game/ui/pages_controller.h"

namespace vk::game {

class Pagination;

// Base of list items.
class PaginationItem : public engine::Component {
 public:
  int ItemId() const { return itemId; }
  void SetItemId(int id) {
    itemId = id;
    OnSetItemId();
  }

 protected:
  PaginationItem() = default;
  PaginationItem(const PaginationItem& other) : Component(other), itemId(other.itemId) {}
  virtual void OnSetItemId() {}

 private:
  int itemId = 0;
};

template <class Record>
class PaginationItemOf : public PaginationItem {
 public:
  // Fills the item from its record when it is made.
  virtual void Begin(Pagination& pagination, const Record& record) = 0;

 protected:
  PaginationItemOf() = default;
  PaginationItemOf(const PaginationItemOf&) = default;
};

class Pagination : public engine::Component {
 public:
  struct Axis {
    float margin = 0.0f;  // centre of the first item from the container's start edge
    float gap = 0.0f;     // between neighbouring centres
    int amount = 1;       // items along this direction on a page
    static Axis Make(float margin, float containerSize, float itemSize);
  };

  float margin = 0.0f;
  const engine::Template* itemTemplate = nullptr;
  PagePicker* pagePicker = nullptr;
  engine::RectTransform* itemsContainer = nullptr;

  engine::Vector2 ContainerSize() const;
  engine::Vector2 ItemSize() const;
  bool IsSizeDataSet() const { return horizontal.has_value(); }
  const std::optional<Axis>& Horizontal() const { return horizontal; }
  const std::optional<Axis>& Vertical() const { return vertical; }
  PagesController* Pages() const { return pagesController.get(); }

  // More records for a list that is only partly loaded; the base has none to give.
  virtual void LoadNewItems() { throw std::logic_error("Pagination.LoadNewItems is not implemented"); }
  virtual void OnClear() {}

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  Pagination() = default;
  Pagination(const Pagination& other)
      : Component(other),
        margin(other.margin),
        itemTemplate(other.itemTemplate),
        pagePicker(other.pagePicker),
        itemsContainer(other.itemsContainer) {}

  // Sizes the grid from the container and the template, and takes the container's children as the
  // first items. Returns their number.
  int SetSizeData();
  // Places item `id` of the page grid.
  void Place(engine::GameObject& item, int id) const;
  void ResetPages();

  std::unique_ptr<PagesController> pagesController;
  std::optional<Axis> horizontal;
  std::optional<Axis> vertical;
};

template <class Item, class Record>
class TypedPagination : public Pagination {
 public:
  void SetItems(std::vector<Record> records) {
    list = std::move(records);
    UpdateItems(true);
  }
  void AddItems(const std::vector<Record>& records, bool allLoaded) {
    bool hadList = list.has_value();
    if (!list) list.emplace();
    list->insert(list->end(), records.begin(), records.end());
    UpdateItems(allLoaded);
    if (hadList && pagePicker != nullptr) pagePicker->TryShowNextPage();
  }
  void RemoveItem(const Record& record) {
    if (!list) return;
    auto it = std::find(list->begin(), list->end(), record);
    if (it == list->end()) return;
    size_t index = static_cast<size_t>(it - list->begin()) + static_cast<size_t>(beginningItems);
    list->erase(it);
    if (pagesController && index < pagesController->items.size()) {
      if (engine::GameObject* item = pagesController->items[index].Get()) engine::Destroy(*item);
      pagesController->items.erase(pagesController->items.begin() + static_cast<std::ptrdiff_t>(index));
      pagesController->itemsAmount = std::min(pagesController->itemsAmount, static_cast<int>(pagesController->items.size()));
    }
    UpdateItems(true);
  }
  void Clear() {
    list.reset();
    if (pagesController) {
      for (auto& handle : pagesController->items) {
        if (engine::GameObject* item = handle.Get()) engine::Destroy(*item);
      }
      pagesController->items.clear();
      pagesController->amount = 0;
      pagesController->itemsAmount = 0;
    }
    if (pagePicker != nullptr) pagePicker->Forget();
    OnClear();
  }
  const std::optional<std::vector<Record>>& List() const { return list; }
  int BeginningItems() const { return beginningItems; }

 protected:
  TypedPagination() = default;
  TypedPagination(const TypedPagination& other) : Pagination(other) {}

 private:
  void UpdateItems(bool all) {
    if (!IsSizeDataSet()) beginningItems = SetSizeData();
    int previous = pagesController->itemsAmount;
    int total = static_cast<int>(list ? list->size() : 0) + beginningItems;
    pagesController->itemsAmount = total;
    for (int id = 0; id < total; ++id) {
      engine::GameObject* object = nullptr;
      if (id < previous && id < static_cast<int>(pagesController->items.size())) {
        object = pagesController->items[static_cast<size_t>(id)].Get();
      }
      if (object == nullptr) object = &CreateItem((*list)[static_cast<size_t>(id - beginningItems)]);
      Place(*object, id);
      if (auto* item = object->GetComponent<PaginationItem>()) item->SetItemId(id);
    }
    pagesController->amount = (total + pagesController->itemsPerPage - 1) / pagesController->itemsPerPage;
    if (pagePicker != nullptr) pagePicker->UpdatePage(all);
  }

  engine::GameObject& CreateItem(const Record& record) {
    if (itemTemplate == nullptr) throw std::logic_error("a pagination needs an item template");
    engine::GameObject& object = engine::Instantiate(*itemTemplate, &itemsContainer->transform());
    object.SetActive(false);
    Item* item = object.GetComponent<Item>();
    if (item == nullptr) throw std::logic_error("the item template of a pagination carries no item");
    item->Begin(*this, record);
    pagesController->items.push_back(object.Handle());
    return object;
  }

  std::optional<std::vector<Record>> list;
  int beginningItems = 0;
};

}  // namespace vk::game

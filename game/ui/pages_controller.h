#pragma once
// The items of a pagination in item order, split into pages of itemsPerPage.

#include <algorithm>
#include <vector>

#include "engine/scene/weak_handle.h"

namespace vk::engine {
class GameObject;
}

namespace vk::game {

struct PaginationPage {
  std::vector<engine::WeakHandle<engine::GameObject>> items;
};

class PagesController {
 public:
  PagesController(std::vector<engine::WeakHandle<engine::GameObject>> firstItems, int itemsPerPage)
      : items(std::move(firstItems)), itemsPerPage(std::max(itemsPerPage, 1)) {}

  // Items with ids from p * itemsPerPage up to the smaller of itemsAmount and (p + 1) * itemsPerPage.
  PaginationPage GetPage(int p) const {
    PaginationPage page;
    int end = std::min(itemsAmount, (p + 1) * itemsPerPage);
    for (int id = p * itemsPerPage; id < end && id < static_cast<int>(items.size()); ++id) {
      page.items.push_back(items[static_cast<size_t>(id)]);
    }
    return page;
  }

  int amount = 0;       // pages
  int itemsAmount = 0;  // items
  std::vector<engine::WeakHandle<engine::GameObject>> items;
  int itemsPerPage = 1;
};

}  // namespace vk::game

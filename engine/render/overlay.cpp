/*
 * Keeps one shared list of non-owning pointers, so an overlay must be removed before it is
 * destroyed.
 */
#include "engine/render/overlay.h"

#include <algorithm>

namespace vk::engine {

void Overlays::Add(IOverlay& overlay) {
  if (std::find(all_.begin(), all_.end(), &overlay) == all_.end()) all_.push_back(&overlay);
}

void Overlays::Remove(IOverlay& overlay) { all_.erase(std::remove(all_.begin(), all_.end(), &overlay), all_.end()); }

// Sorts a copy, so all_ keeps its registration order for breaking ties.
std::vector<IOverlay*> Overlays::Sorted() {
  std::vector<IOverlay*> sorted = all_;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const IOverlay* a, const IOverlay* b) { return a->OverlayOrder() < b->OverlayOrder(); });
  return sorted;
}

}  // namespace vk::engine

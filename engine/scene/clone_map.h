#pragma once
// Maps the objects and components of an original tree to their copies during Instantiate, so that a
// copied component can point at the copies of things inside the copied tree.

#include <unordered_map>

namespace vk::engine {

class GameObject;
class Component;

class CloneMap {
 public:
  void Add(const void* original, void* copy) { map_[original] = copy; }
  // The copy of `original` when it lies inside the copied tree, otherwise `original` itself.
  template <class T>
  T* Remap(T* original) const {
    if (original == nullptr) return nullptr;
    auto it = map_.find(static_cast<const void*>(original));
    return it == map_.end() ? original : static_cast<T*>(it->second);
  }

 private:
  std::unordered_map<const void*, void*> map_;
};

}  // namespace vk::engine

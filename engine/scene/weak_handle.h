#pragma once
// A non-owning reference that knows when its target is gone. Game objects and components hand them out;
// use one wherever the referrer may outlive the target (routines, callbacks, cameras following a car).

#include <memory>

namespace vk::engine {

// Held by every object that hands out handles; expires when the object is freed.
using LifetimeToken = std::shared_ptr<const char>;

template <class T>
class WeakHandle {
 public:
  WeakHandle() = default;
  WeakHandle(T* target, const LifetimeToken& token) : target_(target), token_(token) {}
  template <class U>
  WeakHandle(const WeakHandle<U>& other) : target_(other.target_), token_(other.token_) {}  // NOLINT: implicit upcast

  // The target, or nullptr once it has been freed.
  T* Get() const { return token_.expired() ? nullptr : target_; }
  explicit operator bool() const { return Get() != nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  bool operator==(const WeakHandle& other) const { return Get() == other.Get(); }
  void Reset() {
    target_ = nullptr;
    token_.reset();
  }

 private:
  template <class U>
  friend class WeakHandle;
  T* target_ = nullptr;
  std::weak_ptr<const char> token_;
};

inline LifetimeToken MakeLifetimeToken() { return std::make_shared<const char>('\0'); }

}  // namespace vk::engine

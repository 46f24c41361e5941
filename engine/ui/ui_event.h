#pragma once
// Listeners of a widget's event (a button's click, an input field's end of editing). Listeners belong to
// the live widget: a copy made by Instantiate starts with none, because a listener usually points at
// objects of the original (add them to each instance after it is made).

#include <functional>
#include <utility>
#include <vector>

namespace vk::engine {

template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  UiEvent() = default;
  UiEvent(const UiEvent&) {}
  UiEvent& operator=(const UiEvent&) {
    listeners_.clear();
    return *this;
  }

  // Returns an id for RemoveListener.
  int AddListener(Listener listener) {
    listeners_.emplace_back(++lastId_, std::move(listener));
    return lastId_;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  size_t ListenerCount() const { return listeners_.size(); }

  // Calls every listener in the order they were added; a listener may add or remove listeners.
  void Invoke(Args... args) const {
    std::vector<std::pair<int, Listener>> snapshot = listeners_;
    for (auto& entry : snapshot) entry.second(args...);
  }

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int lastId_ = 0;
};

}  // namespace vk::engine

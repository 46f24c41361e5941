#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace vk::server {

// A fixed set of database connections shared by the request threads. A thread holds one for
// the length of one operation; when all are out, it waits for the next to come back.
template <class T>
class ConnectionPool {
public:
  class Lease {
  public:
    Lease(ConnectionPool& pool, std::unique_ptr<T> item) : pool(&pool), item(std::move(item)) {}
    Lease(Lease&& other) noexcept = default;
    Lease& operator=(Lease&&) = delete;
    ~Lease() {
      if (item) pool->Return(std::move(item));
    }
    T& operator*() const { return *item; }
    T* operator->() const { return item.get(); }

  private:
    ConnectionPool* pool;
    std::unique_ptr<T> item;
  };

  void Add(std::unique_ptr<T> item) {
    std::lock_guard lock(mutex);
    idle.push_back(std::move(item));
    ready.notify_one();
  }

  Lease Acquire() {
    std::unique_lock lock(mutex);
    ready.wait(lock, [&] { return !idle.empty(); });
    std::unique_ptr<T> item = std::move(idle.back());
    idle.pop_back();
    return Lease(*this, std::move(item));
  }

private:
  void Return(std::unique_ptr<T> item) {
    {
      std::lock_guard lock(mutex);
      idle.push_back(std::move(item));
    }
    ready.notify_one();
  }

  std::mutex mutex;
  std::condition_variable ready;
  std::vector<std::unique_ptr<T>> idle;
};

}  // namespace vk::server

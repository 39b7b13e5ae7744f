#pragma once
// Move-only guards for things that must be undone: a subscription, a hook, a registration.
// A Subscription disposes when it goes; a CompositeDisposable holds many and disposes them together,
// which is how an owner (a scene object) ends everything it started.
#include <functional>
#include <utility>
#include <vector>

#include "engine/BlockPool.h"

namespace engine {

class CompositeDisposable;
class GameObject;
class Component;

class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> dispose) : dispose_(std::move(dispose)) {}
  // For a source that keeps its own record of each subscriber (a subject's): `end(record, true)` runs once on
  // Dispose, `end(record, false)` on Release, so no closure has to be kept on the heap.
  Subscription(void (*end)(void* record, bool dispose), void* record) : end_(end), record_(record) {}
  Subscription(Subscription&& o) noexcept
      : dispose_(std::exchange(o.dispose_, nullptr)), end_(std::exchange(o.end_, nullptr)), record_(std::exchange(o.record_, nullptr)) {}
  Subscription& operator=(Subscription&& o) noexcept {
    if (this != &o) {
      Dispose();
      dispose_ = std::exchange(o.dispose_, nullptr);
      end_ = std::exchange(o.end_, nullptr);
      record_ = std::exchange(o.record_, nullptr);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Dispose(); }

  void Dispose() {
    if (auto e = std::exchange(end_, nullptr)) e(std::exchange(record_, nullptr), true);
    if (auto d = std::exchange(dispose_, nullptr)) d();
  }
  bool IsDisposed() const { return !dispose_ && !end_; }
  // Forgets the guard without disposing: the subscription then lives as long as its source.
  void Release() {
    dispose_ = nullptr;
    if (auto e = std::exchange(end_, nullptr)) e(std::exchange(record_, nullptr), false);
  }

  // Hands the subscription to an owner that disposes it with itself.
  void AddTo(CompositeDisposable& owner);
  void AddTo(GameObject* owner);
  void AddTo(Component* owner);

 private:
  std::function<void()> dispose_;
  void (*end_)(void*, bool) = nullptr;
  void* record_ = nullptr;
};

class CompositeDisposable {
 public:
  CompositeDisposable() = default;
  CompositeDisposable(const CompositeDisposable&) = delete;
  CompositeDisposable& operator=(const CompositeDisposable&) = delete;
  ~CompositeDisposable() { Dispose(); }

  void Add(Subscription s) {
    if (disposed_) {
      s.Dispose();
      return;
    }
    items_.push_back(std::move(s));
  }
  // Disposes everything held; later additions are disposed at once.
  void Dispose() {
    disposed_ = true;
    Clear();
  }
  // Disposes everything held and keeps accepting new items.
  void Clear() {
    auto items = std::move(items_);
    items_.clear();
    for (auto& s : items) s.Dispose();
  }
  std::size_t Count() const { return items_.size(); }
  bool IsDisposed() const { return disposed_; }

 private:
  // Every scene object holds one, and most hold a few items: their room is recycled with the objects.
  std::vector<Subscription, BlockAllocator<Subscription>> items_;
  bool disposed_ = false;
};

inline void Subscription::AddTo(CompositeDisposable& owner) { owner.Add(std::move(*this)); }

}  // namespace engine

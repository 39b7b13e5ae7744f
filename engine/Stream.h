#pragma once
// Observable streams: a Subject pushes values to its subscribers, a ReactiveProperty holds a value and
// pushes each change (and its current value to a new subscriber). Subscribing or disposing from inside a
// callback is safe: a subscriber added during a push sees the next push, one removed is not called again.
// Observable<T> is the read-only, composable face (Where, Select, Skip, Take, DistinctUntilChanged).
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/BlockPool.h"
#include "engine/Disposable.h"
#include "engine/Task.h"

namespace engine {

// The value of a stream that carries no data.
struct Unit {
  bool operator==(const Unit&) const = default;
};

template <typename T>
class Observable;

namespace detail {
template <typename T>
struct FirstWait {
  std::optional<T> value;
  bool done = false;
};
template <typename T>
Task<T> AwaitFirst(Observable<T> source, CancellationToken ct);
}  // namespace detail

template <typename T>
class Listener;

namespace detail {
// A subject's subscriber list: the first two entries live in the subject's state itself (most subjects never
// have more), a longer list moves to the heap. Entries are plain records, copied as they are.
template <typename E>
class EntryList {
 public:
  EntryList() = default;
  EntryList(const EntryList&) = delete;
  EntryList& operator=(const EntryList&) = delete;
  ~EntryList() {
    if (data_ != inline_) delete[] data_;
  }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  E& operator[](std::size_t i) { return data_[i]; }
  E& back() { return data_[size_ - 1]; }
  E* begin() { return data_; }
  E* end() { return data_ + size_; }
  const E* begin() const { return data_; }
  const E* end() const { return data_ + size_; }
  void push_back(const E& e) {
    // Growing is rare and out of line, so the common path needs no spare registers.
    if (size_ == capacity_) [[unlikely]] Grow();
    data_[size_++] = e;
  }
  void pop_back() { --size_; }
  // Keeps the first `n` entries (n <= size()).
  void Truncate(std::size_t n) { size_ = n; }

 private:
  [[gnu::noinline]] void Grow() {
    E* grown = new E[capacity_ * 2];
    std::copy(data_, data_ + size_, grown);
    if (data_ != inline_) delete[] data_;
    data_ = grown;
    capacity_ *= 2;
  }
  E inline_[2];
  E* data_ = inline_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 2;
};

template <typename T>
struct SubjectState {
  // A subscriber of its own, held by the list's entry and by its Subscription (a count of two, no more). The
  // callbacks go with the entry: they may own the Subscription themselves.
  struct Node {
    std::function<void(const T&)> onNext;
    std::function<void()> onCompleted;
    SubjectState* state = nullptr;  // null once the subject's state is gone
    Node* nextDoomed = nullptr;     // chains the nodes one compaction lets go
    int refs = 2;
    bool active = true;
    static void* operator new(std::size_t bytes) { return BlockPool::Allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept { BlockPool::Free(block, bytes); }
    static void Release(Node* n) {
      if (--n->refs == 0) delete n;
    }
    // The list lets go of it: whatever the callbacks own goes now (it may end this very subscription).
    static void Drop(Node* n) {
      n->state = nullptr;
      {
        std::function<void(const T&)> next;
        std::function<void()> done;
        next.swap(n->onNext);
        done.swap(n->onCompleted);
      }
      Release(n);
    }
    // The Subscription's end: disposing stops the calls and leaves the list; either way its hold goes.
    static void End(void* record, bool dispose) {
      auto* n = static_cast<Node*>(record);
      if (dispose && n->active) {
        n->active = false;
        if (SubjectState* s = n->state) {
          s->dirty = true;
          s->Compact();
        }
      }
      Release(n);
    }
  };
  // A subscriber is either a node of its own or a Listener its owner keeps; both in one list, so pushes
  // reach them in the order they subscribed.
  struct Entry {
    Node* node = nullptr;  // holds one count
    Listener<T>* listener = nullptr;
    bool Active() const { return node ? node->active : listener != nullptr; }
  };
  EntryList<Entry> nodes;
  // Set when the subject lets go of the state while a push runs over it, so the push need not hold a
  // count of its own; the outermost push lets go of it.
  std::shared_ptr<SubjectState> pin;
  int depth = 0;
  bool completed = false;
  bool dirty = false;

  SubjectState() = default;
  SubjectState(const SubjectState&) = delete;
  SubjectState& operator=(const SubjectState&) = delete;
  ~SubjectState();

  void Compact() {
    if (depth != 0 || !dirty) return;
    dirty = false;
    // The nodes go after the list is whole again: what their callbacks own may run code when it goes.
    Node* doomed = nullptr;
    Node** tail = &doomed;
    std::size_t kept = 0;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      Entry& e = nodes[i];
      if (e.Active()) {
        nodes[kept++] = e;
      } else if (e.node) {
        e.node->nextDoomed = nullptr;
        *tail = e.node;
        tail = &e.node->nextDoomed;
      }
    }
    nodes.Truncate(kept);
    while (doomed) Node::Drop(std::exchange(doomed, doomed->nextDoomed));
  }
};
}  // namespace detail

// The state is made when the first subscriber comes (or the subject completes): a scene object carries many
// subjects, and a good part of them is never subscribed to.
template <typename T>
class Subject {
 public:
  Subject() = default;
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;
  Subject(Subject&& other) noexcept : state_(std::move(other.state_)) { PinIfPushing(state_); }
  Subject& operator=(Subject&& other) noexcept {
    if (this != &other) {
      PinIfPushing(state_);
      PinIfPushing(other.state_);
      state_ = std::move(other.state_);
    }
    return *this;
  }
  ~Subject() { PinIfPushing(state_); }

  Subscription Subscribe(std::function<void(const T&)> onNext, std::function<void()> onCompleted = {}) {
    State& s = EnsureState();
    if (s.completed) {
      if (onCompleted) onCompleted();
      return {};
    }
    auto* node = new Node{std::move(onNext), std::move(onCompleted), &s};
    s.nodes.push_back({node, nullptr});
    return Subscription(&Node::End, node);
  }

  void OnNext(const T& value) {
    State* s = state_.get();
    // Nothing to tell, and an empty list has nothing to compact.
    if (!s || s->completed || s->nodes.empty()) return;
    ++s->depth;
    const std::size_t n = s->nodes.size();
    for (std::size_t i = 0; i < n; ++i) {
      // Borrowed: entries leave the list only in Compact, which waits until no push is running.
      const auto& e = s->nodes[i];
      if (Node* node = e.node) {
        if (node->active) node->onNext(value);
      } else if (Listener<T>* l = e.listener) {
        l->onNext_(value);
      }
    }
    if (--s->depth == 0 && (s->dirty || s->pin)) [[unlikely]] {
      // A callback may have destroyed or moved this subject (then the state is pinned, and `this` is not
      // read); the count kept here outlives what the compaction's drops may end.
      std::shared_ptr<State> keep = s->pin ? std::move(s->pin) : state_;
      s->Compact();
    }
  }
  void OnCompleted() {
    EnsureState();
    auto s = state_;
    if (s->completed) return;
    s->completed = true;
    ++s->depth;
    for (std::size_t i = 0; i < s->nodes.size(); ++i) {
      if (Listener<T>* l = s->nodes[i].listener) {
        l->state_ = nullptr;
        s->nodes[i].listener = nullptr;
        continue;
      }
      Node* node = s->nodes[i].node;  // the entry's count keeps it while its callback runs
      if (node->active && node->onCompleted) node->onCompleted();
      node->active = false;
    }
    --s->depth;
    s->dirty = true;
    s->Compact();
    if (s->depth == 0) s->pin.reset();  // `s` still counts
  }
  bool HasObservers() const {
    if (!state_) return false;
    for (auto& n : state_->nodes)
      if (n.Active()) return true;
    return false;
  }
  bool IsCompleted() const { return state_ && state_->completed; }
  // Whether `listener` is its only follower, with no push running: a push now would call just it, so the
  // listener's owner may call it straight. Only the address is compared.
  bool HasOnly(const Listener<T>& listener) const {
    const State* s = state_.get();
    return s && s->depth == 0 && !s->dirty && s->nodes.size() == 1 && s->nodes.begin()->listener == &listener;
  }
  // Links `listener` (unlinking it from any earlier subject); a completed subject links nothing.
  void Link(Listener<T>& listener);

  Observable<T> AsObservable() const;

 private:
  using State = detail::SubjectState<T>;
  using Node = typename State::Node;
  explicit Subject(std::shared_ptr<State> s) : state_(std::move(s)) {}
  // The subject lets go of (or hands on) a state a push runs over: the push keeps it to its end.
  static void PinIfPushing(const std::shared_ptr<State>& state) {
    if (state && state->depth > 0 && !state->pin) state->pin = state;
  }
  State& EnsureState() const {
    // Subjects are linked by the thousand as a level builds: their states' memory is recycled.
    if (!state_) state_ = std::allocate_shared<State>(BlockAllocator<State>());
    return *state_;
  }
  mutable std::shared_ptr<State> state_;  // made on first use
};

// A subscriber its owner keeps, for code that subscribes and unsubscribes very often (a board slot follows
// each piece that lands in it): linking and unlinking allocate nothing. It is in one subject at a time,
// is unlinked when it or the subject goes, and is neither copied nor moved (the subject knows its address).
template <typename T>
class Listener {
 public:
  explicit Listener(std::function<void(const T&)> onNext) : onNext_(std::move(onNext)) {}
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener() { Unlink(); }

  bool IsLinked() const { return state_ != nullptr; }
  // Whether it is linked and its subject calls it last (nothing was linked or subscribed after it).
  bool IsLast() const { return state_ && !state_->nodes.empty() && state_->nodes.back().listener == this; }
  void Unlink() {
    auto* s = std::exchange(state_, nullptr);
    if (!s) return;
    // Most often the last one linked, with nothing else waiting to go: it simply leaves the end.
    if (s->depth == 0 && !s->dirty && !s->nodes.empty() && s->nodes.back().listener == this) {
      s->nodes.pop_back();
      return;
    }
    UnlinkFrom(s);
  }

 private:
  friend class Subject<T>;
  friend struct detail::SubjectState<T>;
  // Out of line: the common case above stays small where it is inlined.
  [[gnu::noinline]] void UnlinkFrom(detail::SubjectState<T>* s) {
    for (auto& e : s->nodes)
      if (e.listener == this) e.listener = nullptr;
    s->dirty = true;
    s->Compact();
  }
  std::function<void(const T&)> onNext_;
  detail::SubjectState<T>* state_ = nullptr;
};

template <typename T>
void Subject<T>::Link(Listener<T>& listener) {
  listener.Unlink();
  State* s = &EnsureState();
  if (s->completed) return;
  s->nodes.push_back({nullptr, &listener});
  listener.state_ = s;
}

template <typename T>
detail::SubjectState<T>::~SubjectState() {
  // First cut every tie, then let the nodes go: what a callback owns may dispose another subscription.
  for (auto& e : nodes) {
    if (e.listener) e.listener->state_ = nullptr;
    if (e.node) e.node->state = nullptr;
  }
  for (auto& e : nodes)
    if (e.node) Node::Drop(e.node);
}

template <typename T>
class Observable {
 public:
  using Observer = std::function<void(const T&)>;
  using SubscribeFn = std::function<Subscription(Observer, std::function<void()>)>;

  Observable() = default;
  explicit Observable(SubscribeFn fn) : subscribe_(std::move(fn)) {}

  Subscription Subscribe(Observer onNext, std::function<void()> onCompleted = {}) const {
    if (!subscribe_) return {};
    return subscribe_(std::move(onNext), std::move(onCompleted));
  }

  Observable<T> Where(std::function<bool(const T&)> pred) const {
    auto src = *this;
    return Observable<T>([src, pred](Observer next, std::function<void()> done) {
      return src.Subscribe([pred, next](const T& v) { if (pred(v)) next(v); }, std::move(done));
    });
  }
  template <typename F, typename R = std::decay_t<std::invoke_result_t<F, const T&>>>
  Observable<R> Select(F f) const {
    auto src = *this;
    return Observable<R>([src, f](std::function<void(const R&)> next, std::function<void()> done) {
      return src.Subscribe([f, next](const T& v) { next(f(v)); }, std::move(done));
    });
  }
  Observable<T> Skip(int count) const {
    auto src = *this;
    return Observable<T>([src, count](Observer next, std::function<void()> done) {
      auto left = std::make_shared<int>(count);
      return src.Subscribe([left, next](const T& v) { if (*left > 0) --*left; else next(v); }, std::move(done));
    });
  }
  // Passes `count` values, then completes and unsubscribes from the source.
  Observable<T> Take(int count) const {
    auto src = *this;
    return Observable<T>([src, count](Observer next, std::function<void()> done) {
      struct TakeState {
        int left;
        Subscription upstream;
        bool finished = false;
      };
      auto st = std::make_shared<TakeState>(TakeState{count, {}, false});
      std::weak_ptr<TakeState> weak = st;
      auto finish = [weak, done] {
        auto s = weak.lock();
        if (!s || s->finished) return;
        s->finished = true;
        if (done) done();
        s->upstream.Dispose();
      };
      if (count <= 0) {
        finish();
        return Subscription();
      }
      st->upstream = src.Subscribe(
          [weak, next, finish](const T& v) {
            auto s = weak.lock();
            if (!s || s->finished) return;
            --s->left;
            next(v);
            if (s->left <= 0) finish();
          },
          finish);
      return Subscription([st] { st->finished = true; st->upstream.Dispose(); });
    });
  }
  Observable<T> First() const { return Take(1); }
  Observable<T> DistinctUntilChanged() const {
    auto src = *this;
    return Observable<T>([src](Observer next, std::function<void()> done) {
      auto last = std::make_shared<std::optional<T>>();
      return src.Subscribe([last, next](const T& v) {
        if (*last && **last == v) return;
        *last = v;
        next(v);
      }, std::move(done));
    });
  }
  Observable<Unit> AsUnitObservable() const {
    return Select([](const T&) { return Unit{}; });
  }

  // Completes with the next value pushed; cancelled by the token.
  Task<T> FirstAsync(CancellationToken ct = {}) const { return detail::AwaitFirst(Take(1), std::move(ct)); }

 private:
  SubscribeFn subscribe_;
};

template <typename T>
Observable<T> Subject<T>::AsObservable() const {
  EnsureState();
  std::weak_ptr<State> weak = state_;
  // Subscribes through a temporary Subject view sharing the state.
  return Observable<T>([weak](std::function<void(const T&)> next, std::function<void()> done) -> Subscription {
    auto s = weak.lock();
    if (!s) return {};
    Subject<T> view(s);
    return view.Subscribe(std::move(next), std::move(done));
  });
}

namespace detail {
template <typename T>
Task<T> AwaitFirst(Observable<T> source, CancellationToken ct) {
  auto w = std::make_shared<FirstWait<T>>();
  Subscription sub = source.Subscribe([w](const T& v) { w->value = v; w->done = true; }, [w] { w->done = true; });
  auto arrived = [w] { return w->done; };
  co_await WaitUntil(arrived, ct);
  if (!w->value) throw OperationCanceledException();
  T result = std::move(*w->value);
  co_return result;
}
}  // namespace detail

// Holds a value and pushes every change; a new subscriber first receives the current value.
template <typename T>
class ReactiveProperty {
 public:
  ReactiveProperty() = default;
  explicit ReactiveProperty(T initial) : value_(std::move(initial)) {}

  const T& Value() const { return value_; }
  const T& operator*() const { return value_; }
  // Pushes only when the value changes.
  void SetValue(T v) {
    if (value_ == v) return;
    value_ = std::move(v);
    subject_.OnNext(value_);
  }
  ReactiveProperty& operator=(T v) {
    SetValue(std::move(v));
    return *this;
  }
  void SetValueAndForceNotify(T v) {
    value_ = std::move(v);
    subject_.OnNext(value_);
  }
  Subscription Subscribe(std::function<void(const T&)> onNext) {
    onNext(value_);
    return subject_.Subscribe(std::move(onNext));
  }
  // Current value first, then every change.
  Observable<T> AsObservable() {
    auto changes = subject_.AsObservable();
    const ReactiveProperty* self = this;
    std::weak_ptr<int> alive = alive_;
    return Observable<T>([changes, self, alive](std::function<void(const T&)> next, std::function<void()> done) {
      if (!alive.lock()) return Subscription();
      next(self->value_);
      return changes.Subscribe(std::move(next), std::move(done));
    });
  }
  // Only the changes, without the current value.
  Observable<T> Changes() const { return subject_.AsObservable(); }
  bool HasObservers() const { return subject_.HasObservers(); }

 private:
  T value_{};
  Subject<T> subject_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace engine

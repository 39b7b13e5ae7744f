#pragma once
// The caller's view of one asynchronous asset operation (a load, an instantiation, a size query, a
// download). The asset system finishes it on a later frame of the main loop; the caller polls it, or
// subscribes to its completion, and releases it when done with the result. Copies of a handle share the
// operation. An operation whose owner died before it ended, or that was released before it ended, ends
// "canceled": its asset is dropped at once, its completion callbacks never run (they may point into the
// dead owner) and only continuations (resuming awaiters, which then see IsCanceled) are called.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Handle.h"

namespace engine {

enum class AsyncOperationStatus { None = 0, Succeeded = 1, Failed = 2 };

// Whose request an operation serves: a scene object or component (dead from its Destroy call on), a bare
// life token, or nobody (never dies).
class AssetOwner {
 public:
  AssetOwner() = default;
  AssetOwner(std::nullptr_t) {}
  AssetOwner(std::shared_ptr<LifeToken> life) {
    if (life) alive_ = [life] { return life->alive; };
  }
  template <class U>
  AssetOwner(U* object) {
    if (!object) return;
    alive_ = [object, life = object->Life()] { return life->alive && !object->IsDestroyed(); };
  }
  bool IsSet() const { return static_cast<bool>(alive_); }
  bool IsAlive() const { return !alive_ || alive_(); }

 private:
  std::function<bool()> alive_;
};

namespace detail {

struct OperationState {
  std::string key;
  AsyncOperationStatus status = AsyncOperationStatus::None;
  bool done = false;
  bool released = false;
  bool canceled = false;
  float percent = 0;
  std::string error;
  AssetOwner owner;
  int nextId = 1;
  std::vector<std::pair<int, std::function<void()>>> completed;
  std::vector<std::pair<int, std::function<void()>>> continuations;
  // Set by the asset system once the operation holds something: gives it back.
  std::function<void()> dropHeld;

  virtual ~OperationState() = default;
  bool OwnerAlive() const { return owner.IsAlive(); }
  // Whether the result may still be handed to the caller.
  bool Deliverable() const { return !released && OwnerAlive(); }

  void Finish(AsyncOperationStatus s, std::string errorText) {
    if (done) return;
    done = true;
    status = s;
    error = std::move(errorText);
    percent = 1;
    auto handlers = std::move(completed);
    completed.clear();
    if (!canceled)
      for (auto& h : handlers) h.second();
    auto conts = std::move(continuations);
    continuations.clear();
    for (auto& c : conts) c.second();
  }
  void Cancel(std::string why) {
    canceled = true;
    Finish(AsyncOperationStatus::Failed, std::move(why));
  }
  void Release() {
    if (released) return;
    released = true;
    completed.clear();
    if (dropHeld) std::exchange(dropHeld, nullptr)();
  }
};

template <class R>
struct TypedOperationState : OperationState {
  R result{};
};

}  // namespace detail

template <class R>
class AsyncOperationHandle {
 public:
  using ResultType = R;

  AsyncOperationHandle() = default;
  explicit AsyncOperationHandle(std::shared_ptr<detail::TypedOperationState<R>> s) : s_(std::move(s)) {}

  // False for an empty handle and after Release.
  bool IsValid() const { return s_ && !s_->released; }
  bool IsDone() const { return s_ && s_->done; }
  AsyncOperationStatus Status() const { return s_ ? s_->status : AsyncOperationStatus::None; }
  // The result once succeeded; the empty value before, on failure and after release.
  const R& Result() const {
    static const R empty{};
    return s_ && !s_->released && s_->status == AsyncOperationStatus::Succeeded ? s_->result : empty;
  }
  // 0 until the work starts, 1 once it ended (also on failure).
  float PercentComplete() const { return s_ ? s_->percent : 0.0f; }
  // Why it failed; empty when it did not.
  const std::string& OperationException() const {
    static const std::string none;
    return s_ ? s_->error : none;
  }
  // Ended without handing anything over: its owner died or it was released before it ended.
  bool IsCanceled() const { return s_ && s_->canceled; }
  // The key or label it was started for.
  const std::string& DebugName() const {
    static const std::string none;
    return s_ ? s_->key : none;
  }

  // Runs `callback` once the operation ends with a result for a live owner (at once when it already
  // has). Returns an id for RemoveCompleted.
  int AddCompleted(std::function<void(AsyncOperationHandle)> callback) {
    if (!s_ || s_->released) return 0;
    if (s_->done) {
      if (!s_->canceled) callback(*this);
      return 0;
    }
    std::weak_ptr<detail::TypedOperationState<R>> weak = s_;
    int id = s_->nextId++;
    s_->completed.emplace_back(id, [weak, cb = std::move(callback)] {
      if (auto s = weak.lock()) cb(AsyncOperationHandle(s));
    });
    return id;
  }
  void RemoveCompleted(int id) {
    if (s_) std::erase_if(s_->completed, [id](auto& p) { return p.first == id; });
  }
  // Runs `continuation` when the operation ends in any way, canceled included (awaiters resume with it
  // and then look at IsCanceled). Not called when it already ended.
  int AddContinuation(std::function<void()> continuation) {
    if (!s_ || s_->done) return 0;
    int id = s_->nextId++;
    s_->continuations.emplace_back(id, std::move(continuation));
    return id;
  }
  void RemoveContinuation(int id) {
    if (s_) std::erase_if(s_->continuations, [id](auto& p) { return p.first == id; });
  }

  // Gives back what the operation holds. Before the end, the operation ends canceled and whatever it
  // loads is dropped at once.
  void Release() {
    if (s_) s_->Release();
  }

  bool operator==(const AsyncOperationHandle& o) const { return s_ == o.s_; }
  const std::shared_ptr<detail::TypedOperationState<R>>& State() const { return s_; }

 private:
  std::shared_ptr<detail::TypedOperationState<R>> s_;
};

}  // namespace engine
